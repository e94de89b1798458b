// Reading a PDF statement from its text runs: money, dates, years, lines, and whole statements.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/categorise/decisions.hpp"
#include "core/import/pdf_statement.hpp"

namespace oxbel::import {
namespace {

// A fixed today of 31 March 2025, so the years guessed for dates printed without one do not depend
// on the real date.
const dates::CivilDate kToday{2025, 3, 31};

TEST(PdfMoney, ReadsTwoDecimalValuesWithTheirPrintedSign) {
    // cents is the value without its sign. sign is -1 for a debit marking, 1 for a credit marking
    // or a plus, and 0 when nothing is printed.
    struct Row { const char* text; std::optional<std::int64_t> cents; int sign; };
    // DR, dr, a leading or trailing minus, or brackets read as a debit; CR, Cr or a plus read as a
    // credit. Exactly two decimals and groups of three are required, so 1234.5, 1,23.45 and 12 are
    // refused. Mixed-case cR, a currency code and text with no digits are refused too.
    const Row rows[] = {
        {"1,234.56 DR", 123456, -1}, {"(1,234.56)", 123456, -1}, {"$12.00 CR", 1200, 1},
        {"12.00", 1200, 0},          {"-$5.10", 510, -1},       {"$-5.10", 510, -1},
        {"A$ 5.10", 510, 0},         {"+5.10", 510, 1},         {"5.10-", 510, -1},
        {"( 5.10 )", 510, -1},       {"5.10 Cr", 510, 1},       {"5.10 dr", 510, -1},
        {"1234567.89", 123456789, 0},
        {"1234.5", std::nullopt, 0}, {"1,23.45", std::nullopt, 0}, {"1234,567.00", std::nullopt, 0},
        {"12", std::nullopt, 0},     {"12.345", std::nullopt, 0},  {"5.10 cR", std::nullopt, 0},
        {"5.10 AUD", std::nullopt, 0}, {"", std::nullopt, 0},      {"$", std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto money = readMoney(row.text);
        ASSERT_EQ(money.has_value(), row.cents.has_value());
        if (!money) continue;
        EXPECT_EQ(money->cents, *row.cents);
        EXPECT_EQ(money->sign, row.sign);
    }
}

TEST(PdfDates, ReadsTheLeadingDateAndWhatFollows) {
    struct Row { const char* text; int day; int month; std::optional<int> year; const char* rest; };
    // 03/23/25 reads month-first only because 23 cannot be a month, and 25 becomes 2025. A date
    // with a month name and no year leaves year empty, and rest is the text after the date with
    // the space before it removed.
    const Row rows[] = {
        {"2025-03-12 COLES 123", 12, 3, 2025, "COLES 123"},
        {"12/03/2025 COLES", 12, 3, 2025, "COLES"},
        {"03/23/25 COLES", 23, 3, 2025, "COLES"},  // the second cannot be a month
        {"12 Mar COLES", 12, 3, std::nullopt, "COLES"},
        {"12-Mar-2025 COLES", 12, 3, 2025, "COLES"},
        {"3 Sept. 2024", 3, 9, 2024, ""},
        {"Mar 12 COLES", 12, 3, std::nullopt, "COLES"},
        {"March 12, 2025 COLES", 12, 3, 2025, "COLES"},
        {"31 Feb COLES", 31, 2, std::nullopt, "COLES"},  // no year yet: the year decides later
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto date = leadingDate(row.text);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->day, row.day);
        EXPECT_EQ(date->month, row.month);
        EXPECT_EQ(date->year, row.year);
        EXPECT_EQ(date->rest, row.rest);
    }
    // A date that reads as ISO or as numbers but does not exist is no date at all: it is not tried
    // again as another form.
    for (const char* text : {"2025-02-30 12 Mar", "31/04/2025 COLES", "12 Marchingband", "12 Foo COLES", "Mar 32",
                             "2025-03-123", "123/03/2025", "29 Feb 2025 X", "COLES 12 Mar"}) {
        // A month name must end at a word break, an unknown word is not a month, and the date must
        // open the text, as "COLES 12 Mar" shows.
        SCOPED_TRACE(text);
        EXPECT_FALSE(leadingDate(text));
    }
}

TEST(PdfDates, YearsComeFromThePeriodTheCommonestYearOrToday) {
    const dates::CivilDate tenthOfMarch{2025, 3, 10};
    // Within the statement period, December falls in the period's first year, 2024, and January in
    // its last, 2025. The 2023 date outside the period does not count.
    const auto period = yearFor("Statement period 15 December 2024 to 14 January 2025\nOther text 1 June 2023", tenthOfMarch);
    EXPECT_EQ(period(12, 20), 2024);
    EXPECT_EQ(period(1, 3), 2025);
    // There is no period here. 2025 appears twice and 2024 once, so 2025 is the commonest year,
    // and a day that would fall after today in 2025 moves back a year.
    const auto common = yearFor("Issued 01/02/2025 and 3 Feb 2025, once Mar 4, 2024", tenthOfMarch);
    EXPECT_EQ(common(12, 28), 2024);  // after today in 2025, so the year before
    EXPECT_EQ(common(3, 1), 2025);
    // With no years at all, today's year is used unless the day falls after today, so 10 March is
    // 2025 and 11 March is 2024.
    const auto none = yearFor("no dates here", tenthOfMarch);
    EXPECT_EQ(none(3, 10), 2025);
    EXPECT_EQ(none(3, 11), 2024);
}

// One text run at (x, y) with width w and height h, which is 10 unless given.
TextRun run(std::string text, double x, double y, double w = 0, double h = 10) {
    return TextRun{std::move(text), x, y, w, h};
}

TEST(PdfLines, RebuildsLinesAndCellsFromRuns) {
    const std::vector<TextRun> runs = {
        run("COLES", 100, 700.5, 30), run("12 Mar", 20, 700, 30),  run("45.60", 400, 700, 25),
        run("123", 133, 699, 15),  // joins COLES with a blank (gap 3)
        run("4", 148, 700, 5),     // joins with no blank (gap 0)
        run("  ", 300, 700, 5),    run("Second", 20, 650, 30), run("", 20, 600, 0),
    };
    // Runs at y 700.5, 700 and 699 share one line. Lines come out top first and cells left to
    // right, and blank or empty runs are dropped. COLES ends at 130 and 123 starts at 133, a gap
    // of 3 joined with a space. 4 starts where 123 ends, so it joins with no space, and the cell
    // spans 100 to 153, a width of 53.
    const std::vector<Line> lines = linesFromItems(runs, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "12 Mar COLES 1234 45.60");
    ASSERT_EQ(lines[0].cells.size(), 3u);
    EXPECT_EQ(lines[0].cells[1].text, "COLES 1234");
    EXPECT_DOUBLE_EQ(lines[0].cells[1].w, 53);
    // Every line carries the page number that was passed in.
    EXPECT_EQ(lines[0].page, 2);
    EXPECT_EQ(lines[1].text, "Second");
}

// Lines of one page, each given as its cells' texts and left edges, 20 units apart.
struct Cells { std::vector<std::pair<double, std::string>> cells; };
// Lines start at y 700 and drop by 20 each. Each cell is 6 units wide per character, and a line's
// text is its cells joined by single spaces.
std::vector<Line> page(const std::vector<Cells>& rows, int pageNumber = 1, double top = 700) {
    std::vector<Line> lines;
    double y = top;
    for (const Cells& row : rows) {
        Line line{y, pageNumber, {}, {}};
        for (const auto& [x, text] : row.cells) {
            line.cells.push_back({x, 6.0 * static_cast<double>(text.size()), text});
            line.text += (line.text.empty() ? "" : " ") + text;
        }
        lines.push_back(std::move(line));
        y -= 20;
    }
    return lines;
}

// cents is unsigned; moneyIn gives the direction.
struct Expected { const char* date; const char* description; std::int64_t cents; bool moneyIn; };

void expectRows(const PdfStatement& read, const std::vector<Expected>& expected) {
    ASSERT_EQ(read.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.rows[i].date, expected[i].date);
        EXPECT_EQ(read.rows[i].description, expected[i].description);
        EXPECT_EQ(read.rows[i].cents, expected[i].cents);
        EXPECT_EQ(read.rows[i].moneyIn, expected[i].moneyIn);
    }
}

TEST(PdfStatementRows, WithoutAHeaderTheLastValueIsTheBalance) {
    // With no header, the last amount on a line is the balance. 1,248.71 less 45.60 is 1,203.11,
    // so WOOLWORTHS is money out; 1,203.11 plus 1,000.00 is 2,203.11, so SALARY is money in.
    // Together the rows change the balance by 954.40, which equals closing less opening. Total
    // debits has no date and is not a row.
    const auto read = parseStatement(page({
        {{{20, "Opening balance"}, {400, "1,248.71"}}},
        {{{20, "12 Mar"}, {80, "WOOLWORTHS 1234"}, {300, "45.60"}, {400, "1,203.11"}}},
        {{{20, "13 Mar"}, {80, "SALARY ACME"}, {300, "1,000.00"}, {400, "2,203.11"}}},
        {{{20, "Total debits"}, {300, "500.00"}}},
        {{{20, "Closing balance"}, {400, "2,203.11"}}},
    }), kToday);
    expectRows(read, {{"2025-03-12", "WOOLWORTHS 1234", 4560, false}, {"2025-03-13", "SALARY ACME", 100000, true}});
    EXPECT_EQ(read.guessed, 0u);
    EXPECT_TRUE(read.skipped.empty());
    ASSERT_TRUE(read.balances);
    EXPECT_EQ(read.balances->opening, 124871);
    EXPECT_EQ(read.balances->closing, 220311);
    EXPECT_EQ(read.balances->rowsChange, 220311 - 124871);
}

TEST(PdfStatementRows, HeaderColumnsGiveDirectionAndDescriptionSpan) {
    // The Debit and Credit headers decide the direction. The Description header's column takes the
    // text of undated lines below a row: two extra lines are appended and the third is not, and
    // text at x 470 lies outside the column.
    const auto read = parseStatement(page({
        {{{20, "Date"}, {80, "Description"}, {300, "Debit"}, {360, "Credit"}, {420, "Balance"}}},
        {{{20, "01/03/2025"}, {80, "COFFEE"}, {300, "4.50"}, {420, "95.50"}}},
        {{{20, "02/03/2025"}, {80, "REFUND SHOP"}, {360, "10.00"}}},
        {{{80, "REF 991"}, {470, "ignored note"}}},  // a continuation: only the description column counts
        {{{80, "second extra"}}},
        {{{80, "third extra is dropped"}}},
        {{{20, "Page 1 of 2"}}},
    }), kToday);
    expectRows(read, {{"2025-03-01", "COFFEE", 450, false},
                      {"2025-03-02", "REFUND SHOP REF 991 second extra", 1000, true}});
    EXPECT_EQ(read.guessed, 0u);
}

TEST(PdfStatementRows, MoneyOnTheNextLineCompletesTheDatedLine) {
    const auto read = parseStatement(page({
        {{{20, "05 Mar 2025"}, {80, "TRANSFER TO SAVINGS"}}},
        {{{80, "Ref 42"}}},
        {{{80, "online"}, {300, "200.00 DR"}}},
        {{{20, "06 Mar 2025"}, {80, "NO MONEY EVER"}}},
        {{{20, "07 Mar 2025"}, {80, "ZERO"}, {300, "0.00"}}},
    }), kToday);
    expectRows(read, {{"2025-03-05", "TRANSFER TO SAVINGS Ref 42 online", 20000, false}});
    ASSERT_EQ(read.skipped.size(), 2u);
    EXPECT_EQ(read.skipped[0].line, 4u);
    EXPECT_EQ(read.skipped[1].line, 5u);
    EXPECT_EQ(read.skipped[1].reason, kUnreadableAmount);
}

TEST(PdfStatementRows, NewestFirstStatementsWalkTheBalanceFromTheBottom) {
    // No signs printed: only the balance tells the direction, read oldest to newest.
    const auto read = parseStatement(page({
        {{{20, "03 Mar 2025"}, {80, "PAY ACME"}, {300, "500.00"}, {400, "1,450.00"}}},
        {{{20, "02 Mar 2025"}, {80, "GROCER"}, {300, "50.00"}, {400, "950.00"}}},
        {{{20, "01 Mar 2025"}, {80, "INTEREST"}, {300, "1.00"}, {400, "1,000.00"}}},
    }), kToday);
    // Walking up from the bottom, 1,000.00 to 950.00 is 50.00 out, and 950.00 to 1,450.00 is
    // 500.00 in.
    expectRows(read, {{"2025-03-03", "PAY ACME", 50000, true},
                      {"2025-03-02", "GROCER", 5000, false},
                      {"2025-03-01", "INTEREST", 100, false}});  // no balance before it: guessed
    EXPECT_EQ(read.guessed, 1u);
}

TEST(PdfStatementRows, ACardBalanceRisingWithPurchasesIsReversed) {
    const auto read = parseStatement(page({
        {{{20, "Opening balance"}, {400, "100.00"}}},
        {{{20, "01 Mar 2025"}, {80, "CAFE"}, {300, "10.00 DR"}, {400, "110.00"}}},
        {{{20, "02 Mar 2025"}, {80, "BOOKS"}, {300, "20.00 DR"}, {400, "130.00"}}},
        {{{20, "03 Mar 2025"}, {80, "PAYMENT THANK YOU"}, {300, "100.00 CR"}, {400, "30.00"}}},
        {{{20, "04 Mar 2025"}, {80, "OTHER"}, {300, "5.00"}, {400, "35.00"}}},
        {{{20, "Closing balance"}, {400, "40.00"}}},
    }), kToday);
    // On this card, DR rows raise the balance from 100.00 to 110.00 and then 130.00. So OTHER,
    // which is unsigned and whose balance rises from 30.00 to 35.00, is read as a purchase.
    expectRows(read, {{"2025-03-01", "CAFE", 1000, false},
                      {"2025-03-02", "BOOKS", 2000, false},
                      {"2025-03-03", "PAYMENT THANK YOU", 10000, true},
                      {"2025-03-04", "OTHER", 500, false}});
    // The rows sum in the balance's direction: +10 +20 -100 +5 = -65.00.
    ASSERT_TRUE(read.balances);
    EXPECT_EQ(read.balances->rowsChange, -6500);  // the printed balances differ by -60.00: 5.00 short
}

TEST(PdfStatementRows, WordsDecideWhenNothingElseDoes) {
    const auto read = parseStatement(page({
        {{{20, "01 Mar 2025"}, {80, "SALARY ACME"}, {300, "900.00"}}},
        {{{20, "02 Mar 2025"}, {80, "HARDWARE"}, {300, "9.00"}}},
    }), kToday);
    // With no sign, no header and no balance, the words decide: SALARY is money in, HARDWARE is
    // money out, and both are counted as guessed.
    expectRows(read, {{"2025-03-01", "SALARY ACME", 90000, true}, {"2025-03-02", "HARDWARE", 900, false}});
    EXPECT_EQ(read.guessed, 2u);
}

TEST(PdfStatementRows, AGuessedYearThatMakesNoRealDateIsSkipped) {
    // The commonest year is 2023, not a leap year: 29 Feb cannot be in it.
    const auto read = parseStatement(page({
        {{{20, "Issued 1 May 2023"}}},
        {{{20, "29 Feb"}, {80, "LEAP"}, {300, "1.00"}}},
        {{{20, "31 Apr"}, {80, "NO SUCH DAY"}, {300, "1.00"}}},
        {{{20, "30 Apr"}, {80, "FINE"}, {300, "1.00"}}},
        {{{20, "01 May"}, {80, "HUGE"}, {300, "1,000,000,000,000.01"}}},
    }), kToday);
    // 2023 is the only year printed, so 29 Feb and 31 Apr make no real date, while 30 Apr becomes
    // 2023-04-30. 1,000,000,000,000.01 is skipped as an amount.
    expectRows(read, {{"2023-04-30", "FINE", 100, false}});
    ASSERT_EQ(read.skipped.size(), 3u);
    EXPECT_EQ(read.skipped[0].reason, kUnreadableDate);
    EXPECT_EQ(read.skipped[1].reason, kUnreadableDate);
    EXPECT_EQ(read.skipped[2].reason, kUnreadableAmount);
    // A skipped row keeps the texts of its cells.
    EXPECT_EQ(read.skipped[0].cells, (csv::Row{"29 Feb", "LEAP", "1.00"}));
}

TEST(PdfStatementRows, APageBreakEndsContinuationsButNotTheDates) {
    std::vector<Line> lines = page({
        {{{20, "Date"}, {80, "Details"}, {300, "Amount"}, {420, "Balance"}}},
        {{{20, "01 Mar 2025"}, {80, "RENT"}, {300, "-400.00"}, {420, "600.00"}}},
        {{{20, "Continued over"}}},
    });
    const std::vector<Line> second = page({
        {{{80, "page two heading text"}}},
        {{{20, "Date"}, {80, "Details"}, {300, "Amount"}, {420, "Balance"}}},
        {{{80, "LATE FEE"}, {300, "-5.00"}, {420, "595.00"}}},
    }, 2, 700);
    // The second page repeats the header under a heading line. LATE FEE has no date and takes
    // RENT's, while neither the heading nor "Continued over" joins RENT's description.
    lines.insert(lines.end(), second.begin(), second.end());
    const auto read = parseStatement(lines, kToday);
    expectRows(read, {{"2025-03-01", "RENT", 40000, false}, {"2025-03-01", "LATE FEE", 500, false}});
}

TEST(PdfStatementRows, TrailingMoneyIsPeeledFromTheDescriptionCell) {
    const auto read = parseStatement(page({
        {{{20, "10 Mar 2025 COLES 55 12.30 1,000.00 CR"}}},
        {{{20, "11 Mar 2025 BP"}, {200, "7.70 DR"}, {300, "992.30 CR"}}},
    }), kToday);
    // The first line is one cell: the trailing 12.30 and 1,000.00 CR are peeled off, leaving COLES
    // 55. On the second line, the DR sign marks BP as money out.
    expectRows(read, {{"2025-03-10", "COLES 55", 1230, false}, {"2025-03-11", "BP", 770, false}});
    EXPECT_EQ(read.guessed, 1u);  // the first has no balance before it and no printed sign
}

TEST(PdfStatementRows, RowsTakeTheirTypeFromTheTargetAndKeepEveryStatementRowsLimits) {
    PdfStatement statement;
    // Rows are given as date, description, cents, moneyIn and line; the third row has a
    // 1001-character description.
    statement.rows = {{"2025-03-01", "REFUND SHOP", 1000, true, 3},
                      {"2025-03-02", "SHOP", 250, false, 4},
                      {"2025-03-03", std::string(1001, 'x'), 100, false, 7}};
    // With this target, money in is typed received and money out expense, and 250 cents becomes an
    // amount of 2.5.
    const StatementRows rows =
        pdfStatementRows(statement, Target{"acc1", "Business"}, categorise::MerchantDecisions(json::Value()));
    ASSERT_EQ(rows.skipped.size(), 1u);
    // The too-long row is skipped at its own line number, 7, not at its position in the list.
    EXPECT_EQ(rows.skipped[0].line, 7u);
    EXPECT_EQ(rows.skipped[0].reason, kDescriptionTooLong);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0]->type, "received");
    EXPECT_EQ(rows.rows[1]->type, "expense");
    EXPECT_DOUBLE_EQ(rows.rows[1]->amount, 2.5);
    EXPECT_EQ(rows.rows[1]->account, "acc1");
}

}  // namespace
}  // namespace oxbel::import
