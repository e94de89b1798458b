#include "core/import/duplicates.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/pairing/duplicate_key.hpp"

namespace oxbel::import {

FreshRows withoutDuplicates(const std::vector<ledger::TxPtr>& existing,
                            std::vector<ledger::TxPtr> imported) {
    // How many copies of each of the file's keys the ledger holds and the file may still skip.
    std::unordered_map<std::string, std::size_t> held;
    held.reserve(imported.size());
    std::vector<std::size_t*> copiesOf;
    copiesOf.reserve(imported.size());
    for (const ledger::TxPtr& tx : imported)
        copiesOf.push_back(&held.try_emplace(pairing::duplicateKey(*tx), 0).first->second);
    // A key holds its row's account and date, so only ledger rows sharing both with some row of
    // the file can match; the rest are passed over without building their key.
    std::unordered_set<std::string_view> accounts, dates;
    for (const ledger::TxPtr& tx : imported) {
        accounts.insert(tx->account);
        dates.insert(tx->date);
    }
    for (const ledger::TxPtr& tx : existing) {
        if (!accounts.count(tx->account) || !dates.count(tx->date)) continue;
        auto found = held.find(pairing::duplicateKey(*tx));
        if (found != held.end()) ++found->second;
    }
    FreshRows fresh;
    fresh.rows.reserve(imported.size());
    for (std::size_t i = 0; i < imported.size(); ++i) {
        std::size_t& copies = *copiesOf[i];
        if (copies > 0) {
            --copies;
            ++fresh.duplicates;
        } else {
            fresh.rows.push_back(std::move(imported[i]));
        }
    }
    return fresh;
}

}  // namespace oxbel::import
