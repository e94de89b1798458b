/*
 * Checks how the columns of a parsed CSV statement get their roles, by header names or by what the
 * cells hold, and how a role list typed on the command line maps columns. Text goes through
 * csv::readRows and then detectStatement. The result says whether the first row is a header, gives
 * a ColumnMap of column indexes and names any roles not found. The tables use -1 for a role with
 * no column. Separate tests cover refusals for empty files, the messages built from missing roles
 * and a ten-thousand-column file.
 */
#include "core/import/detection.hpp"

#include <gtest/gtest.h>

#include <string>

namespace oxbel::import {
namespace {

// Parses the test text into rows. A parse failure is reported and then yields no rows, so
// detection sees empty input.
csv::Rows rowsOf(std::string_view text) {
    auto read = csv::readRows(text);
    EXPECT_TRUE(read.ok()) << read.error();
    return read.ok() ? *read : csv::Rows{};
}

// Expected result of one detection: column indexes in ColumnMap order, with -1 for none, plus the
// names of the missing roles.
struct Expect {
    bool hasHeader;
    int date, description, amount, debit, credit, balance, type;
    std::vector<std::string> missing;
};

void expectDetection(std::string_view csv, const Expect& e) {
    auto d = detectStatement(rowsOf(csv));
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(d->hasHeader, e.hasHeader);
    const ColumnMap& m = d->columns;
    // Comparing all seven indexes as one vector shows every wrong role in a single failure
    // message.
    EXPECT_EQ((std::vector<int>{m.date, m.description, m.amount, m.debit, m.credit, m.balance, m.type}),
              (std::vector<int>{e.date, e.description, e.amount, e.debit, e.credit, e.balance, e.type}));
    EXPECT_EQ(d->missing, e.missing);
}

TEST(StatementDetection, FindsColumnsByHeaderAndByContent) {
    struct Row { const char* name; const char* csv; Expect expect; };
    const Row rows[] = {
        {"header in the order date, amount, description, balance",
         "Date,Amount,Description,Balance\n03/04/2025,-12.50,COLES 123,987.50\n02/04/2025,1000.00,PAY,1000.00\n",
         {true, 0, 2, 1, -1, -1, 3, -1, {}}},
        {"no header, newest first: balance pairing",
         "03/04/2025,-12.50,\"WOOLWORTHS 1234 SYDNEY\",+1187.50\n"
         "02/04/2025,+200.00,\"SALARY ACME\",+1200.00\n"
         "01/04/2025,-40.00,\"SHELL 22\",+1000.00\n"
         "31/03/2025,-60.00,\"KMART\",+1040.00\n",
         {false, 0, 2, 1, -1, -1, 3, -1, {}}},
        {"no header, oldest first, balance before amount",
         "1-Apr-25,1040.00,-60.00,KMART\n2-Apr-25,1000.00,-40.00,SHELL\n"
         "3-Apr-25,1200.00,200.00,SALARY\n4-Apr-25,1187.50,-12.50,COLES\n",
         {false, 0, 3, 2, -1, -1, 1, -1, {}}},
        {"no balance: the signed column",
         "03/04/2025,-12.50,EFTPOS COLES\n04/04/2025,100.00,REFUND KMART\n",
         {false, 0, 2, 1, -1, -1, -1, -1, {}}},
        {"one numeric column of one sign",
         "03/04/2025,12.50,COLES\n04/04/2025,100.00,KMART\n",
         {false, 0, 2, 1, -1, -1, -1, -1, {}}},
        {"two unpaired numeric columns of one sign: amount missing",
         "03/04/2025,12.50,7.00,COLES\n04/04/2025,100.00,9.00,KMART\n",
         {false, 0, 3, -1, -1, -1, -1, -1, {"amount"}}},
        {"debit and credit by header, balance and a bank's type words",
         "Bank Account,Date,Narrative,Debit Amount,Credit Amount,Balance,Transaction Type\n"
         "032-000 123456,03/04/2025,COLES,12.50,,987.50,EFTPOS\n",
         {true, 1, 2, -1, 3, 4, 5, 6, {}}},
        {"header names unknown to the table: content fills in",
         "When,What,How much,Balance\n03/04/2025,COLES,-12.50,987.50\n04/04/2025,KMART,-2.50,985.00\n",
         {true, 0, 1, 2, -1, -1, 3, -1, {}}},
        {"an opening-balance row with cents is data, not a header",
         "01/04/2025,Opening balance,0.00,1000.00\n02/04/2025,COLES,-12.50,987.50\n03/04/2025,KMART,-7.50,980.00\n",
         {false, 0, 1, 2, -1, -1, 3, -1, {}}},
        {"nothing recognisable",
         "Date,Notes\nsoon,later\n",
         {true, 0, 1, -1, -1, -1, -1, -1, {"amount"}}},
    };
    // SCOPED_TRACE names the table row in each failure, since every row shares the same
    // assertions.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectDetection(row.csv, row.expect);
    }
}

TEST(StatementDetection, EmptyAndHeaderOnlyFilesSaySo) {
    // Blank lines and a line of only commas count as an empty file, which is a different refusal
    // from a header with no rows under it.
    auto empty = detectStatement(rowsOf(" \r\n,,\n"));
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), "File is empty.");
    auto headerOnly = detectStatement(rowsOf("Date,Description,Amount\r\n"));
    ASSERT_FALSE(headerOnly.ok());
    EXPECT_EQ(headerOnly.error(), "No data rows found.");
}

