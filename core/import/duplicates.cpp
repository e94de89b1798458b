#include "core/import/duplicates.hpp"

#include <string>
#include <unordered_map>

#include "core/pairing/duplicate_key.hpp"

namespace oxbel::import {

FreshRows withoutDuplicates(const std::vector<ledger::TxPtr>& existing,
                            std::vector<ledger::TxPtr> imported) {
    // How many copies of each of the file's keys the ledger holds already.
    std::unordered_map<std::string, std::size_t> held;
    std::vector<std::string> keys;
    keys.reserve(imported.size());
    for (const ledger::TxPtr& tx : imported) {
        keys.push_back(pairing::duplicateKey(*tx));
        held.emplace(keys.back(), 0);
    }
    for (const ledger::TxPtr& tx : existing) {
        auto found = held.find(pairing::duplicateKey(*tx));
        if (found != held.end()) ++found->second;
    }
    FreshRows fresh;
    for (std::size_t i = 0; i < imported.size(); ++i) {
        std::size_t& copies = held[keys[i]];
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
