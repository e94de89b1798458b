// The Accounts section of Settings and the Data section's danger zone: the banks and accounts
// with their editors, deleting an account (or a name no account has) and every manual account,
// and clearing the device. Deletions cannot be undone: they go through the owner's
// applyDeletion, which saves first and only then clears the undo history and removes receipts.

#include <array>
#include <set>

#include "api/command_helpers.hpp"
#include "api/connection_credentials.hpp"
#include "api/ledger_session.hpp"
#include "core/ledger/account_deletion.hpp"
#include "core/ledger/account_form.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/banks.hpp"
#include "core/ledger/document.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/records/versions.hpp"
#include "core/views/settings_accounts.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::api {

namespace {

// Preference key under which the ids of the expanded banks are kept on the device, as a JSON array
// of strings, not in the ledger.
constexpr std::string_view kOpenBanksKey = "oxbel_open_banks";

using OpenBanks = std::set<std::string, std::less<>>;

// A missing or unparsable preference, or a non-string entry, is skipped, so the result is at worst
// an empty set rather than an error.
OpenBanks openBanks(LedgerSession& session) {
    OpenBanks open;
    if (auto stored = session.preferences.get(kOpenBanksKey))
        if (auto parsed = json::parse(*stored))
            for (const json::Value& id : parsed.value->asArray())
                if (id.isString()) open.emplace(id.asString());
    return open;
}

// Read-modify-write of the whole stored set. Re-opening an open bank or closing a closed one
// leaves it as it was. A failed write is ignored, so the only loss is the bank's open state.
void setBankOpen(LedgerSession& session, std::string_view id, bool open) {
    OpenBanks ids = openBanks(session);
    if (open)
        ids.emplace(id);
    else
        ids.erase(std::string(id));
    // The set keeps ids sorted and unique, so the stored array is too: opening "bank:b" while
    // "bank:a" is open stores ["bank:a","bank:b"].
    json::Array list;
    for (const std::string& i : ids) list.emplace_back(i);
    (void)session.preferences.set(kOpenBanksKey, json::stringify(json::Value(std::move(list))));
}

// Fails with loadedLedger's message when no ledger is loaded; otherwise joins the ledger with this
// device's open-bank set.
Reply sectionView(LedgerSession& session, const json::Value&) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::accountsSectionJson(**state, openBanks(session));
}

// {id, open}: both arguments are required. The id is stored without checking that such a bank
// exists, and the reply is the refreshed section.
Reply toggleBank(LedgerSession& session, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto open = boolArg(args, "open");
    if (!open) return Reply::failure(open.error());
    setBankOpen(session, *id, *open);
    return sectionView(session, args);
}

// Both ids are optional; an absent one reaches the view as an empty string, along with today's
// date.
Reply accountEditor(LedgerSession& session, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::accountEditorJson(**state, optionalTextArg(args, "accountId").value_or(""),
                                    optionalTextArg(args, "bankId").value_or(""), session.clock.today());
}

// Answers the view of a start date the user typed for an account; absent arguments go through as
// empty strings.
Reply typedDate(LedgerSession& session, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::typedStartDateJson(**state, optionalTextArg(args, "accountId").value_or(""),
                                     optionalTextArg(args, "date").value_or(""));
}

// Every field is read as optional text, so a missing or non-text argument becomes "" and
// saveAccountForm alone decides what is valid. A refused form changes nothing.
Reply saveAccount(LedgerSession& session, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    ledger::AccountForm form;
    // Pairs each argument name with the form member it fills, so the loop below fills all eight.
    std::pair<std::string_view, std::string*> fields[] = {
        {"id", &form.id},         {"bankId", &form.bankId}, {"name", &form.name},
        {"note", &form.note},     {"kind", &form.kind},     {"dueDay", &form.dueDay},
        {"balance", &form.balance}, {"balanceDate", &form.balanceDate},
    };
    for (auto& [key, field] : fields) *field = optionalTextArg(args, key).value_or("");
    // A fresh id is drawn from the session on every call, whether the form adds an account or
    // edits one.
    auto saved = ledger::saveAccountForm(*state, form, session.clock.today(), session.newId());
    if (!saved) return Reply::failure(saved.error());
    // The flag passed to the step name is true when the form carried an id, that is, for an edit.
    // The transform ignores the ledger it is handed and installs the one saveAccountForm already
    // computed, keeping "banks".
    session.applyUndoableWithAccounts(owner::accountStep(form.name, !form.id.empty()),
                                      [&](const ledger::LedgerPtr&) { return saved->ledger; }, {"banks"});
    // Expands the bank the saved account ended up in, so it is visible when the section is next
    // shown.
    setBankOpen(session, saved->bankId, true);
    return views::toastJson("");
}

