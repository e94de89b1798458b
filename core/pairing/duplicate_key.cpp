#include "core/pairing/duplicate_key.hpp"

#include "core/json/value.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::pairing {

std::string duplicateKey(const ledger::Transaction& tx) {
    // Written directly as JSON.stringify writes the array; imports build one key per row.
    std::string key = "[";
    json::appendQuoted(key, tx.account);
    key += ',';
    switch (ledger::direction(tx)) {
        case ledger::Direction::In: key += "\"in\""; break;
        case ledger::Direction::Out: key += "\"out\""; break;
        case ledger::Direction::None: key += "null"; break;
    }
    key += ',';
    json::appendQuoted(key, tx.date);
    key += ',';
    json::appendNumber(key, money::mathRound(tx.amount * 100));
    key += ',';
    json::appendQuoted(key, text::lower(text::trim(tx.description)));
    key += ']';
    return key;
}

}  // namespace oxbel::pairing
