/*
 * Merges a parsed backup into the current ledger and answers either the next document or a refusal
 * message. `restoreBackupText` parses the file's text and hands the JSON to `restoreBackup`. That
 * function checks the transaction list and schema version, converts and, when older, upgrades the
 * backup, then matches its accounts to current ones and rewrites its account references before
 * anything else is compared. Each helper answers one part of the next document from the two
 * copies: accounts that join, transactions that join, new records of the other collections, merged
 * settings and the tombstones that survive. `current` is never modified: the result is a fresh
 * copy built from it.
 */
#include "core/owner/restore.hpp"

#include <unordered_map>
#include <unordered_set>

#include "core/ledger/defaults.hpp"
#include "core/ledger/references.hpp"
#include "core/owner/upgrade.hpp"
#include "core/pairing/duplicate_key.hpp"
#include "core/records/collections.hpp"
#include "core/records/document_json.hpp"
#include "core/records/tombstones.hpp"

namespace oxbel::owner {

using ledger::LedgerData;
using ledger::LedgerPtr;
using records::forEachCollection;

namespace {

// Backup accounts that join, and backup ids that mean a current account.
struct AccountMatch {
    std::vector<ledger::AccountPtr> added;
    // Keys view the ids of the backup's accounts; the values are ids of current accounts with the
    // same name and short code.
    std::unordered_map<std::string_view, std::string> idMap;
};

// Each backup account is judged once. An id already held, by a current account or by one that
// joined earlier from the backup, means the same account, so it is neither mapped nor added.
// Otherwise the first current account with equal name and short code takes it over; failing that,
// it joins. Example: current {a1 Cash/C}, backup {a1, b7 Cash/C, b8 Card/D} gives idMap b7→a1 and
// added [b8].
AccountMatch matchAccounts(const LedgerData& current, const LedgerData& backup) {
    AccountMatch match;
    std::unordered_set<std::string> inUse;
    for (const auto& account : ledger::items(current.accounts)) inUse.insert(account->id);
    for (const auto& account : ledger::items(backup.accounts)) {
        if (inUse.contains(account->id)) continue;
        const ledger::AccountPtr* same = nullptr;
        for (const auto& held : ledger::items(current.accounts))
            if (held->name == account->name && held->shortCode == account->shortCode) {
                same = &held;
                break;
            }
        if (same) {
            match.idMap.emplace(account->id, (*same)->id);
        } else {
            match.added.push_back(account);
            // Marking the joined id keeps a later backup account with the same id from joining
            // too.
            inUse.insert(account->id);
        }
    }
    return match;
}

// Current transactions are noted first. A backup transaction joins only when none of its non-empty
// upId, its id or its duplicate key has been noted, and each one that joins is noted as well, so
// duplicates inside the backup join once. Example: two backup copies of one bank transaction
// sharing an upId give one join. The views point into the transactions' own strings, which both
// documents keep alive for the call.
std::vector<ledger::TxPtr> newTransactions(const LedgerData& current, const LedgerData& backup) {
    std::unordered_set<std::string_view> upIds, ids;
    std::unordered_set<std::string> keys;
    auto note = [&](const ledger::Transaction& tx) {
        // An empty upId is never noted, so transactions without one are matched only by id and
        // duplicate key.
        if (std::string_view upId = tx.data["upId"].asString(); !upId.empty()) upIds.insert(upId);
        ids.insert(tx.id);
        keys.insert(pairing::duplicateKey(tx));
    };
    for (const auto& tx : ledger::items(current.transactions)) note(*tx);
    std::vector<ledger::TxPtr> added;
    for (const auto& tx : ledger::items(backup.transactions)) {
        std::string_view upId = tx->data["upId"].asString();
        if ((!upId.empty() && upIds.contains(upId)) || ids.contains(tx->id) ||
            keys.contains(pairing::duplicateKey(*tx)))
            continue;
        note(*tx);
        added.push_back(tx);
    }
    return added;
}

// Current records stay in their order, together with any duplicates they already hold. A backup
// record joins when its id has not been seen yet, so among backup records sharing an id the first
// wins. When nothing joined, `current` itself is answered rather than a rebuilt collection holding
// the same records.
template <typename T>
ledger::Collection<T> withNewRecords(const ledger::Collection<T>& current,
                                     const ledger::Collection<T>& backup) {
    std::unordered_set<std::string_view> ids;
    for (const auto& record : ledger::items(current)) ids.insert(record->id);
    std::vector<std::shared_ptr<const T>> all = ledger::items(current);
    for (const auto& record : ledger::items(backup))
        if (ids.insert(record->id).second) all.push_back(record);
    return all.size() == ledger::items(current).size() ? current : ledger::makeCollection(std::move(all));
}

// The backup's map with the current entries over it: current values win per key.
json::Value currentWins(const json::Value& backupMap, const json::Value& currentMap) {
    // A backup member that is not an object counts as empty. Example: backup {a:1, b:2} and
    // current {b:3} give {a:1, b:3}.
    json::Value merged = backupMap.isObject() ? backupMap : json::Value(json::Object{});
    for (const auto& [key, value] : currentMap.asObject()) merged = json::withMember(merged, key, value);
    return merged;
}

// Example: current {theme:dark, apiConnections:X} and backup {theme:light, apiConnections:Y,
// currency:EUR} give {theme:light, apiConnections:X, currency:EUR}. With no current
// apiConnections, the backup's Y is removed as well.
json::Value restoredSettings(const json::Value& current, const json::Value& backup) {
    json::Value settings = current;
    for (const auto& [key, value] : backup.asObject())
        if (key != records::kSchemaVersionKey) settings = json::withMember(settings, key, value);
    for (std::string_view key : {"merchants", "goalRollovers", "recurringDecisions"})
        settings = json::withMember(settings, key, currentWins(backup[key], current[key]));
    const json::Value* connections = current.find("apiConnections");
    settings = connections ? json::withMember(settings, "apiConnections", *connections)
                           : json::withoutMember(settings, "apiConnections");
    return settings;
}

// Both copies' tombstones, less those of records live after the restore: a tombstone wins its key
// when the ledger is saved and loaded again, so keeping one would take back a record the user
// has just seen restored, or delete a live record the backup deleted once.
std::vector<ledger::Tombstone> tombstonesOfTheGone(const LedgerData& restored, const LedgerData& current,
                                                   const LedgerData& backup) {
    // Each live key is the collection name and the id joined by a newline, the same form as the
    // tombstone key built below.
    std::unordered_set<std::string> live;
    forEachCollection(restored, [&](std::string_view name, const auto& collection) {
        for (const auto& record : ledger::items(collection)) live.insert(std::string(name) + '\n' + std::string(record->id));
    });
    std::vector<ledger::Tombstone> gone;
    // Tombstones of both copies are united first; a key whose record lives in the restored
    // document loses its tombstone, whichever copy held it.
    for (ledger::Tombstone& t : records::uniteTombstones(records::tombstonesOf(current), records::tombstonesOf(backup)))
        if (!live.contains(t.collection + '\n' + t.id)) gone.push_back(std::move(t));
    return gone;
}

}  // namespace

Result<LedgerPtr> restoreBackup(const LedgerPtr& current, const json::Value& backupJson,
                                ports::RandomSource& random) {
    // Checked on the raw JSON before anything is converted, so a refusal leaves `current`
    // untouched.
    if (!backupJson["transactions"].isArray())
        return Result<LedgerPtr>::failure(std::string(kNoTransactionsInBackup));
    // The refusal reads the raw JSON's version, while the upgrade test below reads the converted
    // document's settings.
    if (ledger::readNumber(backupJson[records::kSchemaVersionKey]) > ledger::kSchemaVersion)
        return Result<LedgerPtr>::failure(std::string(kBackupFromNewerVersion));
    LedgerPtr backup = records::documentFromJson(backupJson);
    // The upgrade runs before matching, so the backup's accounts and ids compare in this version's
    // form.
    if (ledger::readNumber(backup->settings[records::kSchemaVersionKey]) < ledger::kSchemaVersion)
        backup = upgradeLedger(backup, random).document;

    // Remapping comes before transactions and records are compared, so those that join refer to
    // the matched current ids; a reference with no idMap entry is left as it is.
    AccountMatch match = matchAccounts(*current, *backup);
    backup = ledger::remapAccountReferences(backup, [&](std::string_view ref) -> const std::string* {
        auto it = match.idMap.find(ref);
        return it == match.idMap.end() ? nullptr : &it->second;
    });

    // Starts as a copy of the current data; every collection not replaced below stays exactly as
    // current holds it.
    auto next = std::make_shared<LedgerData>(*current);
    std::vector<ledger::AccountPtr> accounts = ledger::items(current->accounts);
    accounts.insert(accounts.end(), match.added.begin(), match.added.end());
    next->accounts = ledger::makeCollection(std::move(accounts));
    std::vector<ledger::TxPtr> transactions = ledger::items(current->transactions);
    for (auto& tx : newTransactions(*current, *backup)) transactions.push_back(std::move(tx));
    next->transactions = ledger::makeCollection(std::move(transactions));
    next->holdings = withNewRecords(current->holdings, backup->holdings);
    next->savingsAccounts = withNewRecords(current->savingsAccounts, backup->savingsAccounts);
    next->loans = withNewRecords(current->loans, backup->loans);
    next->pledges = withNewRecords(current->pledges, backup->pledges);
    next->settings = restoredSettings(current->settings, backup->settings);
    // Computed only after every collection of `next` is filled, because only records live in the
    // final result take tombstones away.
    next->deleted = records::makeTombstones(tombstonesOfTheGone(*next, *current, *backup));
    return ledger::normaliseAccountReferences(next);
}

Result<LedgerPtr> restoreBackupText(const LedgerPtr& current, std::string_view text, ports::RandomSource& random) {
    auto parsed = json::parse(text);
    // The message is the fixed prefix followed by the parser's own reason.
    if (!parsed) return Result<LedgerPtr>::failure(std::string(kUnreadableBackup) + parsed.error);
    return restoreBackup(current, *parsed.value, random);
}

}  // namespace oxbel::owner