TEST(StatementDetection, MissingRolesBecomeOneMessage) {
    auto d = detectStatement(rowsOf("x,y\n1,2\n"));
    ASSERT_TRUE(d.ok());
    // The missing roles are listed in the order date, description, amount and joined with commas.
    // The command form adds how to name the roles with --columns.
    EXPECT_EQ(missingRolesMessage(*d), "Couldn't identify: date, description, amount. Map the columns below.");
    EXPECT_EQ(missingRolesCommandMessage(*d),
              "Couldn't identify: date, description, amount. Map the columns in order with --columns, e.g. "
              "--columns date,description,amount (skip for a column to leave out).");
}

TEST(StatementDetection, ColumnsNamedInOrderMapThemOrSayWhatIsWrong) {
    struct Row {
        const char* roles;
        std::vector<int> columns;  // date, description, amount, debit, credit, balance, type
        const char* error;         // "" when the roles map
    };
    // Roles are trimmed of spaces but matched case-sensitively: " description " maps, while "Date"
    // is refused. A skip entry leaves its column unmapped, so "skip,date,skip,description,amount"
    // puts date at 1 and description at 3.
    const Row rows[] = {
        {"date,description,amount,balance", {0, 1, 2, -1, -1, 3, -1}, ""},
        {"skip,date,skip,description,amount", {1, 3, 4, -1, -1, -1, -1}, ""},
        {"date, description ,debit,credit,type", {0, 1, -1, 2, 3, -1, 4}, ""},
        {"date,description,credit", {0, 1, -1, -1, 2, -1, -1}, ""},
        {"date,memo,amount", {}, "unknown column role in --columns: \"memo\" (use date, description, amount, debit, "
                                 "credit, balance, type or skip)"},
        {"date,,amount", {}, "unknown column role in --columns: \"\" (use date, description, amount, debit, "
                             "credit, balance, type or skip)"},
        {"Date,description,amount", {}, "unknown column role in --columns: \"Date\" (use date, description, "
                                        "amount, debit, credit, balance, type or skip)"},
        {"date,description,amount,date", {}, "--columns names date twice"},
        {"date,description,balance", {},
         "--columns leaves out amount; it needs date, description and amount (or debit and credit)"},
        {"skip,amount", {},
         "--columns leaves out date, description; it needs date, description and amount (or debit and credit)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.roles);
        const Result<ColumnMap> map = columnsFromRoles(row.roles);
        // Rows with error text expect a refusal with that exact wording; the other rows expect the
        // mapped indexes.
        if (*row.error) {
            ASSERT_FALSE(map);
            EXPECT_EQ(map.error(), row.error);
            continue;
        }
        ASSERT_TRUE(map) << map.error();
        EXPECT_EQ((std::vector<int>{map->date, map->description, map->amount, map->debit, map->credit, map->balance,
                                    map->type}),
                  row.columns);
    }
}

TEST(StatementDetection, TenThousandColumnsAreJudgedWithoutTryingEveryPair) {
    std::string csv;
    // Builds 21 rows of 10,000 columns: a header from "Amount 0" to "Amount 9999", then 20 rows of
    // signed values ending in .25.
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 10000; ++c) {
            if (c > 0) csv += ',';
            csv += r == 0 ? "Amount " + std::to_string(c) : std::to_string((r * 7919 + c * 104729) % 100000 - 50000) + ".25";
        }
        csv += '\n';
    }
    auto d = detectStatement(rowsOf(csv));
    ASSERT_TRUE(d.ok());
    // With only numbers in the file, date and description are reported missing while an amount
    // column is still chosen.
    EXPECT_EQ(d->missing, (std::vector<std::string>{"date", "description"}));
    EXPECT_GE(d->columns.amount, 0);  // the smallest signed column, as no balance pairs
}

}  // namespace
}  // namespace oxbel::import
