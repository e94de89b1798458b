/*
 * Builds the duplicate key as the JSON text of an array of the row's account, direction, date,
 * amount in cents and normalised description.
 */
#include "core/pairing/duplicate_key.hpp"

#include "core/json/value.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::pairing {

std::string duplicateKey(const ledger::Transaction& tx) {
    json::Value direction;
    if (ledger::isMoneyIn(tx)) direction = "in";
    // If both tests held, "out" would win. With neither, the direction stays null.
    if (ledger::isMoneyOut(tx)) direction = "out";
    return json::stringify(json::Value(json::Array{
        tx.account, direction, tx.date, money::mathRound(tx.amount * 100),
        text::lower(text::trim(tx.description))}));
}

}  // namespace oxbel::pairing
