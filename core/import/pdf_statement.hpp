#pragma once
// A bank or card statement printed as PDF, read from its positioned text: lines are rebuilt from
// the text runs, a column header is found when the statement prints one, money is taken from the
// end of each line, years are worked out for dates printed without one, and each amount's
// direction comes from the running balance, the printed columns or signs, or, last, its words.
// No PDF library is seen here: the host turns a file into text runs (host/pdf_text.hpp).
//
// Invariants:
// - Text runs are in PDF units with y growing upwards; a run without a height has height 8.
// - Everything is a pure function of the runs and `today`; no per-bank template.
// - A row always has a real date and an amount of at least a cent and at most the largest
//   recordable amount. A line that cannot meet that (no money, a zero amount, a date completed
//   with a guessed year that does not exist, an amount too large) is counted as skipped with its
//   line and reason, never stored half-read.
// - `guessed` counts exactly the rows whose direction came from their words.
// - A statement read back whole (rows in statement order) keeps the opening and closing balances
//   it printed, so the dialog can say whether the rows add up.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/dates.hpp"
#include "core/import/row_reader.hpp"

namespace oxbel::import {

inline constexpr std::string_view kPdfNoText =
    "This PDF has no text in it, only pictures of the pages, so it was probably scanned. Download the "
    "statement from your internet banking instead.";
inline constexpr std::string_view kPdfLocked =
    "This PDF is password-protected. Open it, save a copy without the password, and import that.";
inline constexpr std::string_view kPdfNoRows =
    "No transactions could be read from this PDF. If it is a statement, try the CSV from your internet "
    "banking instead.";

struct TextRun {
    std::string text;
    double x = 0;  // the run's origin, PDF units, y up
    double y = 0;
    double w = 0;  // width; 0 when unknown
    double h = 0;  // height (the font size); 0 when unknown
};

struct Cell {
    double x = 0;
    double w = 0;
    std::string text;
};

struct Line {
    double y = 0;  // of the run that started it
    int page = 1;  // 1-based
    std::vector<Cell> cells;  // in x order, none empty
    std::string text;         // the cells' texts joined by blanks
};

// One page's lines, top to bottom.
std::vector<Line> linesFromItems(std::span<const TextRun> runs, int page);

struct MoneyValue {
    std::int64_t cents = 0;  // at least 0; saturates far above any recordable amount
    int sign = 0;            // -1, 0 when not stated, +1
};

// The text as one money value with exactly two decimals ("1,234.56 DR", "(12.00)", "$5.00 CR"),
// or none.
std::optional<MoneyValue> readMoney(std::string_view text);

struct LeadingDate {
    int day = 0;
    int month = 0;
    std::optional<int> year;
    std::string_view rest;  // the text after the date and its blanks
};

// The date the text begins with (2025-03-12, 12/03/2025, 12 Mar 2025, Mar 12), or none.
std::optional<LeadingDate> leadingDate(std::string_view text);

// The year of a day and month printed without one, from the statement's period (or its most
// common year) in `statementText`, else today's year, never after `today`.
std::function<int(int month, int day)> yearFor(std::string_view statementText, const dates::CivilDate& today);

struct PdfRow {
    std::string date;  // YYYY-MM-DD
    std::string description;
    std::int64_t cents = 0;  // above 0
    bool moneyIn = false;
    std::size_t line = 0;  // where it starts, 1-based among the statement's lines
};

// Opening and closing balances printed on the statement, and what the rows read change the
// balance by (in the balance's own sense, so a card's purchases raise it).
struct BalanceCheck {
    std::int64_t opening = 0;
    std::int64_t closing = 0;
    std::int64_t rowsChange = 0;

    bool addsUp() const { return closing - opening == rowsChange; }
};

struct PdfStatement {
    std::vector<PdfRow> rows;  // statement order
    std::vector<SkippedRow> skipped;  // `line` is 1-based among the statement's lines
    std::size_t guessed = 0;
    std::optional<BalanceCheck> balances;
};

PdfStatement parseStatement(std::span<const Line> lines, const dates::CivilDate& today);

// The statement's rows ready to preview into `target`: money out an expense, money in typed by
// the incoming-type rule; a row past the limits every statement row keeps (a description longer
// than any bank sends) is skipped with its line.
StatementRows pdfStatementRows(const PdfStatement& statement, const Target& target,
                               const categorise::MerchantDecisions& decisions);

}  // namespace oxbel::import
