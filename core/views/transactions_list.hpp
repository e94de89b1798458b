#pragma once
// The transactions screen's list: filters, totals and the page of rows the page draws.
//
// Invariants:
// - Rows are newest first; equal dates keep the most recently created first (the creation time
//   in an id's first 11 characters, base 36; an id that does not read counts as 0), and rows
//   created together (one import's, which share a creation time) keep their order in the ledger,
//   which is the file's: a day's rows never shuffle between two drawings.
// - Filters apply in one fixed order; a stored account, category or profile filter that names
//   nothing in its list is reset to empty, and the reset values are answered so the page writes
//   them back to its view state.
// - An empty list says why when it can: a chosen financial year with no rows at all, in a ledger
//   that has some, is named and "All time" offered, so rows of other years are one press away.
// - Totals cover every listed row, not only the page: In and Out leave transfers out and are
//   summed in whole cents. The page gets at most `limit` rows, so a ledger of any size costs the
//   page the same to draw.
// - The list's walk of every row also counts the rows waiting for a category, so the whole screen
//   reads each row once per request.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct ListFilters {
    std::string search;
    std::string fy;  // a financial year's start year, "" for all time
    std::string month;
    std::string account;
    std::string category;
    std::string profile;
    std::string type;
    std::string reviewPeriod;  // receipt review: a period key, "" when off
};

struct ListRequest {
    ListFilters filters;
    std::string today;
    std::string dateFormat;
    std::size_t offset = 0;
    std::size_t limit = 100;
};

// The screen's view model as JSON (see ui/src/viewmodels.ts, `TransactionsView`).
json::Value transactionsView(const ledger::LedgerData& ledger, const ListRequest& request);

// The screen's state kept outside the ledger: the filter panel, undo and redo.
struct ScreenState {
    bool filtersOpen = false;
    bool canUndo = false;
    bool canRedo = false;
};

// The whole screen (see ui/src/viewmodels.ts, `TransactionsView`): the list of `request`, the
// categorising banner, the date format and `state`.
json::Value transactionsScreen(const ledger::LedgerData& ledger, const ListRequest& request, const ScreenState& state);

// The date format's id and its tooltip (`DateFormatView`).
json::Value dateFormatJson(std::string_view id);

// The categorising banner over every transaction: {merchants: "3 merchants", rows: "(5
// transactions)"}, or null when nothing waits for a category.
json::Value categorisingBanner(const ledger::LedgerData& ledger);

// One row as the list draws it (`TxRowView` less its month): date, description, tags, account badge,
// category and profile pills, amount. The receipts screen draws its rows from it too.
json::Value transactionRow(const ledger::LedgerData& ledger, const ledger::Transaction& tx, std::string_view format);

// The filters a window starts with: the current financial year, nothing else.
ListFilters defaultFilters(std::string_view today);

// The listed rows in order (the list the view model pages through).
std::vector<ledger::TxPtr> listedRows(const ledger::LedgerData& ledger, const ListFilters& filters,
                                      std::string_view today);

// The filters with stale account, category and profile values reset.
ListFilters validFilters(const ledger::LedgerData& ledger, ListFilters filters);

}  // namespace oxbel::views
