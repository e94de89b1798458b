#pragma once
// The Settings sections that edit the ledger's lists (ui/src/viewmodels.ts): Profiles with the
// hospital cover card (`ProfilesSectionView`), Categories (`CategoriesSectionView`) and Merchants
// (`MerchantsSectionView`).
//
// Invariants:
// - Each list is shown as the rules read it (profileList, categoryList, the aliases in the order
//   display by containment tries them), never as stored.
// - `colorInput` is always "#rrggbb", what a colour input can show; a stored colour it cannot show
//   starts the picker at the list's default instead (`newColor`, where a new entry starts).
// - The confirmation a deletion asks is written here, with its count, so the page only shows it.

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

json::Value profilesSectionJson(const ledger::LedgerData& ledger);
json::Value categoriesSectionJson(const ledger::LedgerData& ledger);
json::Value merchantsSectionJson(const ledger::LedgerData& ledger);

}  // namespace oxbel::views