Reply saveBank(LedgerSession& session, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    const std::string id = optionalTextArg(args, "id").value_or("");
    const std::string name = optionalTextArg(args, "name").value_or("");
    const std::string bubble = optionalTextArg(args, "bubble").value_or("");
    const std::string color = optionalTextArg(args, "color").value_or("");
    // Validates against the current bank groups, passing the bank's own id, before anything
    // changes; a problem is answered as the failure.
    if (auto problem = ledger::validateBank(name, bubble, ledger::bankGroups(**state), id))
        return Reply::failure(*problem);
    // A new bank's id is "bank:" followed by a fresh session id; an edited bank keeps its own.
    const std::string bankId = id.empty() ? "bank:" + session.newId() : id;
    session.applyUndoableWithAccounts(owner::bankStep(id.empty() ? "Add" : "Edit", name),
                                      [&](const ledger::LedgerPtr& l) {
                                          return id.empty() ? ledger::addBank(l, bankId, name, bubble, color)
                                                            : ledger::editBank(l, bankId, name, bubble, color);
                                      },
                                      {"banks"});
    // Only a newly added bank is expanded; an edit leaves its open state as it was.
    if (id.empty()) setBankOpen(session, bankId, true);
    return views::toastJson("");
}

// {id}: the bank is removed as one undo step, and its id is then dropped from the open set so that
// it does not linger in the preferences.
Reply removeBank(LedgerSession& session, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    std::string name;
    // The step is named for the bank's current name. An unknown id leaves the name empty, and
    // removeBank is still called.
    for (const auto& g : ledger::bankGroups(**state))
        if (g.id == *id) name = g.name;
    session.applyUndoableWithAccounts(owner::bankStep("Remove", name),
                                      [&](const ledger::LedgerPtr& l) { return ledger::removeBank(l, *id); }, {"banks"});
    setBankOpen(session, *id, false);
    return views::toastJson("");
}

// The target of a deletion: an account by `accountId`, else the bare `name`.
struct Target {
    // Null when the target is a name that no account has.
    ledger::AccountPtr account;
    std::string name;
};

// accountId takes precedence. If it is given but not found, this fails rather than falling back to
// the name; without it, a name is required.
Result<Target> targetOf(const ledger::LedgerData& ledger, const json::Value& args) {
    if (auto id = optionalTextArg(args, "accountId")) {
        auto account = ledger::findAccount(ledger::items(ledger.accounts), *id);
        if (!account) return Result<Target>::failure("That account is no longer in the ledger.");
        return Target{account, account->name};
    }
    auto name = textArg(args, "name");
    if (!name) return Result<Target>::failure(name.error());
    return Target{nullptr, *name};
}

// promptFor plans each target twice, with keep off and on, so the prompt can compare the two
// outcomes.
ledger::AccountDeletionPlan planFor(const ledger::LedgerData& ledger, const Target& target, bool keep) {
    return target.account ? ledger::planAccountDeletion(ledger, *target.account, keep)
                          : ledger::planNameDeletion(ledger, target.name, keep);
}

// A bare name never has a connection. For an account, the core looks up its apiConnections entry
// among all of the ledger's accounts.
std::optional<json::Value> tokenOf(const ledger::LedgerData& ledger, const Target& target) {
    if (!target.account) return std::nullopt;
    return ledger::tokenConnectionOf(*target.account, ledger::items(ledger.accounts), ledger.settings["apiConnections"].asArray());
}

// The connection's label is passed only when the account is a token account.
views::DeletionPrompt promptFor(const ledger::LedgerData& ledger, const Target& target) {
    auto token = tokenOf(ledger, target);
    std::optional<std::string> label;
    if (token) label = std::string((*token)["label"].asString());
    return views::deletionPrompt(planFor(ledger, target, false), planFor(ledger, target, true), label);
}

// Changes nothing: the page shows both choices from this prompt before it sends account_delete.
Reply deletionPrompt(LedgerSession& session, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    auto target = targetOf(**state, args);
    if (!target) return Reply::failure(target.error());
    return views::deletionPromptJson(promptFor(**state, *target));
}

// The ledger without the connection `connection` in `apiConnections`.
ledger::LedgerPtr withoutConnection(const ledger::LedgerPtr& l, const json::Value& connection) {
    // Entries are matched on their "id" string; every entry with the connection's id is dropped
    // and the rest keep their order.
    json::Array rest;
    for (const json::Value& c : l->settings["apiConnections"].asArray())
        if (c["id"].asString() != connection["id"].asString()) rest.push_back(c);
    return ledger::withSetting(l, "apiConnections", json::Value(std::move(rest)));
}

