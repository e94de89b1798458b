#pragma once
// Deleting an account (or a name transactions use without an account), and removing a bank
// connection with its accounts.
//
// Invariants:
// - Nothing the user did not ask to lose is lost: an unpaired transfer into another account
//   survives as money received there (same id, its tombstone dropped); a row elsewhere that sent
//   money here stays, without the destination; a pair with a deleted leg is undone so its other
//   leg counts again.
// - With keeping on, hand-entered rows stay, filed under "Unassigned"; rows a bank delivered are
//   deleted regardless, because they cannot be kept without the connection. A connected account
//   never keeps.
// - The plan is computed first and shown to the user; applying it changes exactly what it lists.
//   Every deletion leaves a tombstone.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::ledger {

struct AccountDeletionPlan {
    std::string name;           // the account's name, or the bare name
    std::string ref;            // the account's id, or the bare name
    bool isAccount = false;     // an account record goes with it
    bool connected = false;
    bool keeping = false;
    std::vector<TxPtr> toDelete;
    std::vector<TxPtr> toKeep;
    std::vector<TxPtr> toDetach;
    std::vector<TxPtr> toUnlink;
    std::vector<TxPtr> survivingLegs;  // the new versions, under the ids of deleted transfers
    std::vector<RecordPtr> holdings;
    std::vector<std::string> receipts;  // of the transactions that really go
};

AccountDeletionPlan planAccountDeletion(const LedgerData& ledger, const Account& account,
                                        bool keepHandEntered);
AccountDeletionPlan planNameDeletion(const LedgerData& ledger, std::string_view name,
                                     bool keepHandEntered);
// `now` is the ISO time of the deletion, for the tombstones.
LedgerPtr applyAccountDeletion(const LedgerPtr& ledger, const AccountDeletionPlan& plan,
                               std::string_view now);

// Plan and apply for one account; the ledger itself when the id is unknown.
LedgerPtr deleteAccount(const LedgerPtr& ledger, std::string_view accountId, std::string_view now,
                        bool keepHandEntered = false);
// The same for a bare name; refused (ledger unchanged) for "Unassigned" or an account's id.
LedgerPtr removeGhostName(const LedgerPtr& ledger, std::string_view name, std::string_view now,
                          bool keepHandEntered = false);

// What a deletion of several accounts removes, each counted once.
struct DeletionSummary {
    std::size_t accounts = 0;
    std::size_t transactions = 0;
    std::size_t holdings = 0;
    std::size_t receipts = 0;
    friend bool operator==(const DeletionSummary&, const DeletionSummary&) = default;
};

// "Delete all manual accounts": every account that is not connected, one plan after another.
LedgerPtr deleteManualAccounts(const LedgerPtr& ledger, std::string_view now);
DeletionSummary manualAccountsSummary(const LedgerData& ledger);

// Removing a bank connection: its accounts go without keeping, bank rows filed under its label
// go, hand-entered rows under the label stay as they are, and the connection leaves
// `apiConnections`. The ledger itself when the connection is unknown.
LedgerPtr removeConnection(const LedgerPtr& ledger, std::string_view connectionId,
                           std::string_view now);
DeletionSummary connectionRemovalSummary(const LedgerData& ledger, std::string_view connectionId);

}  // namespace oxbel::ledger
