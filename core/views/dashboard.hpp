#pragma once
// The Overview dashboard as plain data: every figure derived from the ledger on the spot, every
// text already formatted, sums also given in whole cents.
//
// Invariants:
// - Nothing here is stored; the only inputs besides the ledger are today, the user's date
//   format, the profile tree's window and the rows' saved card orders (device preferences).
// - "This month" is the calendar month of today; the monthly chart is today's financial year.
// - A row's cards come in the user's saved order, with new cards appended (see widget_order).

#include <string>
#include <vector>

#include "core/views/dashboard_accounts.hpp"
#include "core/views/dashboard_categories.hpp"
#include "core/views/dashboard_flow.hpp"
#include "core/views/dashboard_goals.hpp"
#include "core/views/dashboard_metrics.hpp"
#include "core/views/dashboard_monthly.hpp"
#include "core/views/dashboard_profiles.hpp"
#include "core/views/dashboard_recent.hpp"
#include "core/views/profile_tree.hpp"
#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct DashboardRequest {
    std::string today;       // YYYY-MM-DD, the local day
    std::string dateFormat;  // "iso", "dmy", "mdy" or "slash"
    std::string mapPeriod;   // the profile tree's window: "month", "fy" or "all"
    json::Value savedOrders; // row name ("metrics", "profiles", …) → saved array of card keys
};

struct WidgetRow {
    std::string name;   // tour target, style class and key of the saved order
    std::string title;  // "" for none
    std::vector<std::string> order;
};

struct DashboardView {
    std::string month;  // "March 2025"
    FlowBar flow;
    std::vector<Metric> metrics;
    std::vector<ProfileCard> profiles;
    ProfileTree profileTree;
    CategoryBreakdown categories;
    GoalCard goal;
    std::vector<MonthFlows> monthly;
    std::vector<AxisTick> monthlyTicks;
    AccountRows accounts;
    std::vector<RecentRow> recent;  // empty: "No transactions yet."
    std::vector<WidgetRow> rows;    // only the rows that are shown
};

Result<DashboardView> dashboardView(const ledger::LedgerData& ledger, const DashboardRequest& request);

// The view model as the page reads it (ui/src/viewmodels.ts, `DashboardView`).
json::Value dashboardJson(const DashboardView& view);

}  // namespace oxbel::views
