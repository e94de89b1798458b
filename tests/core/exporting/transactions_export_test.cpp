/*
 * Checks the transactions export in two forms. transactionsCsv writes one line per transaction in
 * date order, and transactionsPdf lays the same rows out on numbered pages under a DocumentHead
 * heading. Most PDF tests read the output back with poppler-utils and skip when it is not
 * installed. The ASCII check uses the pdf_checks helpers instead. Rows are built from ledger text
 * lines by txLine.
 */
#include "core/exporting/transactions_export.hpp"

#include <gtest/gtest.h>

#include "tests/core/exporting/pdf_checks.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::exporting {
namespace {

using testing::txLine;

// This heading is shared by every PDF test. Its last field is the export day, which the footer
// shows as 02/07/2025.
const DocumentHead kHead{"Transactions",
                         {"From 01/07/2024 to 30/06/2025", "Profile: All profiles", "Account: All accounts"},
                         "2025-07-02"};

// Builds count expenses of 10.00 on one day, described "Row 0" upward, so the page tests can look
// for the last row by name.
std::vector<ledger::TxPtr> expenses(int count) {
    std::vector<ledger::TxPtr> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(txLine("t" + std::to_string(i) + " 2024-08-01 expense 10.00 Everyday {\"description\":\"Row " +
                              std::to_string(i) + "\"}"));
    return rows;
}

TEST(TransactionsCsv, WritesTheColumnsInDateOrderWithCellGuards) {
    const std::vector<ledger::TxPtr> rows = {
        txLine("b 2024-07-03 expense 5 Card {\"description\":\"=SUM(A1)\",\"category\":\"Work\",\"deductible\":true,"
               "\"notes\":\"say \\\"hi\\\"\"}"),
        txLine("a 2024-07-01 income 12.5 Everyday {\"description\":\"-5\",\"category\":\"Transfer\",\"profile\":\"Biz\"}"),
        txLine("c 2024-07-03 transfer 1 Everyday {\"description\":\"Move\"}"),
    };
    // In CSV, text cells are quoted and inner quotes are doubled. Amounts are unquoted with two
    // decimals. A description starting with "=" gets a leading apostrophe, while "-5" is written
    // as a bare number. Income is shown as "received", a missing profile becomes "Personal", and
    // deductible reads Yes or No. Each line ends in CRLF.
    EXPECT_EQ(transactionsCsv(rows),
              "\xEF\xBB\xBF\"date\",\"description\",\"amount\",\"type\",\"category\",\"account\",\"profile\","
              "\"deductible\",\"notes\"\r\n"
              "\"2024-07-01\",-5,12.50,\"received\",\"Transfer\",\"Everyday\",\"Biz\",\"No\",\"\"\r\n"
              "\"2024-07-03\",\"'=SUM(A1)\",5.00,\"expense\",\"Work\",\"Card\",\"Personal\",\"Yes\",\"say \"\"hi\"\"\"\r\n"
              "\"2024-07-03\",\"Move\",1.00,\"transfer\",\"\",\"Everyday\",\"Personal\",\"No\",\"\"\r\n");
}

TEST(TransactionsPdf, FileIsSoundAscii) {
    // Sixty-one rows run past one page, and the last description holds non-ASCII characters,
    // parentheses and a backslash that the file must still carry as ASCII.
    std::vector<ledger::TxPtr> rows = expenses(60);
    rows.push_back(txLine("e 2024-08-02 expense 3.00 Card {\"description\":\"Caf\xC3\xA9 (latte) \\\\ \xE2\x98\x95\"}"));
    testing::expectSoundPdf(transactionsPdf(rows, kHead));
}

TEST(TransactionsPdf, FortyOneRowsFillThePageAndTheFortySecondStartsAnother) {
    if (!testing::hasPoppler()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    // The first page holds 41 rows, so 42 is the smallest count that needs a second page.
    const testing::PopplerReading one = testing::readWithPoppler(transactionsPdf(expenses(41), kHead));
    EXPECT_EQ(one.pages, 1);
    EXPECT_NE(one.text.find("Page 1 of 1"), std::string::npos);
    EXPECT_NE(one.text.find("Row 40"), std::string::npos);
    const testing::PopplerReading two = testing::readWithPoppler(transactionsPdf(expenses(42), kHead));
    EXPECT_EQ(two.pages, 2);
    EXPECT_NE(two.text.find("Page 1 of 2"), std::string::npos);
    EXPECT_NE(two.text.find("Page 2 of 2"), std::string::npos);
    // 41 + 46 rows fill two pages.
    EXPECT_EQ(testing::readWithPoppler(transactionsPdf(expenses(87), kHead)).pages, 2);
    EXPECT_EQ(testing::readWithPoppler(transactionsPdf(expenses(88), kHead)).pages, 3);
}

TEST(TransactionsPdf, ListsTransferLegsButLeavesThemOutOfTheTotals) {
    if (!testing::hasPoppler()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    const std::vector<ledger::TxPtr> rows = {
        txLine("i 2024-07-01 income 1000 Everyday {\"description\":\"Salary\"}"),
        txLine("x 2024-07-02 expense 250.5 Everyday {\"description\":\"Groceries \xF0\x9F\x9B\x92 run\"}"),
        txLine("o 2024-07-03 sent 400 Everyday {\"description\":\"To saver\",\"transferPairId\":\"tp_o_n\"}"),
        txLine("n 2024-07-03 received 400 Saver {\"description\":\"From everyday\",\"transferPairId\":\"tp_o_n\"}"),
        txLine("d 2024-07-04 expense 9 Everyday {\"description\":\"A description far too long for its column, "
               "so it is cut off before the end\"}"),
    };
    // In is the 1000 income, and out is 250.50 + 9 = 259.50. The two 400 legs share a
    // transferPairId, so they are listed but left out of both totals.
    const std::string text = testing::readWithPoppler(transactionsPdf(rows, kHead)).text;
    EXPECT_NE(text.find("To saver"), std::string::npos);
    EXPECT_NE(text.find("From everyday"), std::string::npos);
    EXPECT_NE(text.find("+1,000.00"), std::string::npos);
    EXPECT_NE(text.find("-259.50"), std::string::npos);   // total out: the legs are not in it
    EXPECT_NE(text.find("+740.50"), std::string::npos);   // total net
    EXPECT_NE(text.find("Groceries run"), std::string::npos);  // the emoji is dropped
    EXPECT_NE(text.find("\xE2\x80\xA6"), std::string::npos);   // the long description ends in "…"
    EXPECT_EQ(text.find("cut off before the end"), std::string::npos);
    EXPECT_NE(text.find("5 transactions. 2 moved money between your own accounts and are not in the totals."
                        " Exported from Oxbel on 02/07/2025."),
              std::string::npos);
}

TEST(TransactionsPdf, EmptySelectionStillMakesOnePageWithZeroTotals) {
    if (!testing::hasPoppler()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    const testing::PopplerReading reading = testing::readWithPoppler(transactionsPdf({}, kHead));
    EXPECT_EQ(reading.pages, 1);
    EXPECT_NE(reading.text.find("0 transactions."), std::string::npos);
}

}  // namespace
}  // namespace oxbel::exporting
