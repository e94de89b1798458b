/*
 * Builds the Profiles, Categories and Merchants sections from the ledger's settings. Profiles are
 * counted against transactions in a single pass, so each delete question can state how many rows
 * the profile holds. Colours are given twice: as stored and as a value a colour input can show,
 * falling back to the list's default. Merchant aliases are the string-valued entries of the
 * settings' `merchants` object.
 */
#include "core/views/settings_lists.hpp"

#include <string>
#include <unordered_map>

#include "core/ledger/categories.hpp"
#include "core/ledger/category_edits.hpp"
#include "core/ledger/names.hpp"
#include "core/ledger/profile_edits.hpp"
#include "core/views/dashboard_profiles.hpp"

namespace oxbel::views {

namespace {

constexpr std::string_view kNewCategoryColor = "#888888";

std::string colorInput(std::string_view color, std::string_view fallback) {
    // A colour `isChosenColor` rejects is replaced by the fallback, so a picker always starts on a
    // colour it can show.
    return std::string(ledger::isChosenColor(color) ? color : fallback);
}

// Rows per profile, in one pass over the ledger.
std::unordered_map<std::string_view, std::size_t> rowsByProfile(const ledger::LedgerData& ledger) {
    std::unordered_map<std::string_view, std::size_t> rows;
    // Each transaction adds one to the count for its profile's name.
    for (const ledger::TxPtr& tx : ledger::items(ledger.transactions)) ++rows[ledger::profileOf(*tx)];
    return rows;
}

}  // namespace

json::Value profilesSectionJson(const ledger::LedgerData& ledger) {
    const std::vector<ledger::Profile> profiles = ledger::profileList(ledger.settings);
    const auto rows = rowsByProfile(ledger);
    json::Array list;
    for (const ledger::Profile& p : profiles) {
        // A profile with no transactions is absent from the map and is asked about with a count of
        // 0.
        const auto counted = rows.find(p.name);
        // The colour is worked out against the whole profile list, not from the profile alone.
        const std::string color = profileColor(p.name, profiles);
        list.push_back(json::Object{
            {"name", p.name},
            {"color", color},
            {"colorInput", colorInput(color, kDefaultProfileColor)},
            {"taxType", ledger::taxTypeOf(p)},
            {"deleteQuestion", ledger::deleteProfileQuestion(p.name, counted == rows.end() ? 0 : counted->second)},
        });
    }
    // `hospitalCover` drives the hospital cover card shown with this section.
    return json::Object{{"profiles", std::move(list)},
                        {"newColor", kDefaultProfileColor},
                        {"hospitalCover", ledger::holdsHospitalCover(ledger.settings)}};
}

json::Value categoriesSectionJson(const ledger::LedgerData& ledger) {
    json::Array list;
    for (const ledger::Category& c : ledger::categoryList(ledger.settings))
        list.push_back(json::Object{
            {"name", c.name},
            {"emoji", c.emoji},
            {"color", c.color},
            {"colorInput", colorInput(c.color, kNewCategoryColor)},
            {"tooltip", "Edit " + c.name},
            {"deleteQuestion", ledger::deleteCategoryQuestion(c.name)},
        });
    return json::Object{{"categories", std::move(list)}, {"newColor", kNewCategoryColor}};
}

json::Value merchantsSectionJson(const ledger::LedgerData& ledger) {
    json::Array aliases;
    // Only string values become aliases; any other value under `merchants` is skipped.
    for (const json::Member& member : ledger.settings["merchants"].asObject())
        if (member.second.isString()) aliases.push_back(json::Object{{"raw", member.first}, {"alias", member.second}});
    // With no aliases the page gets the prompt text; otherwise `empty` is null and nothing extra
    // shows.
    json::Value empty = aliases.empty() ? json::Value("No aliases yet. Add one above.") : json::Value();
    return json::Object{{"aliases", std::move(aliases)}, {"empty", std::move(empty)}};
}

}  // namespace oxbel::views
