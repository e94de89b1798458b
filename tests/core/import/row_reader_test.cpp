/*
 * Tests readStatementRows on CSV rows mapped by a ColumnMap. outcome reads each row alone and
 * returns either the row as "date type amount description" or its skip reason, so each table
 * compares plain strings. Its decision set files "kmart" under Shopping by the user, which lets a
 * table check that a user-filed merchant changes the type. The last test reads several rows
 * together to check skipped lines and cells, the stored transaction JSON and the description
 * length cap.
 */
#include "core/import/row_reader.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"

namespace oxbel::import {
namespace {

struct Case {
    csv::Row cells;
    const char* expected;  // "date type amount description", or the skip reason
};

// Each row read alone, shown as one line so a table states the outcome plainly.
std::string outcome(const csv::Row& cells, const ColumnMap& columns) {
    const categorise::MerchantDecisions decisions(
        testing::jsonOf(R"({"kmart":{"category":"Shopping","name":null,"by":"user"}})"));
    // A skipped row returns its reason first. Otherwise the one row must have been read, since
    // at(0) throws when the result holds neither.
    StatementRows read = readStatementRows(std::span<const csv::Row>(&cells, 1), columns,
                                           Target{"everyday"}, decisions);
    if (!read.skipped.empty()) return std::string(read.skipped[0].reason);
    const ledger::Transaction& tx = *read.rows.at(0);
    // json::numberToString prints the stored amount, so 4.50 shows as "4.5" and a trillion as
    // "1000000000000".
    return std::string(tx.date) + " " + std::string(tx.type) + " " + json::numberToString(tx.amount) + " " +
           std::string(tx.description);
}

void expectOutcomes(const std::vector<Case>& cases, const ColumnMap& columns) {
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cells));
        EXPECT_EQ(outcome(c.cells, columns), c.expected);
    }
}

// A blank type falls back to the sign. "expense" turns a positive 4.50 into an expense, " Received
// " is trimmed, and "transfer" has no direction, so the sign gives income. A positive row is
// received when its description starts with REFUND or names a user-filed merchant such as KMART,
// and income otherwise.
TEST(RowReader, AmountColumnWithTypes) {
    ColumnMap columns;
    columns.date = 0;
    columns.description = 1;
    columns.amount = 2;
    columns.type = 3;
    // Descriptions are trimmed and lose a leading apostrophe. Exactly a trillion is read and one
    // cent more is refused. 0.004 rounds to no cents and is refused. A row too short to reach the
    // amount column is refused. A row with an empty date and an empty amount reports the date, so
    // the date is checked first.
    expectOutcomes({
        {{"03/04/2025", "Coffee", "-4.50", ""}, "2025-04-03 expense 4.5 Coffee"},
        {{"04/23/2025", "Coffee", "(4.50)", ""}, "2025-04-23 expense 4.5 Coffee"},
        {{"03/04/2025", "Coffee", "4.50", "expense"}, "2025-04-03 expense 4.5 Coffee"},
        {{"03/04/2025", "Mum", "-4.50", " Received "}, "2025-04-03 received 4.5 Mum"},
        {{"03/04/2025", "Move", "4.50", "transfer"}, "2025-04-03 income 4.5 Move"},  // no direction
        {{"03/04/2025", "  REFUND Shoes ", "5", ""}, "2025-04-03 received 5 REFUND Shoes"},
        {{"03/04/2025", "KMART 22", "5", ""}, "2025-04-03 received 5 KMART 22"},  // a shop the user files
        {{"03/04/2025", "ACME WAGES", "5", ""}, "2025-04-03 income 5 ACME WAGES"},
        {{"03/04/2025", "'=SUM(1)", "-1", ""}, "2025-04-03 expense 1 =SUM(1)"},
        {{"03/04/2025", "x", "1,000,000,000,000.00", ""}, "2025-04-03 income 1000000000000 x"},
        {{"03/04/2025", "x", "1,000,000,000,000.01", ""}, "unreadable amount"},
        {{"03/04/2025", "x", "-99999999999999999999", ""}, "unreadable amount"},
        {{"03/04/2025", "x", "0.00", ""}, "unreadable amount"},
        {{"03/04/2025", "x", "0.004", ""}, "unreadable amount"},  // nothing left in cents
        {{"03/04/2025", "x", "12.3.4", ""}, "unreadable amount"},
        {{"03/04/2025"}, "unreadable amount"},
        {{"31/02/2024", "x", "-1", ""}, "unreadable date"},
        {{"", "x", "", ""}, "unreadable date"},
    }, columns);
}

