/*
 * Tests the QIF statement reader through readQif, which reads bytes into the "everyday" target
 * with no merchant decisions. Most tests are tables that pair a written file or field with the
 * rows, skipped records or whole-file error it must give. bankQif builds a one-record bank file so
 * that a single date or amount can be varied. Read rows are compared as "date type amount
 * description" lines through rowLines, and skipped records by their line, reason and raw cells.
 * The last test cuts the fixture files at every byte, to check that a cut never yields a record
 * read from only part of its lines.
 */
#include "core/import/qif_reader.hpp"

#include <gtest/gtest.h>

#include "tests/core/import/import_fixtures.hpp"

namespace oxbel::import {
namespace {

using testing::rowLines;
using testing::statementFile;

// Built from an empty JSON object, so no merchant carries a user decision. Any received type seen
// here must come from the description or the sign.
const categorise::MerchantDecisions kNoDecisions{json::Value(json::Object{})};

Result<ReadStatement> readQif(std::string_view bytes) {
    return readQifStatement(bytes, Target{"everyday"}, kNoDecisions);
}

std::string bankQif(std::string_view date, std::string_view amount, std::string_view payee = "SHOP") {
    return "!Type:Bank\nD" + std::string(date) + "\nT" + std::string(amount) + "\nP" + std::string(payee) + "\n^\n";
}

// Skip.line is the file line where the skipped record starts. Skip.cells keeps that record's raw
// lines with their field letters, such as "D31/02'24".
TEST(QifFiles, BankAndCardExportsReadAsWritten) {
    struct Skip {
        std::size_t line;
        std::string_view reason;
        std::vector<std::string> cells;
    };
    struct Row {
        const char* file;
        std::vector<std::string> rows;
        std::vector<Skip> skipped;
        std::string name, type;
    };
    // The card fixture shows that the sign alone picks expense or income, and that a refund
    // description turns a positive amount into received.
    const Row rows[] = {
        {"nab_bank.qif",  // CRLF, an account block, every date form, a memo without payee, U amount
         {"2024-07-15 expense 1234.5 RENT JULY", "2024-07-15 expense 12 NETFLIX.COM",
          "2024-07-01 income 3000 SALARY ACME", "2024-07-17 expense 7.25 Coffee with no payee",
          "2004-08-01 expense 1 OLD FEE"},
         {{22, kUnreadableDate, {"D31/02'24", "T-5.00", "PBAD DAY"}},
          {26, kUnreadableAmount, {"D16/07'24", "TABC", "PBAD AMOUNT"}}},
         "NAB Everyday", "Bank"},
        {"card.qif",  // purchases negative, refunds and repayments positive
         {"2024-06-03 expense 45 BUNNINGS", "2024-06-04 received 45 REFUND BUNNINGS",
          "2024-06-10 income 300 PAYMENT RECEIVED THANK YOU"},
         {},
         "Latitude Card", "CCard"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        auto read = readQif(statementFile(row.file));
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(rowLines(read->rows.rows), row.rows);
        ASSERT_EQ(read->rows.skipped.size(), row.skipped.size());
        for (std::size_t i = 0; i < row.skipped.size(); ++i) {
            EXPECT_EQ(read->rows.skipped[i].line, row.skipped[i].line);
            EXPECT_EQ(read->rows.skipped[i].reason, row.skipped[i].reason);
            EXPECT_EQ(read->rows.skipped[i].cells, row.skipped[i].cells);
        }
        EXPECT_EQ(read->account.name, row.name);
        EXPECT_EQ(read->account.type, row.type);
        // The name and type come from the file's account block. The reader leaves the id empty,
        // because the account is chosen apart from the file.
        EXPECT_EQ(read->account.id, "");
    }
}

// Dates are read day first, and month first only when the day-first reading is impossible:
// "07/15'24" gives 2024-07-15, while "03/04'24" gives 3 April. A one-digit year after the
// apostrophe counts in the 2000s, so "1/7'4" gives 2004-07-01.
TEST(QifFiles, DatesAreDayFirstWithTheApostropheYear) {
    struct Row { const char* written; const char* date; };
    const Row rows[] = {
        {"15/07'24", "2024-07-15"},  {"15/07/2024", "2024-07-15"}, {" 1/ 7'24", "2024-07-01"},
        {"1/7/24", "2024-07-01"},    {"15-07-2024", "2024-07-15"}, {"15.07.24", "2024-07-15"},
        {"07/15'24", "2024-07-15"},  // only a month-first reading works
        {"03/04'24", "2024-04-03"},  // day first when both readings work
        {" 1/ 7' 4", "2004-07-01"},  {"1/7'4", "2004-07-01"},      {"29/02'24", "2024-02-29"},
        {"29/02'23", nullptr},       {"31/02/2024", nullptr},      {"15/07", nullptr},
        {"15/07'", nullptr},         {"15/07'024", nullptr},       {"", nullptr},
        {"yesterday", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        auto read = readQif(bankQif(row.written, "-1.00"));
        ASSERT_TRUE(read.ok()) << read.error();
        // A date that cannot be read skips only its record, so the file still reads as ok, with
        // one skipped entry.
        if (row.date) {
            ASSERT_EQ(read->rows.rows.size(), 1u);
            EXPECT_EQ(read->rows.rows[0]->date, row.date);
        } else {
            ASSERT_EQ(read->rows.skipped.size(), 1u);
            EXPECT_EQ(read->rows.skipped[0].reason, kUnreadableDate);
            EXPECT_EQ(read->rows.skipped[0].line, 2u);
        }
    }
}

// A leading minus gives an expense and no sign gives income, with commas dropped: "-1,234.50"
// gives expense 1234.5. Zero, text, an empty field and one cent over a trillion each skip the
// record.
TEST(QifFiles, AmountsCarryTheirSign) {
    struct Row { const char* written; const char* row; };
    const Row rows[] = {
        {"-1,234.50", "expense 1234.5"}, {"1,234.50", "income 1234.5"}, {"-12", "expense 12"},
        {"0.00", nullptr},               {"ABC", nullptr},              {"", nullptr},
        {"1,000,000,000,000.01", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        auto read = readQif(bankQif("15/07/2024", row.written));
        ASSERT_TRUE(read.ok()) << read.error();
        if (row.row) {
            EXPECT_EQ(rowLines(read->rows.rows), (std::vector<std::string>{std::string("2024-07-15 ") + row.row + " SHOP"}));
        } else {
            ASSERT_EQ(read->rows.skipped.size(), 1u);
            EXPECT_EQ(read->rows.skipped[0].reason, kUnreadableAmount);
        }
    }
}

// A Cash block counts as transactions. The PARKING record has no "^", yet it is still read because
// the next header closes it. With two transaction headers, the account type comes out as Bank, the
// later one.
TEST(QifFiles, OnlyTransactionsOfEverydayAccountsAreRead) {
    // Category lists and investment records are passed over; a header closes a record without "^".
    const std::string mixed =
        "!Type:Cat\nNGroceries\nE\n^\n!Type:Invst\nD1/7'24\nNBuy\nYVAS\nT-500.00\n^\n"
        "!Type:Cash\nD2/7'24\nT-3.00\nPPARKING\n!Type:Bank\nD3/7'24\nT-4.00\nPBAKERY\n^\n";
    auto read = readQif(mixed);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(rowLines(read->rows.rows),
              (std::vector<std::string>{"2024-07-02 expense 3 PARKING", "2024-07-03 expense 4 BAKERY"}));
    EXPECT_EQ(read->account.type, "Bank");
}

// Whole-file refusals: CSV text or empty bytes are not QIF, a bank header with no records has no
// transactions, and bytes that end inside a record are truncated. Two account blocks, each with
// its own transactions, are refused as several accounts.
TEST(QifFiles, FilesThatCannotBeReadWholeAreRefusedWithAMessage) {
    struct Row { std::string bytes; std::string_view error; };
    const Row rows[] = {
        {"Date,Amount\n01/01/2024,-5\n", kNotQif},
        {"", kNotQif},
        {"!Type:Cat\nNGroceries\n^\n", kQifNoTransactions},
        {"!Type:Bank\n", kQifNoTransactions},
        {"!Type:Bank\nD15/07'24\nT-1,2", kQifTruncated},
        {"!Account\nNOne\nTBank\n^\n!Type:Bank\nD1/7'24\nT-1\n^\n!Account\nNTwo\nTBank\n^\n!Type:Bank\nD2/7'24\nT-2\n^\n",
         kQifSeveralAccounts},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        auto read = readQif(row.bytes);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), row.error);
    }
    // A list of every account before one account's transactions names that one.
    auto listed = readQif("!Option:AutoSwitch\n!Account\nNOne\nTBank\n^\nNTwo\nTCCard\n^\n!Clear:AutoSwitch\n"
                          "!Account\nNTwo\nTCCard\n^\n!Type:CCard\nD1/7'24\nT-1\n^\n");
    ASSERT_TRUE(listed.ok()) << listed.error();
    // The account reported is the block just before the transactions, not the first one in the
    // AutoSwitch list.
    EXPECT_EQ(listed->account.name, "Two");
    EXPECT_EQ(listed->account.type, "CCard");
}

TEST(QifFiles, NoStartOfAFileGivesAHalfReadRecord) {
    // A file cut anywhere is refused or reads as the whole records before the cut, never a record
    // read from part of its lines.
    for (const char* file : {"nab_bank.qif", "card.qif"}) {
        const std::string bytes = statementFile(file);
        auto whole = readQif(bytes);
        ASSERT_TRUE(whole.ok());
        const auto all = rowLines(whole->rows.rows);
        // The sizes run from 0 to one short of the whole file, so every proper prefix is tried,
        // the empty one included.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            auto read = readQif(std::string_view(bytes).substr(0, size));
            if (!read.ok()) continue;
            const auto some = rowLines(read->rows.rows);
            ASSERT_LE(some.size(), all.size());
            // The rows read from a prefix must be the leading rows of the whole read, in the same
            // order.
            EXPECT_TRUE(std::equal(some.begin(), some.end(), all.begin())) << file << " cut at " << size;
            EXPECT_LE(read->rows.skipped.size(), whole->rows.skipped.size());
        }
    }
}

}  // namespace
}  // namespace oxbel::import
