// The Settings sections that edit the ledger's lists: Profiles (with hospital cover), Categories
// and Merchants. Each change is one undo step named for what it did, and answers its section's
// view as it now is; a refused change answers the core's message and changes nothing.

#include <array>
#include <functional>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "core/categorise/aliases.hpp"
#include "core/ledger/category_edits.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/profile_edits.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/views/settings_lists.hpp"

namespace oxbel::api {

namespace {

using SectionView = json::Value (*)(const ledger::LedgerData&);
// Works out the next ledger from the current one, or refuses with the user's message.
using Change = std::function<Result<ledger::LedgerPtr>(const ledger::LedgerPtr& current)>;

// Applies the change as the undo step `step`, remembering `kept`, then answers the section's view.
// A change that leaves the ledger as it was takes no undo step.
Reply changeAndShow(LedgerSession& s, SectionView view, const std::string& step, const Change& change,
                    std::initializer_list<std::string_view> kept) {
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    // The change sees the loaded ledger; if it refuses, its message is returned before any undo
    // step is taken.
    auto next = change(*state);
    if (!next) return Reply::failure(next.error());
    // Ledgers are compared by pointer: a change that hands back the very ledger it was given takes
    // no undo step.
    if (*next != *state) s.applyUndoable(step, [&](const ledger::LedgerPtr&) { return *next; }, kept);
    // The view reads the owner's state after the step, so it shows what the owner now holds.
    return view(*s.owner.state());
}

// Read-only: answers the section view of the loaded ledger, or loadedLedger's failure.
Reply showSection(LedgerSession& s, SectionView view) {
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    return view(**state);
}

// An absent or non-text optional argument reads as "".
std::string argOr(const json::Value& args, std::string_view name) { return optionalTextArg(args, name).value_or(""); }

Reply profilesView(LedgerSession& s, const json::Value&) { return showSection(s, views::profilesSectionJson); }

// {oldName?, name, color, taxType}
Reply profileSave(LedgerSession& s, const json::Value& args) {
    auto name = textArg(args, "name");
    auto color = textArg(args, "color");
    auto taxType = textArg(args, "taxType");
    // All three arguments are required; the failure reported is for the first one missing, in the
    // order name, color, taxType.
    if (!name || !color || !taxType) return Reply::failure(!name ? name.error() : !color ? color.error() : taxType.error());
    // An empty or absent oldName names the step "Add", any other "Edit". saveProfile receives it
    // to tell which profile the form changes.
    const std::string oldName = argOr(args, "oldName");
    const ledger::ProfileForm form{*name, *color, *taxType};
    return changeAndShow(s, views::profilesSectionJson, owner::listStep(oldName.empty() ? "Add" : "Edit", "profile", *name),
                         [&](const ledger::LedgerPtr& current) { return ledger::saveProfile(current, oldName, form); },
                         {"customProfiles"});
}

// {name}
Reply profileDelete(LedgerSession& s, const json::Value& args) {
    auto name = textArg(args, "name");
    if (!name) return Reply::failure(name.error());
    // deleteProfile's refusal is answered as the failure, and then no undo step is taken.
    return changeAndShow(s, views::profilesSectionJson, owner::listStep("Delete", "profile", *name),
                         [&](const ledger::LedgerPtr& current) { return ledger::deleteProfile(current, *name); },
                         {"customProfiles"});
}

// {held}
Reply hospitalCoverSet(LedgerSession& s, const json::Value& args) {
    auto held = boolArg(args, "held");
    if (!held) return Reply::failure(held.error());
    // The step name comes from one of two constants, chosen by the value being set.
    return changeAndShow(s, views::profilesSectionJson,
                         std::string(*held ? owner::kHospitalCoverOnStep : owner::kHospitalCoverOffStep),
                         [&](const ledger::LedgerPtr& current) { return ledger::withHospitalCover(current, *held); },
                         {"hospitalCover"});
}

Reply categoriesView(LedgerSession& s, const json::Value&) { return showSection(s, views::categoriesSectionJson); }

// {oldName?, name, emoji, color}
Reply categorySave(LedgerSession& s, const json::Value& args) {
    auto name = textArg(args, "name");
    auto emoji = textArg(args, "emoji");
    auto color = textArg(args, "color");
    // Same rule as for profiles: the failure reported is for the first one missing, in the order
    // name, emoji, color.
    if (!name || !emoji || !color) return Reply::failure(!name ? name.error() : !emoji ? emoji.error() : color.error());
    const std::string oldName = argOr(args, "oldName");
    const ledger::CategoryForm form{*name, *emoji, *color};
    return changeAndShow(s, views::categoriesSectionJson, owner::listStep(oldName.empty() ? "Add" : "Edit", "category", *name),
                         [&](const ledger::LedgerPtr& current) { return ledger::saveCategory(current, oldName, form); },
                         {"customCategories", "deletedCategories"});
}

// {name}
Reply categoryDelete(LedgerSession& s, const json::Value& args) {
    auto name = textArg(args, "name");
    if (!name) return Reply::failure(name.error());
    // deletedCategories is kept along with customCategories, since a deletion is recorded there
    // too.
    return changeAndShow(s, views::categoriesSectionJson, owner::listStep("Delete", "category", *name),
                         [&](const ledger::LedgerPtr& current) { return ledger::deleteCategory(current, *name); },
                         {"customCategories", "deletedCategories"});
}

Reply merchantsView(LedgerSession& s, const json::Value&) { return showSection(s, views::merchantsSectionJson); }

// Replaces the whole "merchants" setting with the given value.
ledger::LedgerPtr withAliases(const ledger::LedgerPtr& current, json::Value merchants) {
    return ledger::withSetting(current, "merchants", std::move(merchants));
}

// {raw, alias}
Reply aliasAdd(LedgerSession& s, const json::Value& args) {
    auto raw = textArg(args, "raw");
    auto alias = textArg(args, "alias");
    if (!raw || !alias) return Reply::failure(!raw ? raw.error() : alias.error());
    return changeAndShow(s, views::merchantsSectionJson, owner::listStep("Add", "alias", *raw),
                         [&](const ledger::LedgerPtr& current) -> Result<ledger::LedgerPtr> {
                             // Checked inside the change, so a bad alias is refused before the
                             // ledger is touched.
                             if (auto problem = categorise::aliasProblem(*raw, *alias))
                                 return Result<ledger::LedgerPtr>::failure(*problem);
                             const json::Value& merchants = current->settings["merchants"];
                             const json::Value next = categorise::withAlias(merchants, *raw, *alias);
                             // When withAlias gives back the very object it was given, the current
                             // ledger is returned as it is, and changeAndShow then takes no undo
                             // step.
                             return next.sameObject(merchants) ? current : withAliases(current, next);
                         },
                         {"merchants"});
}

// {raw}
Reply aliasRemove(LedgerSession& s, const json::Value& args) {
    auto raw = textArg(args, "raw");
    if (!raw) return Reply::failure(raw.error());
    return changeAndShow(s, views::merchantsSectionJson, owner::listStep("Remove", "alias", *raw),
                         [&](const ledger::LedgerPtr& current) -> Result<ledger::LedgerPtr> {
                             // Unlike aliasAdd, this makes no sameObject check; it always builds
                             // the ledger from withoutAlias's result.
                             return withAliases(current, categorise::withoutAlias(current->settings["merchants"], *raw));
                         },
                         {"merchants"});
}

// Ten commands, each either a read-only section view or a change answered with its section's view.
constexpr std::array<std::pair<std::string_view, LedgerCommand>, 10> kCommands{{
    {"settings_profiles_view", profilesView},
    {"profile_save", profileSave},
    {"profile_delete", profileDelete},
    {"hospital_cover_set", hospitalCoverSet},
    {"settings_categories_view", categoriesView},
    {"category_save", categorySave},
    {"category_delete", categoryDelete},
    {"settings_merchants_view", merchantsView},
    {"alias_add", aliasAdd},
    {"alias_remove", aliasRemove},
}};

}  // namespace

// Registers all ten commands on the shared session.
void addSettingsListCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
