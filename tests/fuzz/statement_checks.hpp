#pragma once
// What every statement reader's rows must keep, checked by the fuzz targets: every row to import
// has a real date and an amount above zero, at most the largest recordable amount, in whole cents,
// and a direction; and a statement previewed against a ledger that holds its fresh rows adds
// nothing.

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "core/dates/dates.hpp"
#include "core/import/statement_format.hpp"
#include "core/import/statement_import.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/defaults.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::fuzzing {

inline void require(bool holds) {
    if (!holds) std::abort();
}

// A ledger with the account "everyday", one learned merchant, and `rows`.
inline ledger::LedgerPtr ledgerHolding(std::vector<ledger::TxPtr> rows) {
    auto data = std::make_shared<ledger::LedgerData>();
    data->transactions = ledger::makeCollection(std::move(rows));
    data->accounts = ledger::makeCollection<ledger::Account>(
        {ledger::makeAccount(json::Value(json::Object{{"id", "everyday"}, {"name", "Everyday"}, {"type", "bank"}}))});
    json::Value taught(json::Object{
        {"coles", json::Value(json::Object{{"category", "Groceries"}, {"name", nullptr}, {"by", "user"}})}});
    data->settings = json::withMember(ledger::defaultSettings(), "merchantCategories", taught);
    return data;
}

inline void checkRow(const ledger::Transaction& tx) {
    require(dates::readRealDate(tx.date).has_value());
    require(tx.amount > 0 && money::isRecordableAmount(tx.amount) && money::isWholeCents(tx.amount));
    require(ledger::direction(tx) != ledger::Direction::None);
}

// Rows already read: every one is fresh, a duplicate within the file or unreadable, and the same
// rows against a ledger holding the fresh ones are all duplicates.
inline void checkReadRows(const import::StatementRows& read) {
    for (const auto& tx : read.rows) checkRow(*tx);
    for (const auto& skipped : read.skipped) require(!skipped.reason.empty());
    const auto first = import::previewRows(read, *ledgerHolding({}));
    require(first.fresh.size() + first.duplicates == read.rows.size());
    require(first.unreadable == read.skipped.size());
    const auto again = import::previewRows(read, *ledgerHolding(first.fresh));
    require(again.fresh.empty() && again.duplicates == read.rows.size());
}

// A statement file read by one of the readers: its rows keep their promises, or it was refused with
// one of the reader's own messages.
inline void checkStatement(const Result<import::ReadStatement>& read,
                           std::initializer_list<std::string_view> refusals) {
    if (read.ok()) checkReadRows(read->rows);
    else require(std::find(refusals.begin(), refusals.end(), read.error()) != refusals.end());
}

// The merchant decisions of ledgerHolding's ledger.
inline const categorise::MerchantDecisions& taughtDecisions() {
    static const categorise::MerchantDecisions decisions(ledgerHolding({})->settings["merchantCategories"]);
    return decisions;
}

}  // namespace oxbel::fuzzing
