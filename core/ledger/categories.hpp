#pragma once
// Categories and profiles.
//
// Invariants:
// - The built-in categories come in a fixed order; the user may remove one (`deletedCategories`),
//   restyle one (a `customCategories` entry with its name) or add their own (any other entry).
//   The ledger's category list is derived from those settings each time, never stored.
// - "Unassigned" marks a transaction whose profile is still undecided; it is never offered as a
//   profile and has no tax type.
// - A transaction without a profile belongs to "Personal": every count, move and filter by
//   profile reads a row's profile through profileOf.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::ledger {

inline constexpr std::string_view kUnassigned = "Unassigned";
inline constexpr std::string_view kUncategorised = "Uncategorised";
inline constexpr std::string_view kNeutralColor = "#888";
inline constexpr std::string_view kDefaultProfile = "Personal";

struct BuiltInCategory {
    std::string_view name;
    std::string_view emoji;
    std::string_view color;    // "" for the neutral grey
    std::string_view profile;  // the profile a transaction moves to when given the category
    bool ambiguous;            // may be personal or business
};

std::span<const BuiltInCategory> builtInCategories();
const BuiltInCategory* findBuiltInCategory(std::string_view name);

struct Category {
    std::string name;
    std::string emoji;
    std::string color;
    bool isDefault = false;
    friend bool operator==(const Category&, const Category&) = default;
};

// The ledger's categories from its settings blob.
std::vector<Category> categoryList(const json::Value& settings);

struct Profile {
    std::string name;
    std::string color;
    std::string taxType;  // "salary", "business", or "" when not set
    friend bool operator==(const Profile&, const Profile&) = default;
};

std::span<const Profile> defaultProfiles();
// `customProfiles`, or the defaults when it is null (or not a list).
std::vector<Profile> profileList(const json::Value& settings);
// The transaction's profile, "Personal" when it has none.
std::string_view profileOf(const Transaction& tx);
// "salary" or "business"; "" for "Unassigned".
std::string taxTypeOf(const Profile& profile);

}  // namespace oxbel::ledger
