#pragma once
// Reading QIF statement files (bank, credit-card and cash sections) into rows to import.
//
// Invariants:
// - A QIF file is lines; a line's first character says what it holds. "!Type:Bank", "!Type:CCard"
//   and "!Type:Cash" open sections of transactions; records in any other section (categories,
//   classes, investments, memorised payees) are passed over. An "!Account" block (N name, T type,
//   ending "^") names the account the following sections belong to.
// - In a transaction record: D date, T amount (U, its longer copy, when there is no T), P payee,
//   M memo, N number; "^" ends the record. Other lines (splits, category, cleared mark, address)
//   are passed over. The description is the payee, or the memo when there is no payee.
// - Dates are Australian, day first: D15/07'24, D15/07/2024, D 1/ 7'24, D15-07-2024; blanks inside
//   are ignored and the apostrophe is a separator; two-digit years are 2000 plus the year. Dates
//   are read by the statement date reader, so its rules (no impossible day, month-first only when
//   nothing else can be meant) hold here too. Amounts are read by the statement amount reader
//   (thousands commas, minus for money out; a card's purchases are negative too).
// - A record without a readable date or amount is skipped with its line (the file's line where
//   the record starts) and reason, its cells the record's lines; the rest still import.
// - A file with no transaction at all, one whose last record is cut off before its "^", or one
//   holding transactions of more than one "!Account" is refused whole with a message.
// - A file that is not valid UTF-8 is read as Windows-1252.

#include <string_view>

#include "core/base/result.hpp"
#include "core/categorise/decisions.hpp"
#include "core/import/row_reader.hpp"
#include "core/import/statement_format.hpp"

namespace oxbel::import {

inline constexpr std::string_view kNotQif = "This file is not a QIF statement.";
inline constexpr std::string_view kQifNoTransactions =
    "This QIF file holds no bank, card or cash transactions, so there is nothing to import.";
inline constexpr std::string_view kQifSeveralAccounts =
    "This QIF file holds transactions of more than one account. Export each account on its own and "
    "import them one at a time.";
inline constexpr std::string_view kQifTruncated =
    "This QIF file ends part-way through a transaction, so nothing was imported from it. Export it "
    "again.";

// The statement in a QIF file's bytes, its rows going to `target`; or why none can be read. The
// account's name and type are the "!Account" block's (type: its T, else the section's type).
Result<ReadStatement> readQifStatement(std::string_view bytes, const Target& target,
                                       const categorise::MerchantDecisions& decisions);

}  // namespace oxbel::import
