#pragma once
// The category report: a span of transactions by category and by account, the figures behind the
// by-category and category-by-account exports and the year in review.
//
// Invariants:
// - Only counted rows are in sections and totals; paired transfer legs and type-transfer rows go
//   to `moved`, listed apart so an export still shows every row it was given.
// - Sums are whole cents (absolute amounts, added by direction); a row of a type without a
//   direction is counted but adds to neither in nor out.
// - A missing category is "Uncategorised", a missing account "No account".
// - Report order: the names of the preferred order that occur, in that order, then the rest in
//   locale order. Sections follow it for categories, `accounts` for accounts; a section lists only
//   the accounts that occur in it.
// - `rows` and `moved` point at the transactions the report was built from, in place (a report
//   of 100,000 rows copies no row and touches no row's count of owners): the report is read
//   while those transactions live.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::analysis {

// In and out in cents.
struct Flow {
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::size_t count = 0;
    std::int64_t net() const { return in - out; }
};

struct AccountFlow {
    std::string name;
    Flow flow;
};

// One of the transactions a report was built from.
using ReportRow = const ledger::Transaction*;

struct ReportSection {
    std::string category;
    std::vector<ReportRow> rows;  // by date, then id
    Flow flow;
    std::vector<AccountFlow> accounts;
};

struct CategoryReport {
    std::vector<ReportSection> sections;
    std::vector<std::string> accounts;
    Flow totals;
    std::int64_t spent = 0;            // cents of spending among the counted rows
    std::vector<ReportRow> moved;      // by date, then id
};

CategoryReport buildCategoryReport(std::span<const ledger::TxPtr> transactions,
                                   std::span<const std::string> categoryOrder = {},
                                   std::span<const std::string> accountOrder = {});
// A report over a temporary list would point at rows gone by the time it is read.
CategoryReport buildCategoryReport(std::vector<ledger::TxPtr>&& transactions, std::span<const std::string> categoryOrder = {},
                                   std::span<const std::string> accountOrder = {}) = delete;

struct GridRow {
    std::string category;
    std::vector<std::optional<std::int64_t>> cells;  // per account: net cents, none when untouched
    std::int64_t total = 0;
};

struct CategoryGrid {
    std::vector<std::string> accounts;
    std::vector<GridRow> rows;
    std::vector<std::int64_t> accountTotals;
    std::int64_t total = 0;
};

CategoryGrid buildCategoryGrid(const CategoryReport& report);

// +1 for money in, -1 for money out, 0 for a type without a direction.
int directionSign(const ledger::Transaction& tx);
// The amount in cents with the direction's sign.
std::int64_t signedCentsOf(const ledger::Transaction& tx);

// The row's category, "Uncategorised" when it has none; its account, "No account" when none.
std::string_view reportCategory(const ledger::Transaction& tx);
std::string_view reportAccount(const ledger::Transaction& tx);

// Which rows a report is about; every member left empty lets every row through.
struct ReportFilter {
    std::optional<std::string> from;  // YYYY-MM-DD
    std::optional<std::string> to;
    std::optional<std::string> profile;
    std::optional<std::string> account;
    std::vector<std::string> categories;  // empty: every category
};

std::vector<ledger::TxPtr> filterForReport(std::span<const ledger::TxPtr> transactions,
                                           const ReportFilter& filter);

}  // namespace oxbel::analysis
