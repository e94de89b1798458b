/*
 * Edits the profile list stored in the settings member `customProfiles` and the `hospitalCover`
 * flag. Each edit reads the list through ownedProfiles, which supplies the defaults when no list
 * is stored yet. It then checks the form (saving only), writes the whole list back with
 * withSetting, and moves the affected transactions with withRowsMoved. A rename or a delete
 * therefore changes settings and transactions in the one ledger it returns.
 */
#include "core/ledger/profile_edits.hpp"

#include <algorithm>

#include "core/ledger/categories.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/names.hpp"
#include "core/text/text.hpp"

namespace oxbel::ledger {

namespace {

constexpr std::string_view kProfilesKey = "customProfiles";

// `customProfiles` as a list, the defaults when the ledger has none yet.
json::Array ownedProfiles(const json::Value& settings) {
    const json::Value& custom = settings[kProfilesKey];
    // Any value that is not an array, absent included, falls through to the defaults.
    if (custom.isArray()) return {custom.asArray().begin(), custom.asArray().end()};
    json::Array list;
    for (const Profile& p : defaultProfiles())
        list.push_back(json::Object{{"name", p.name}, {"color", p.color}, {"taxType", p.taxType}});
    return list;
}

// Every transaction of `from` filed under `to` instead.
LedgerPtr withRowsMoved(const LedgerPtr& ledger, std::string_view from, std::string_view to) {
    return withCollection(ledger, &LedgerData::transactions, mapped(ledger->transactions, [&](const TxPtr& tx) {
                              // A row whose profile differs is handed on as the same pointer.
                              return profileOf(*tx) == from ? withProfile(tx, to) : tx;
                          }));
}

std::optional<std::string> formProblem(const json::Array& profiles, std::string_view oldName, std::string_view name,
                                       const ProfileForm& form) {
    // Compared exactly against the trimmed name, before the general name checks.
    if (name == kUnassigned)
        return "\"Unassigned\" is how Oxbel marks a transaction with no profile, so a profile cannot be called that.";
    if (auto problem = nameProblem(name, "A profile name")) return problem;
    const bool taken = std::any_of(profiles.begin(), profiles.end(), [&](const json::Value& p) {
        const std::string_view other = p["name"].asString();
        // Skipping `oldName` lets a profile keep its own name or change only its case: renaming
        // "work" to "Work" is allowed, although sameName would match the entry itself.
        return other != oldName && text::sameName(other, name);
    });
    if (taken) return "There is already a profile called \"" + std::string(name) + "\".";
    if (!isChosenColor(form.color)) return std::string(kNotAColor);
    if (form.taxType != "salary" && form.taxType != "business") return "Choose how this profile's income is reported.";
    return std::nullopt;
}

}  // namespace

Result<LedgerPtr> saveProfile(const LedgerPtr& ledger, std::string_view oldName, const ProfileForm& form) {
    const std::string_view name = text::trim(form.name);
    // An empty name refuses nothing and changes nothing; the caller gets the same ledger back with
    // no message.
    if (name.empty()) return ledger;
    json::Array profiles = ownedProfiles(ledger->settings);
    if (auto problem = formProblem(profiles, oldName, name, form)) return Result<LedgerPtr>::failure(*problem);

    auto old = std::find_if(profiles.begin(), profiles.end(),
                            [&](const json::Value& p) { return !oldName.empty() && p["name"].asString() == oldName; });
    // Starting from the old entry keeps any members the form does not set.
    json::Value entry = old != profiles.end() ? *old : json::Value(json::Object{});
    entry = json::withMember(entry, "name", json::Value(name));
    entry = json::withMember(entry, "color", json::Value(form.color));
    entry = json::withMember(entry, "taxType", json::Value(form.taxType));
    if (old != profiles.end()) *old = std::move(entry);
    else profiles.push_back(std::move(entry));

    LedgerPtr next = withSetting(ledger, kProfilesKey, json::Value(std::move(profiles)));
    // The comparison is exact, so a change of case alone also moves the rows to the new spelling.
    if (!oldName.empty() && oldName != name) next = withRowsMoved(next, oldName, name);
    return next;
}

std::size_t profileRowCount(const LedgerData& ledger, std::string_view name) {
    const auto& rows = items(ledger.transactions);
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [&](const TxPtr& tx) { return profileOf(*tx) == name; }));
}

std::string deleteProfileQuestion(std::string_view name, std::size_t rows) {
    std::string question = "Delete profile \"" + std::string(name) + "\"?";
    // For example, rows 1 gives "... 1 transaction will go back to Unassigned. ...".
    if (rows == 0) return question;
    return question + " " + std::to_string(rows) + (rows == 1 ? " transaction" : " transactions") +
           " will go back to Unassigned. Nothing is deleted, but Tax will not produce a figure until you reassign them.";
}

LedgerPtr deleteProfile(const LedgerPtr& ledger, std::string_view name) {
    json::Array profiles = ownedProfiles(ledger->settings);
    // erase_if reports how many entries it removed. Zero returns the original ledger, so deleting
    // an unknown name never copies the defaults into settings.
    if (std::erase_if(profiles, [&](const json::Value& p) { return p["name"].asString() == name; }) == 0) return ledger;
    return withRowsMoved(withSetting(ledger, kProfilesKey, json::Value(std::move(profiles))), name, kUnassigned);
}

bool holdsHospitalCover(const json::Value& settings) {
    const json::Value& cover = settings["hospitalCover"];
    // Absent, null or any non-boolean value counts as held.
    return !(cover.isBool() && !cover.asBool());
}

LedgerPtr withHospitalCover(const LedgerPtr& ledger, bool held) {
    return withSetting(ledger, "hospitalCover", json::Value(held));
}

}  // namespace oxbel::ledger
