#include "core/pairing/duplicate_key.hpp"

#include "core/json/value.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::pairing {

namespace {

json::Value directionValue(const ledger::Transaction& tx) {
    switch (ledger::direction(tx)) {
        case ledger::Direction::In: return json::Value("in");
        case ledger::Direction::Out: return json::Value("out");
        case ledger::Direction::None: break;
    }
    return json::Value();
}

}  // namespace

std::string duplicateKey(const ledger::Transaction& tx) {
    return json::stringify(json::Value(json::Array{
        json::Value(tx.account),
        directionValue(tx),
        json::Value(tx.date),
        json::Value(money::mathRound(tx.amount * 100)),
        json::Value(text::lower(text::trim(tx.description))),
    }));
}

}  // namespace oxbel::pairing
