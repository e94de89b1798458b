#pragma once
// The Accounts section of Settings (ui/src/viewmodels.ts, `AccountsSectionView`,
// `AccountEditorView`, `DeletionPromptView`, `ManualAccountsView`): the banks with their
// accounts, the names transactions use without an account, the editor's starting values, and
// the words that ask before an account or every manual account is deleted.
//
// Invariants:
// - Every sentence is built from the deletion plan that will be applied, so what the user is told
//   goes is exactly what goes.
// - Counts read "<n> <thing>s", singular only for one.
// - A connected account is disconnected, never offered the keep choice: its rows come from the
//   bank and cannot outlive the connection.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/json/value.hpp"
#include "core/ledger/account_deletion.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

// "<n> <word>", with "s" unless n is 1.
std::string countOf(std::size_t n, std::string_view word);

// `openBanks`: the ids of the bank groups shown open on this device.
// The account kinds offered by the editors: [{value, label, hint}].
json::Value accountKindsJson();

json::Value accountsSectionJson(const ledger::LedgerData& ledger, const std::set<std::string, std::less<>>& openBanks);

// The editor's starting values: for `accountId` when given, else a new account in `bankId`.
// `today` is YYYY-MM-DD.
json::Value accountEditorJson(const ledger::LedgerData& ledger, std::string_view accountId,
                              std::string_view bankId, std::string_view today);

// The sentence about the account's transactions dated before a typed starting date; none when
// the date does not read or none is earlier.
std::optional<std::string> earlierTransactionsSentence(const ledger::LedgerData& ledger,
                                                       std::string_view accountId,
                                                       std::string_view typedDate);

// The starting date as it is being typed: {date: reshaped towards dd/mm/yyyy, invalid: text that
// does not read as a date, earlier: the sentence above or null}.
json::Value typedStartDateJson(const ledger::LedgerData& ledger, std::string_view accountId, std::string_view typed);

// What deleting a target asks: its message, the keep choice and the gate's words.
struct DeletionPrompt {
    std::string name;
    bool connected = false;
    bool keepChoice = false;
    std::string message;
    std::string title;            // the confirmation's title ("" for the default)
    std::string actionWord;       // "Delete" or "Disconnect"
    std::string gateTitle;
    std::string deleteSummary;
    std::string keepSummary;      // "" without the keep choice
    std::string keepToast;        // "" without the keep choice
};
// `plan` deletes everything; `keepPlan` is the same target with keeping asked for.
// `tokenLabel` is the label of the token connection that goes with it, when one does.
DeletionPrompt deletionPrompt(const ledger::AccountDeletionPlan& plan,
                              const ledger::AccountDeletionPlan& keepPlan,
                              const std::optional<std::string>& tokenLabel);
json::Value deletionPromptJson(const DeletionPrompt& prompt);

// "Delete all manual accounts": the text beside the button and, when there are any, the
// confirmation's and the gate's words.
json::Value manualAccountsJson(const ledger::LedgerData& ledger);
// "<n> accounts, <n> transactions, <n> holdings" (zero counts after the first left out).
std::string manualAccountsList(const ledger::DeletionSummary& summary);

}  // namespace oxbel::views