// Any number in the debit column, positive or negative, gives an expense, and the type column is
// ignored. A debit that is zero or unreadable ("n/a") gives way to the credit. Both empty, or both
// zero, is refused, and so is a debit over a trillion, even with a credit beside it.
TEST(RowReader, SeparateDebitAndCreditColumns) {
    ColumnMap columns;
    columns.date = 0;
    columns.description = 1;
    columns.debit = 2;
    columns.credit = 3;
    columns.type = 4;  // not used without an amount column
    expectOutcomes({
        {{"3-Apr-25", "Shop", "12.50", "", "income"}, "2025-04-03 expense 12.5 Shop"},
        {{"3-Apr-25", "Shop", "-12.50", ""}, "2025-04-03 expense 12.5 Shop"},
        {{"3-Apr-25", "Pay", "", "12.50"}, "2025-04-03 income 12.5 Pay"},
        {{"3-Apr-25", "Pay", "0.00", "12.50"}, "2025-04-03 income 12.5 Pay"},
        {{"3-Apr-25", "Pay", "n/a", "12.50"}, "2025-04-03 income 12.5 Pay"},
        {{"3-Apr-25", "Refund", "", "12.50"}, "2025-04-03 received 12.5 Refund"},
        {{"3-Apr-25", "Nothing", "", ""}, "unreadable amount"},
        {{"3-Apr-25", "Nothing", "0.00", "0.00"}, "unreadable amount"},
        {{"3-Apr-25", "Huge", "2000000000000", "5"}, "unreadable amount"},
    }, columns);
}

TEST(RowReader, SkippedRowsKeepTheirLineAndCells) {
    ColumnMap columns;
    columns.date = 0;
    columns.description = 1;
    columns.amount = 2;
    const std::string longest(kMaxDescriptionCharacters, 'd');
    const csv::Rows data = {{"03/04/2025", "ok", "-1"}, {"soon", "bad", "-1"}, {"03/04/2025", "bad", "x"},
                            {"03/04/2025", longest + "!", "-1"}, {"03/04/2025", longest, "-1"}};
    StatementRows read = readStatementRows(data, columns, Target{"everyday", "Contractor"},
                                           categorise::MerchantDecisions(json::Value()));
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[1]->description.size(), kMaxDescriptionCharacters);
    // The stored amount is positive, with the direction held in type. The profile comes from the
    // Target's second field, and the category stays empty with source "auto" because the decision
    // set is built from an empty JSON value.
    EXPECT_EQ(json::stringify(read.rows[0]->data),
              R"({"date":"2025-04-03","description":"ok","amount":1,"type":"expense","category":"",)"
              R"("categorySource":"auto","account":"everyday","profile":"Contractor","deductible":false,)"
              R"("notes":"","receipt":null})");
    ASSERT_EQ(read.skipped.size(), 3u);
    EXPECT_EQ(read.skipped[0].line, 2u);
    EXPECT_EQ(read.skipped[0].reason, kUnreadableDate);
    EXPECT_EQ(read.skipped[1].line, 3u);
    EXPECT_EQ(read.skipped[1].reason, kUnreadableAmount);
    // The cells are kept exactly as read, so a skipped row can be shown to the user unchanged.
    EXPECT_EQ(read.skipped[1].cells, data[2]);
    // A 50 MB description used to be stored whole, and weighed on every later load.
    EXPECT_EQ(read.skipped[2].line, 4u);
    EXPECT_EQ(read.skipped[2].reason, "description longer than 1,000 characters");
}

}  // namespace
}  // namespace oxbel::import
