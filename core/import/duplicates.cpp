#include "core/import/duplicates.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/import/key_counts.hpp"
#include "core/pairing/duplicate_key.hpp"

namespace oxbel::import {

namespace {

std::string_view fitIdOf(const ledger::Transaction& tx) { return tx.data["fitId"].asString(); }

// A bank's transaction id is unique within its account only.
std::string accountFitId(const ledger::Transaction& tx) {
    std::string key(tx.account);
    key += '\0';
    key += fitIdOf(tx);
    return key;
}

}  // namespace

FreshRows withoutDuplicates(const std::vector<ledger::TxPtr>& existing,
                            std::vector<ledger::TxPtr> imported) {
    // A key holds its row's account and date, so only ledger rows sharing both with some row of
    // the file can match by key; the rest are passed over without building their key.
    std::unordered_set<std::string_view> accounts, dates;
    bool fileHasFitIds = false, fileHasPlainRows = false;
    for (const ledger::TxPtr& tx : imported) {
        accounts.insert(tx->account);
        dates.insert(tx->date);
        (fitIdOf(*tx).empty() ? fileHasPlainRows : fileHasFitIds) = true;
    }
    // The ledger's keys, apart for rows with and without a fitId (those only when the file has
    // rows without one to match them), and the days of those keys: a row of the file on any other
    // day is matched by fitId only.
    KeyCounts plain, fitted;
    // The ledger's rows by account and fitId (null once matched), and the file's fitIds seen.
    std::unordered_map<std::string, const ledger::Transaction*> fitIds;
    std::unordered_set<std::string_view> heldDates;
    for (const ledger::TxPtr& tx : existing) {
        if (!accounts.count(tx->account)) continue;
        const bool hasFitId = !fitIdOf(*tx).empty();
        if (hasFitId && fileHasFitIds) fitIds.emplace(accountFitId(*tx), tx.get());
        if (!dates.count(tx->date) || (hasFitId && !fileHasPlainRows)) continue;
        ++(hasFitId ? fitted : plain)[pairing::duplicateKey(*tx)];
        heldDates.insert(tx->date);
    }
    FreshRows fresh;
    if (heldDates.empty() && !fileHasFitIds) {
        fresh.rows = std::move(imported);
        return fresh;
    }
    fresh.rows.reserve(imported.size());
    for (ledger::TxPtr& tx : imported) {
        const bool hasFitId = !fitIdOf(*tx).empty();
        bool duplicate = false;
        if (hasFitId) {
            // A fitId seen before is a duplicate; a new one is remembered for the file's later
            // rows. The ledger row it matches is no longer there for a row without one to match.
            auto [seen, isNew] = fitIds.try_emplace(accountFitId(*tx), nullptr);
            if (!isNew && seen->second && !fitted.empty() && heldDates.count(seen->second->date))
                takeCopy(pairing::duplicateKey(*seen->second), {&fitted});
            duplicate = !isNew;
            if (duplicate) seen->second = nullptr;
        }
        if (!duplicate && heldDates.count(tx->date))
            duplicate = takeCopy(pairing::duplicateKey(*tx),
                                 hasFitId ? std::initializer_list<KeyCounts*>{&plain}
                                          : std::initializer_list<KeyCounts*>{&plain, &fitted});
        if (duplicate) {
            ++fresh.duplicates;
            continue;
        }
        fresh.rows.push_back(std::move(tx));
    }
    return fresh;
}

}  // namespace oxbel::import
