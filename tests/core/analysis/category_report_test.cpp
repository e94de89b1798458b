/*
 * Checks how buildCategoryReport splits ledger rows into per-category sections plus a separate
 * moved list, how buildCategoryGrid lays a finished report out as category-by-account cells, and
 * how filterForReport applies optional filters. Rows come from txLines, which reads each string as
 * id, date, type, amount, account and optional JSON extras, with - for no account. Amounts are
 * compared in whole cents, so 20.10 appears as 2010. The grid is always built from a report, so
 * its row and column order follows the report's.
 */
#include "core/analysis/category_report.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::analysis {
namespace {

using testing::txLines;

// Collects section categories in report order, so a whole ordering can be compared in one
// assertion.
std::vector<std::string> sectionNames(const CategoryReport& report) {
    std::vector<std::string> names;
    for (const ReportSection& s : report.sections) names.push_back(s.category);
    return names;
}

TEST(CategoryReport, TransfersGoToMovedAndNowhereElse) {
    const auto rows = txLines({
        "o 2024-07-03 sent 400 Everyday {\"category\":\"Transfer\",\"transferPairId\":\"tp_o_n\"}",
        "n 2024-07-03 received 400 Saver {\"category\":\"Transfer\",\"transferPairId\":\"tp_o_n\"}",
        "t 2024-07-02 transfer 50 Everyday {\"category\":\"Transfer\"}",
        "x 2024-07-05 expense 20.10 Everyday {\"category\":\"Groceries\"}",
        "i 2024-07-01 income 100 Everyday {\"category\":\"Salary\"}",
    });
    const CategoryReport report = buildCategoryReport(rows);
    // Both legs of the paired transfer and the plain transfer row land in moved. t, dated 2 July,
    // sorts ahead of n and o, dated 3 July, and n comes ahead of o by id.
    ASSERT_EQ(report.moved.size(), 3u);
    EXPECT_EQ(report.moved[0]->id, "t");  // by date, then id
    EXPECT_EQ(report.moved[1]->id, "n");
    EXPECT_EQ(sectionNames(report), (std::vector<std::string>{"Groceries", "Salary"}));
    // Only the income and the expense count toward totals: 100 in is 10000 cents, 20.10 out is
    // 2010, and count is those two rows.
    EXPECT_EQ(report.totals.in, 10000);
    EXPECT_EQ(report.totals.out, 2010);
    EXPECT_EQ(report.totals.count, 2u);
    EXPECT_EQ(report.spent, 2010);
    // Saver appears only on a transfer leg, so moved rows contribute no account names.
    EXPECT_EQ(report.accounts, std::vector<std::string>{"Everyday"});
}

TEST(CategoryReport, MissingCategoryAndAccountHaveTheirOwnNames) {
    const auto rows = txLines({"x 2024-07-05 expense 9.99 -"});
    const CategoryReport report = buildCategoryReport(rows);
    ASSERT_EQ(report.sections.size(), 1u);
    EXPECT_EQ(report.sections[0].category, "Uncategorised");
    ASSERT_EQ(report.sections[0].accounts.size(), 1u);
    EXPECT_EQ(report.sections[0].accounts[0].name, "No account");
    // 9.99 becomes 999 cents in the out column of the fallback account.
    EXPECT_EQ(report.sections[0].accounts[0].flow.out, 999);
}

TEST(CategoryReport, PreferredOrderFirstThenLocaleOrder) {
    const auto rows = txLines({
        "a 2024-07-05 expense 1 Zed {\"category\":\"Travel\"}",
        "b 2024-07-05 expense 1 bank {\"category\":\"Groceries\"}",
        "c 2024-07-05 expense 1 Card {\"category\":\"Fuel\"}",
    });
    // Rent is preferred but has no rows, so it gets no section. Groceries leads and the rest
    // follow locale order. Accounts likewise put Zed first, then bank before Card, which shows the
    // locale order ignores case.
    const std::vector<std::string> categories{"Groceries", "Rent"}, accounts{"Zed"};
    const CategoryReport report = buildCategoryReport(rows, categories, accounts);
    EXPECT_EQ(sectionNames(report), (std::vector<std::string>{"Groceries", "Fuel", "Travel"}));
    EXPECT_EQ(report.accounts, (std::vector<std::string>{"Zed", "bank", "Card"}));
}

TEST(CategoryReport, SectionRowsByDateThenIdAndCentsAddExactly) {
    const auto rows = txLines({
        "b 2024-07-05 expense 0.1 A {\"category\":\"Food\"}",
        "a 2024-07-05 expense 0.2 A {\"category\":\"Food\"}",
        "c 2024-07-01 income 0.3 A {\"category\":\"Food\"}",
    });
    const CategoryReport report = buildCategoryReport(rows);
    const ReportSection& food = report.sections.at(0);
    ASSERT_EQ(food.rows.size(), 3u);
    // Rows sort by date first, so c on 1 July leads; a and b share a date and fall back to id
    // order.
    EXPECT_EQ(food.rows[0]->id, "c");
    EXPECT_EQ(food.rows[1]->id, "a");
    // 0.1 and 0.2 add to exactly 30 cents, and the 0.3 income cancels them, so net is zero; summed
    // as doubles, 0.1 + 0.2 would not equal 0.3.
    EXPECT_EQ(food.flow.out, 30);
    EXPECT_EQ(food.flow.net(), 0);
}

TEST(CategoryReport, RowsAreTheCallersOwnNotCopies) {
    const auto rows = txLines({
        "b 2024-07-05 expense 1 A {\"category\":\"Food\"}",
        "t 2024-07-02 transfer 50 A {\"category\":\"Transfer\"}",
    });
    const CategoryReport report = buildCategoryReport(rows);
    ASSERT_EQ(report.sections.at(0).rows.size(), 1u);
    ASSERT_EQ(report.moved.size(), 1u);
    // Report rows are raw pointers to the caller's transactions, so they are compared here by
    // address.
    EXPECT_EQ(report.sections[0].rows[0], rows[0].get());
    EXPECT_EQ(report.moved[0], rows[1].get());
    for (const ledger::TxPtr& tx : rows) EXPECT_EQ(tx.use_count(), 1);  // no owner added
}

TEST(CategoryGrid, AnUntouchedAccountIsAnEmptyCellCountedAsZero) {
    const auto rows = txLines({
        "a 2024-07-05 expense 10 Card {\"category\":\"Fuel\"}",
        "b 2024-07-05 income 100 Bank {\"category\":\"Salary\"}",
        "c 2024-07-06 expense 5 Bank {\"category\":\"Fuel\"}",
    });
    const CategoryGrid grid = buildCategoryGrid(buildCategoryReport(rows));
    // Accounts run in locale order, and categories do too, so Fuel precedes Salary.
    ASSERT_EQ(grid.accounts, (std::vector<std::string>{"Bank", "Card"}));
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.rows[0].category, "Fuel");
    // Cells hold net cents per account, with spending negative: Bank spent 5 and Card 10 on Fuel.
    EXPECT_EQ(grid.rows[0].cells, (std::vector<std::optional<std::int64_t>>{-500, -1000}));
    // Card never touched Salary, so its cell is empty rather than zero, yet it adds 0 to the
    // totals.
    EXPECT_EQ(grid.rows[1].cells, (std::vector<std::optional<std::int64_t>>{10000, std::nullopt}));
    // Bank nets 10000 − 500 = 9500 and Card −1000; the grand total is their sum, 8500.
    EXPECT_EQ(grid.accountTotals, (std::vector<std::int64_t>{9500, -1000}));
    EXPECT_EQ(grid.total, 8500);
}

