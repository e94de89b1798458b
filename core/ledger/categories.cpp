/*
 * Derives the category and profile lists from the settings blob on each call. Built-in categories
 * come first in their fixed order, minus deleted names and restyled by matching custom entries;
 * the remaining custom entries follow. Profiles come from `customProfiles` when it is a list, else
 * the defaults, and taxTypeOf falls back to a keyword guess when a profile has no tax type.
 */
#include "core/ledger/categories.hpp"

#include <array>
#include <unordered_set>

#include "core/text/text.hpp"

namespace oxbel::ledger {

namespace {

constexpr std::array<BuiltInCategory, 19> kCategories{{
    {"Food & Drink", "🍜", "#fb923c", "Personal", false},
    {"Groceries", "🛒", "#4ade80", "Personal", false},
    {"Transport", "🚌", "#60a5fa", "Personal", true},
    {"Fuel", "⛽", "#fbbf24", "Personal", true},
    {"Utilities", "💡", "", "Personal", true},
    {"Rent & Housing", "🏠", "#f472b6", "Personal", false},
    {"Shopping", "🛍️", "", "Personal", false},
    {"Subscriptions", "📱", "", "Personal", true},
    {"Investments", "📈", "#7c6fcd", "Personal", false},
    {"Savings", "💰", "#60a5fa", "Personal", false},
    {"Tax", "🧾", "", "Personal", false},
    {"Income", "💵", "#4ade80", "Contractor", false},
    {"Uni", "🎓", "#818cf8", "Personal", true},
    {"Personal Care", "🧴", "", "Personal", false},
    {"Travel", "✈️", "#38bdf8", "Personal", true},
    {"Insurance", "🛡️", "", "Personal", true},
    {"Gym & Sport", "🏋️", "#fb923c", "Personal", false},
    {"Miscellaneous", "📦", "", "Personal", false},
    {"Transfer", "↔️", "#94a3b8", "Personal", false},
}};

const std::array<Profile, 3> kProfiles{{
    {"Personal", "#60a5fa", "salary"},
    {"Contractor", "#fbbf24", "business"},
    {"Employee", "#fbbf24", "salary"},
}};

// Empty strings count as missing, so a blank override keeps the built-in value.
std::string firstNonEmpty(std::string_view a, std::string_view b, std::string_view c = {}) {
    return std::string(!a.empty() ? a : !b.empty() ? b : c);
}

}  // namespace

std::span<const BuiltInCategory> builtInCategories() { return kCategories; }

const BuiltInCategory* findBuiltInCategory(std::string_view name) {
    for (const BuiltInCategory& c : kCategories)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<Category> categoryList(const json::Value& settings) {
    std::unordered_set<std::string> deleted;
    for (const json::Value& name : settings["deletedCategories"].asArray())
        deleted.emplace(name.asString());
    std::span<const json::Value> custom = settings["customCategories"].asArray();
    // The first custom entry with a built-in's name is its override.
    auto overrideOf = [&](std::string_view name) -> const json::Value* {
        for (const json::Value& c : custom)
            if (c["name"].asString() == name) return &c;
        return nullptr;
    };

    std::vector<Category> list;
    for (const BuiltInCategory& b : kCategories) {
        // Deletion matches names exactly, case included.
        if (deleted.contains(std::string(b.name))) continue;
        const json::Value* o = overrideOf(b.name);
        std::string_view emoji = o ? std::string_view((*o)["emoji"].asString()) : "";
        std::string_view color = o ? std::string_view((*o)["color"].asString()) : "";
        // Colour falls back from the override to the built-in, then to the neutral grey for
        // built-ins stored with "".
        list.push_back({std::string(b.name), firstNonEmpty(emoji, b.emoji),
                        firstNonEmpty(color, b.color, kNeutralColor), true});
    }
    std::unordered_set<std::string> seen;
    for (const json::Value& c : custom) {
        std::string_view name = c["name"].asString();
        // Skips unnamed entries, overrides of built-ins, deleted names and repeats; of two entries
        // with one name, only the first is listed.
        if (name.empty() || findBuiltInCategory(name) || deleted.contains(std::string(name)) ||
            !seen.emplace(name).second)
            continue;
        list.push_back({std::string(name), std::string(c["emoji"].asString()),
                        firstNonEmpty(c["color"].asString(), kNeutralColor), false});
    }
    return list;
}

std::span<const Profile> defaultProfiles() { return kProfiles; }

std::vector<Profile> profileList(const json::Value& settings) {
    const json::Value& custom = settings["customProfiles"];
    // An empty list is still a list, so it gives no profiles rather than the defaults.
    if (!custom.isArray()) return {kProfiles.begin(), kProfiles.end()};
    std::vector<Profile> list;
    for (const json::Value& p : custom.asArray())
        if (p.isObject())
            list.push_back({std::string(p["name"].asString()), std::string(p["color"].asString()),
                            std::string(p["taxType"].asString())});
    return list;
}

std::string_view profileOf(const Transaction& tx) {
    return tx.profile.empty() ? kDefaultProfile : std::string_view(tx.profile);
}

std::string taxTypeOf(const Profile& profile) {
    // Checked before the stored tax type, so Unassigned has none even when one is set.
    if (profile.name == kUnassigned) return "";
    if (!profile.taxType.empty()) return profile.taxType;
    std::string name = text::lower(profile.name);
    // Substring match on the lower-cased name: "My ABN Work" contains "abn" and gives business,
    // while a name with none of the words gives salary.
    for (std::string_view word :
         {"contract", "business", "abn", "sole trader", "freelance", "company", "trading"})
        if (name.find(word) != std::string::npos) return "business";
    return "salary";
}

}  // namespace oxbel::ledger
