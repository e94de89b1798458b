#pragma once
// A span told as a year: the category report with its grid, spending by category and account,
// the merchants paid most, month by month, and the highlights the year in review shows.
//
// Invariants:
// - Built on the category report, so the rows that do not count (transfers) are in no figure
//   here either; `moved` only says how many there were.
// - Ties go to what came first: the biggest purchase is the first of equal amounts met in section
//   and row order, the biggest day and the busiest month the earliest.
// - The month list is bounded (1,200 months), so a stray date in year 9999 cannot make it huge.
// - `today` is an argument; nothing here reads a clock.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/analysis/category_report.hpp"
#include "core/analysis/flow_summary.hpp"
#include "core/analysis/merchant_rankings.hpp"
#include "core/json/value.hpp"

namespace oxbel::analysis {

struct AccountSpend {
    std::string name;
    std::int64_t spent = 0;  // cents
    double share = 0;        // percent of the category, one decimal
};

struct CategorySpend {
    std::string category;
    std::int64_t spent = 0;
    std::size_t count = 0;
    double share = 0;  // percent of all spending, one decimal
    std::vector<AccountSpend> accounts;
};

struct MonthFigures {
    std::string month;  // YYYY-MM
    std::string label;  // March 2025
    Flow flow;
    std::int64_t spent = 0;
};

struct Purchase {
    std::string date;
    std::string description;
    std::string account;
    std::string category;
    std::int64_t amount = 0;
};

struct SpendDay {
    std::string date;
    std::int64_t spent = 0;
};

struct YearHighlights {
    std::optional<std::size_t> topCategory;   // index into `categories`
    std::optional<std::size_t> topMerchant;   // index into `merchants`
    std::optional<Purchase> biggestPurchase;
    std::optional<SpendDay> biggestDay;
    std::optional<std::size_t> busiestMonth;  // index into `months`
    std::size_t spendDays = 0;
};

struct YearSummary {
    std::string from;
    std::string to;
    FlowSummary flow;  // over every given row
    std::size_t moved = 0;
    CategoryReport report;
    CategoryGrid matrix;
    std::vector<CategorySpend> categories;
    std::vector<MerchantRank> merchants;
    std::vector<MonthFigures> months;
    YearHighlights highlights;
};

struct YearSummaryOptions {
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::vector<std::string> categoryOrder;
    std::vector<std::string> accountOrder;
    json::Value aliases;  // the settings' `merchants`
    std::size_t merchantLimit = 10;
};

inline constexpr int kMaxSummaryMonths = 1200;

YearSummary buildYearSummary(std::span<const ledger::TxPtr> transactions, const YearSummaryOptions& options);

struct YearOption {
    std::string id;    // "fy2024" or "y2025"
    std::string kind;  // "fy" or "year"
    std::string label;
    std::string from;
    std::string to;
    bool running = false;
};

struct YearOptions {
    std::vector<YearOption> financialYears;  // newest first
    std::vector<YearOption> calendarYears;   // newest first
    std::optional<YearOption> preferred;
};

YearOptions yearOptions(std::span<const ledger::TxPtr> transactions, std::string_view today);

}  // namespace oxbel::analysis
