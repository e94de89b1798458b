#pragma once
// Turning a statement's data rows into rows ready to import.
//
// Invariants:
// - An imported row always has a real date and an amount above zero and at most the largest
//   recordable amount, rounded to cents; its type gives the direction. A row that cannot meet
//   that is skipped with its line and reason and never imported half-read.
// - The description is the cell as the bank wrote it, trimmed, with the formula guard of our own
//   exports taken off, so a file we wrote reads back as it was. One longer than any bank sends
//   (kMaxDescriptionCharacters) marks a damaged or hostile file: its row is skipped, since every
//   later load of the ledger would carry it.
// - Money in without a type of its own is typed by the incoming-type rule (refunds and known
//   shops are received, the rest income).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/categorise/decisions.hpp"
#include "core/csv/reader.hpp"
#include "core/import/detection.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::import {

inline constexpr std::string_view kUnreadableDate = "unreadable date";
inline constexpr std::string_view kUnreadableAmount = "unreadable amount";
inline constexpr std::size_t kMaxDescriptionCharacters = 1000;
inline constexpr std::string_view kDescriptionTooLong = "description longer than 1,000 characters";

struct SkippedRow {
    std::size_t line = 0;     // 1-based among the data rows
    std::string_view reason;  // kUnreadableDate, kUnreadableAmount or kDescriptionTooLong
    csv::Row cells;
};

struct StatementRows {
    std::vector<ledger::TxPtr> rows;  // without ids yet
    std::vector<SkippedRow> skipped;
};

// Where the rows go.
struct Target {
    std::string account;  // an account id
    std::string profile = "Personal";
};

// A row to import: the type's default category, filed "auto", not deductible, no notes or
// receipt. `amount` is positive and in cents already. A bank's id of the transaction, when the
// file gives one, is kept as `fitId` (see duplicates.hpp).
ledger::TxPtr importedRow(std::string_view date, std::string_view description, double amount,
                          std::string_view type, const Target& target, std::string_view fitId = {});

// A row read from a statement whose amounts carry their sign, or why it is skipped.
struct SignedRow {
    ledger::TxPtr row;        // null when skipped
    std::string_view reason;  // why it is skipped; "" when read
};

// The row of a statement's date (none when unreadable), description (trimmed) and signed amount
// as written (none when unreadable): money out is an expense, money in typed by the incoming-type
// rule; the same limits as every row of a statement apply.
SignedRow signedRow(const std::optional<std::string>& date, std::string_view description,
                    std::optional<double> amount, const Target& target,
                    const categorise::MerchantDecisions& decisions, std::string_view fitId = {});

StatementRows readStatementRows(std::span<const csv::Row> data, const ColumnMap& columns,
                                const Target& target,
                                const categorise::MerchantDecisions& decisions);

}  // namespace oxbel::import
