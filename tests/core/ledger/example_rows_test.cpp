/*
 * Tests the demo rows. exampleRows builds twenty transactions, tour-01 to tour-20, dated back from
 * a given local day and filed under the ledger's first two accounts and profiles. withExampleRows
 * puts them in front of the ledger's own rows, skipping ids already present. withoutExampleRows
 * strips every tour- row and tour- tombstone again. Repeating either call on its own result
 * returns the same pointer.
 */
#include "core/ledger/example_rows.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::ledger {
namespace {

using testing::ledgerFrom;

// Throws when the id is absent, so a missing row fails the test instead of returning a reference
// to nothing.
const Transaction& rowOf(const std::vector<TxPtr>& rows, std::string_view id) {
    for (const TxPtr& tx : rows)
        if (tx->id == id) return *tx;
    throw std::runtime_error("no row " + std::string(id));
}

TEST(ExampleRows, AreDatedBackFromTheLocalDayItself) {
    // At UTC+13 the local day is already the 1st while UTC still reads the 31st of the month
    // before: the rows count back from the local day, so row 07 (one day ago) is the 31st.
    struct Case {
        std::string_view today;
        std::string_view id;
        std::string_view date;
    };
    // The cases cross a year end, a two-month gap and a leap-year February: on 2024-03-01, tour-07
    // (one day back) lands on 2024-02-29.
    const Case cases[] = {
        {"2025-01-01", "tour-07", "2024-12-31"}, {"2025-01-01", "tour-01", "2024-12-30"},
        {"2025-03-01", "tour-06", "2025-01-25"}, {"2024-03-01", "tour-07", "2024-02-29"},
    };
    // An empty ledger has no accounts or profiles, so the dates are the only thing these cases
    // depend on.
    const LedgerPtr ledger = ledgerFrom("");
    for (const Case& c : cases)
        EXPECT_EQ(rowOf(exampleRows(*ledger, c.today), c.id).date, c.date) << c.today << " " << c.id;
}

TEST(ExampleRows, TakeTheFirstTwoAccountsAndProfilesOrTheirDefaultNames) {
    const LedgerPtr named = ledgerFrom(R"(
        account a1 {"name": "Main"}
        account a2 {"name": "Jar"}
        settings {"customProfiles": [{"name": "Me"}, {"name": "Shop"}]})");
    auto rows = exampleRows(*named, "2025-05-20");
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front()->id, "tour-01");
    EXPECT_EQ(rows.back()->id, "tour-20");
    // tour-02 is filed under the second custom profile, "Shop".
    EXPECT_EQ(rowOf(rows, "tour-02").profile, "Shop");
    EXPECT_EQ(rowOf(rows, "tour-01").account, "a1");
    const Transaction& move = rowOf(rows, "tour-19");
    EXPECT_EQ(move.fromAccount, "a1");
    EXPECT_EQ(move.toAccount, "a2");
    const Transaction& receipt = rowOf(rows, "tour-16");
    EXPECT_TRUE(receipt.deductible);
    EXPECT_TRUE(receipt.receipt.starts_with("data:image/png;base64,"));
    // Amounts are fixed values, not derived from the day.
    EXPECT_EQ(rowOf(rows, "tour-05").amount, 164.20);
    for (const TxPtr& tx : rows) EXPECT_EQ(tx->notes, "demo-seed");

    // With no accounts and an empty profile list, the rows fall back to the names Everyday,
    // Savings and Contractor.
    const LedgerPtr bare = ledgerFrom(R"(settings {"customProfiles": []})");
    rows = exampleRows(*bare, "2025-05-20");
    EXPECT_EQ(rowOf(rows, "tour-20").fromAccount, "Everyday");
    EXPECT_EQ(rowOf(rows, "tour-20").toAccount, "Savings");
    EXPECT_EQ(rowOf(rows, "tour-04").profile, "Contractor");
}

TEST(ExampleRows, AreAddedOnceInFrontAndRemovedWithTheirTombstonesOnly) {
    const LedgerPtr ledger = ledgerFrom(R"(
        mine 2025-05-01 expense 12.00 A
        tour-03 2025-05-01 income 3200 A
        deleted transactions tour-09
        deleted transactions gone-1)");
    const LedgerPtr during = withExampleRows(ledger, "2025-05-20");
    const auto& txs = items(during->transactions);
    // Two rows already exist and 19 new ones are added, giving 21. tour-03 is skipped because it
    // is present, but the tour-09 tombstone does not stop tour-09 from being added.
    ASSERT_EQ(txs.size(), 21u);  // tour-03 was there already
    EXPECT_EQ(txs.front()->id, "tour-01");
    // The 19 new rows come first, so the ledger's own rows start at index 19, with mine before
    // tour-03.
    EXPECT_EQ(txs[19]->id, "mine");
    EXPECT_EQ(withExampleRows(during, "2025-05-20"), during);

    // Every tour- row is removed, including the tour-03 the ledger held before, along with the
    // tour-09 tombstone. The unrelated gone-1 tombstone stays.
    const LedgerPtr after = withoutExampleRows(during);
    ASSERT_EQ(items(after->transactions).size(), 1u);
    EXPECT_EQ(items(after->transactions)[0]->id, "mine");
    ASSERT_EQ(after->deleted->size(), 1u);
    EXPECT_EQ((*after->deleted)[0].id, "gone-1");
    EXPECT_EQ(withoutExampleRows(after), after);
}

}  // namespace
}  // namespace oxbel::ledger