TEST(FilterForReport, EachGivenFilterMustPass) {
    const auto rows = txLines({
        "early 2024-06-30 expense 1 A",
        "plain 2024-07-01 expense 1 A",
        "biz 2024-07-02 expense 1 A {\"profile\":\"Business\",\"category\":\"Fuel\"}",
        "sent 2024-07-03 transfer 1 - {\"fromAccount\":\"B\",\"toAccount\":\"A\"}",
        "save 2024-07-04 save 1 C {\"toAccount\":\"A\"}",
        "late 2024-07-31 expense 1 A",
    });
    // The filter fields are, in order, from date, to date, profile, account and category list; an
    // empty field applies no test.
    struct Case { const char* name; ReportFilter filter; std::vector<std::string> ids; };
    // Each case keeps rows in input order. Rows without a profile pass as Personal, so only biz
    // drops. For account A, the transfer whose toAccount is A passes, while the save whose own
    // account is C fails despite its toAccount.
    const Case cases[] = {
        {"dates inclusive", {"2024-07-01", "2024-07-04", {}, {}, {}}, {"plain", "biz", "sent", "save"}},
        {"profile defaults to Personal", {{}, {}, "Personal", {}, {}}, {"early", "plain", "sent", "save", "late"}},
        {"account: a save's toAccount is not the account", {{}, {}, {}, "A", {}}, {"early", "plain", "biz", "sent", "late"}},
        {"categories, Uncategorised by name", {{}, {}, {}, {}, {"Fuel"}}, {"biz"}},
        {"no filter", {}, {"early", "plain", "biz", "sent", "save", "late"}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case name.
        SCOPED_TRACE(c.name);
        std::vector<std::string> ids;
        for (const ledger::TxPtr& tx : filterForReport(rows, c.filter)) ids.emplace_back(tx->id);
        EXPECT_EQ(ids, c.ids);
    }
    // Uncategorised is matched by name and picks the five rows that have no category, which is all
    // but biz.
    EXPECT_EQ(filterForReport(rows, {{}, {}, {}, {}, {"Uncategorised"}}).size(), 5u);
}

}  // namespace
}  // namespace oxbel::analysis