// {accountId | name, keep}: the account (or the name no account has) goes; a token account's
// connection goes with it, credentials and all.
Reply deleteTarget(LedgerSession& session, ConnectionCredentials& credentials, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    auto target = targetOf(**state, args);
    if (!target) return Reply::failure(target.error());
    // keep holds only for a boolean true; an absent or non-boolean value means delete.
    const bool keep = args["keep"].isBool() && args["keep"].asBool();
    // The prompt, taken from the ledger as loaded here, supplies both the keepChoice check and the
    // toast for a kept target.
    const views::DeletionPrompt prompt = promptFor(**state, *target);
    if (keep && !prompt.keepChoice) return Reply::failure("Nothing here can be kept, so delete it instead.");
    // Taken before the deletion, because once the account is gone its connection can no longer be
    // found from it.
    const auto token = tokenOf(**state, *target);
    const std::string now = records::isoTime(session.clock.nowMs());
    // The plan is worked out again from the ledger that applyDeletion hands over, and one
    // timestamp serves the whole deletion.
    const bool saved = session.owner.applyDeletion([&](const ledger::LedgerPtr& l) {
        ledger::LedgerPtr next = target->account
                                     ? ledger::applyAccountDeletion(l, planFor(*l, *target, keep), now)
                                     : ledger::removeGhostName(l, target->name, now, keep);
        // Dropping the connection inside the same transform saves it together with the deletion.
        return token ? withoutConnection(next, *token) : next;
    });
    if (!saved) return Reply::failure(std::string(owner::kSaveFailed));
    // Credentials are forgotten only after the save has succeeded; on a failed save the connection
    // and its credentials both remain.
    if (token) credentials.forget((*token)["id"].asString());
    return views::toastJson(keep ? prompt.keepToast : "");
}

Reply manualAccounts(LedgerSession& session, const json::Value&) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::manualAccountsJson(**state);
}

// The summary is read before deleting so that the toast names what was there. With zero accounts,
// a toast is answered and nothing is saved.
Reply deleteManualAccounts(LedgerSession& session, const json::Value&) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    const ledger::DeletionSummary summary = ledger::manualAccountsSummary(**state);
    if (summary.accounts == 0) return views::toastJson("No manual accounts to delete.");
    const std::string now = records::isoTime(session.clock.nowMs());
    if (!session.owner.applyDeletion([&](const ledger::LedgerPtr& l) { return ledger::deleteManualAccounts(l, now); }))
        return Reply::failure(std::string(owner::kSaveFailed));
    return views::toastJson("Deleted " + views::manualAccountsList(summary) + ".");
}

Reply clearDeviceData(LedgerSession& session, const json::Value&) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    // The undo history is cleared first, so no step can bring back the ledger that is about to be
    // cleared.
    session.owner.clearUndo();
    // Keeps the ledger without its synced records. A false result means some files could not be
    // removed, and it is answered as a toast, not a failure.
    const bool removed = session.owner.clearDeviceData([](const ledger::LedgerPtr& l) { return ledger::withoutSyncedRecords(l); });
    return views::toastJson(removed ? "Removed from this device."
                                    : "The oxbel is empty, but some receipt images or backups could not be deleted from the disk.");
}

// account_delete is missing from this table because it also needs the credentials; it is
// registered on its own below.
constexpr std::array<std::pair<std::string_view, LedgerCommand>, 11> kCommands{{
    {"accounts_view", sectionView},
    {"accounts_toggle_bank", toggleBank},
    {"account_editor", accountEditor},
    {"account_date", typedDate},
    {"account_save", saveAccount},
    {"bank_save", saveBank},
    {"bank_remove", removeBank},
    {"account_deletion_prompt", deletionPrompt},
    {"manual_accounts_view", manualAccounts},
    {"manual_accounts_delete", deleteManualAccounts},
    {"device_data_clear", clearDeviceData},
}};

}  // namespace

void addSettingsAccountsCommands(CommandTable& table, std::shared_ptr<LedgerSession> session,
                                 std::shared_ptr<ConnectionCredentials> credentials) {
    addSessionCommands(table, session, kCommands);
    // The lambda holds its own copy of the shared credentials pointer, so the credentials live as
    // long as the command does.
    table.add("account_delete", withSession(session, [credentials](LedgerSession& s, const json::Value& args) {
                  return deleteTarget(s, *credentials, args);
              }));
}

}  // namespace oxbel::api
