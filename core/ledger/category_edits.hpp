#pragma once
// Changing the ledger's categories: `customCategories` (added categories, and restyled built-in
// ones) and `deletedCategories` (built-in names the user removed).
//
// Invariants:
// - Transactions keep the category text they have: a category's list entry changes, never the
//   rows filed under it, so renaming or deleting loses no one's filing.
// - A saved category is shown: its name comes off `deletedCategories`.
// - A built-in category that was renamed or deleted goes on `deletedCategories`, so its old name
//   leaves the list rather than standing beside the new one.
// - Entries keep the members this version does not know when they are replaced.

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::ledger {

struct CategoryForm {
    std::string name;
    std::string emoji;  // "" for none
    std::string color;  // "#rrggbb"
};

// The ledger with the category once called `oldName` ("" for a new one) saved from the form (name
// and emoji trimmed). `ledger` itself when the trimmed name is empty; the user's message when the
// form is refused.
Result<LedgerPtr> saveCategory(const LedgerPtr& ledger, std::string_view oldName, const CategoryForm& form);

std::string deleteCategoryQuestion(std::string_view name);
// The ledger without the category's entry; a built-in name goes on `deletedCategories`.
LedgerPtr deleteCategory(const LedgerPtr& ledger, std::string_view name);

}  // namespace oxbel::ledger
