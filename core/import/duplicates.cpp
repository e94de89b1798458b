#include "core/import/duplicates.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/pairing/duplicate_key.hpp"

namespace oxbel::import {

FreshRows withoutDuplicates(const std::vector<ledger::TxPtr>& existing,
                            std::vector<ledger::TxPtr> imported) {
    // A key holds its row's account and date, so only ledger rows sharing both with some row of
    // the file can match; the rest are passed over without building their key.
    std::unordered_set<std::string_view> accounts, dates;
    for (const ledger::TxPtr& tx : imported) {
        accounts.insert(tx->account);
        dates.insert(tx->date);
    }
    // How many copies of each key the ledger holds and the file may still skip, and the days of
    // those keys: a row of the file on any other day is fresh without building its key.
    std::unordered_map<std::string, std::size_t> held;
    std::unordered_set<std::string_view> heldDates;
    for (const ledger::TxPtr& tx : existing) {
        if (!accounts.count(tx->account) || !dates.count(tx->date)) continue;
        ++held[pairing::duplicateKey(*tx)];
        heldDates.insert(tx->date);
    }
    FreshRows fresh;
    if (held.empty()) {
        fresh.rows = std::move(imported);
        return fresh;
    }
    fresh.rows.reserve(imported.size());
    for (ledger::TxPtr& tx : imported) {
        if (heldDates.count(tx->date)) {
            auto copies = held.find(pairing::duplicateKey(*tx));
            if (copies != held.end() && copies->second > 0) {
                --copies->second;
                ++fresh.duplicates;
                continue;
            }
        }
        fresh.rows.push_back(std::move(tx));
    }
    return fresh;
}

}  // namespace oxbel::import
