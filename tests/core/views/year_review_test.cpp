/*
 * Tests the year review: a run of slides built from one financial or calendar year of a ledger,
 * plus the card that links to it. review builds the view from ledger lines with an optional year
 * choice and a fixed today, and today decides whether a year is finished or shown so far. Small
 * helpers read string members and pick slides by id. The tests check the slide ids in order, each
 * slide's sentences, and the amounts, shares and bar heights derived from the rows.
 */
#include "core/views/year_review.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

// A fixed today keeps the chosen year from depending on the clock.
constexpr std::string_view kToday = "2025-03-10";

// Reads a string member by key; the key must be present.
std::string text(const json::Value& v, std::string_view key) { return std::string(v.find(key)->asString()); }

std::vector<std::string> slideIds(const json::Value& view) {
    std::vector<std::string> ids;
    for (const json::Value& slide : view.find("slides")->asArray()) ids.push_back(text(slide, "id"));
    return ids;
}

// Finds a slide by id. When none matches, it records a failure and returns a shared null value, so
// the caller still gets a reference.
const json::Value& slide(const json::Value& view, std::string_view id) {
    for (const json::Value& s : view.find("slides")->asArray())
        if (s.find("id")->asString() == id) return s;
    ADD_FAILURE() << "no slide " << id;
    static const json::Value none;
    return none;
}

// An empty choice lets the view pick its preferred year.
json::Value review(std::string_view lines, YearChoice choice = {}, std::string_view today = kToday) {
    return yearReviewJson(*testing::ledgerFrom(lines), choice, today);
}

// Today is a month past the year's end, so FY 2024-25 is finished and its title has no so far.
// With no spending, only the first, flow and last slides appear, and the counter counts those
// three. Flow's first part is money in and its second is money out, here zero. The last slide
// gives the year's bounds, July 1 to June 30.
TEST(YearReviewView, IncomeAloneShowsMoneyInAndWhatWasKept) {
    const json::Value view = review(R"(
account a1 {"name":"Everyday"}
i 2024-08-01 income 500 a1 {"category":"Salary","description":"Pay"}
)",
                                    {}, "2025-08-01");
    EXPECT_EQ(slideIds(view), (std::vector<std::string>{"first", "flow", "last"}));
    EXPECT_EQ(text(view, "title"), "Wrapped, FY 2024-25");
    const json::Value& first = slide(view, "first");
    EXPECT_EQ(text(first, "line"), "1 transaction across 1 account. Tap to go through it.");
    EXPECT_EQ(text(first, "counter"), "1 of 3");
    const json::Value& flow = slide(view, "flow");
    EXPECT_EQ(text(flow.find("parts")->asArray()[0], "amount"), "$500.00");
    EXPECT_EQ(text(flow.find("parts")->asArray()[1], "amount"), "$0.00");
    EXPECT_EQ(text(flow, "line"), "You kept $500.00.");
    const json::Value& last = slide(view, "last");
    EXPECT_EQ(text(last, "from"), "2024-07-01");
    EXPECT_EQ(text(last, "to"), "2025-06-30");
}

// Each case checks the notes on the in and out parts and the closing line. Savings count as money
// out but not as spending, so 1000 in, 200 on groceries and 300 into savings keeps 500. When more
// goes out than comes in, the line states the gap: 1234.56 - 100 = 1,134.56. Received and sent
// money get their own notes and still count toward what was kept: 40 - 15 = 25.
TEST(YearReviewView, FlowSentences) {
    struct Case {
        const char* name;
        const char* rows;
        const char* receivedNote;  // "" for none
        const char* sentNote;
        const char* line;
    };
    const Case cases[] = {
        {"spending only: no savings sentence", R"(
i 2024-08-01 income 1000 a1 {"category":"Salary"}
x 2024-08-02 expense 250.5 a1 {"category":"Groceries"}
)",
         "", "", "You kept $749.50."},
        {"savings took part of the money out", R"(
i 2024-08-01 income 1000 a1 {"category":"Salary"}
x 2024-08-02 expense 200 a1 {"category":"Groceries"}
s 2024-08-03 expense 300 a1 {"category":"Savings"}
)",
         "", "", "$200.00 of that was spending; the rest went into savings and investments. You kept $500.00."},
        {"more went out than came in", R"(
i 2024-08-01 income 100 a1 {"category":"Salary"}
x 2024-08-02 expense 1234.56 a1 {"category":"Shopping"}
)",
         "", "", "$1,134.56 more went out than came in."},
        {"received and sent money", R"(
i 2024-08-01 received 40 a1 {"description":"From Sam"}
x 2024-08-02 sent 15 a1 {"description":"To Jo"}
)",
         "$40.00 of it was received, not earned.", "$15.00 of it was sent, not spent.", "You kept $25.00."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json::Value view = review(std::string("account a1 {\"name\":\"Everyday\"}\n") + c.rows);
        const json::Value& flow = slide(view, "flow");
        const auto parts = flow.find("parts")->asArray();
        // A part's note may be null, so it is read as empty text to compare with the table.
        auto note = [](const json::Value& part) {
            return part.find("note")->isNull() ? std::string() : std::string(part.find("note")->asString());
        };
        EXPECT_EQ(note(parts[0]), c.receivedNote);
        EXPECT_EQ(note(parts[1]), c.sentNote);
        EXPECT_EQ(text(flow, "line"), c.line);
    }
}

// A year whose spending totals 300: pets 120 over two accounts, groceries 80 over two accounts,
// and fuel 100 with no account. The custom category's emoji and the merchant alias come from the
// settings line.
constexpr std::string_view kSpendingYear = R"(
account card {"name":"Card","color":"#123456"}
account eve {"name":"Everyday"}
account sav {"name":"Saver"}
settings {"customCategories":[{"name":"Pets","emoji":"🐕"}],"merchants":{"petbarn":"The pet shop"}}
i 2024-07-01 income 3000 eve {"category":"Salary","description":"Pay"}
p1 2024-07-05 expense 90 card {"category":"Pets","description":"PETBARN 12"}
p2 2024-09-05 expense 30 eve {"category":"Pets","description":"Petbarn 99"}
g1 2024-09-06 expense 50 sav {"category":"Groceries","description":"Green grocer"}
g2 2024-09-06 expense 30 eve {"category":"Groceries","description":"Corner shop"}
f1 2024-10-01 expense 100 - {"category":"Fuel","description":""}
)";

// Pets is 120 of the 300 spent, so 40%. Its split bar gives Card 90 of 120, a width of 75. Among
// the categories, fuel at 100 comes before groceries at 80. A row with no account shows as its own
// entry in the split.
TEST(YearReviewView, StorySlidesOfASpendingYear) {
    const json::Value view = review(kSpendingYear, {}, "2025-08-01");
    EXPECT_EQ(slideIds(view), (std::vector<std::string>{"first", "flow", "topcat", "categories", "merchants",
                                                         "moments", "months", "last"}));
    const json::Value& top = slide(view, "topcat");
    EXPECT_EQ(text(top, "category"), "Pets");
    EXPECT_EQ(text(top, "emoji"), "🐕");  // the user's own category's emoji
    EXPECT_EQ(text(top, "line"), "$120.00, 40% of everything you spent, over 2 transactions.");
    const auto split = top.find("split")->asArray();
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(text(split[0], "name"), "Card");
    EXPECT_EQ(text(split[0], "color"), "#123456");  // its own colour
    EXPECT_EQ(split[0].find("width")->asNumber(), 75);
    EXPECT_EQ(text(split[1], "color"), "#60a5fa");  // the palette's first, first shown here

    const auto items = slide(view, "categories").find("items")->asArray();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(text(items[1], "name"), "Fuel");
    EXPECT_EQ(text(items[1], "emoji"), "⛽");  // the built-in table's
    EXPECT_EQ(text(items[1].find("split")->asArray()[0], "color"), "#f472b6");  // "No account": the next colour
    EXPECT_EQ(text(items[2], "line"), "Everyday $30.00 \u00b7 Saver $50.00");
    const auto groceries = items[2].find("split")->asArray();
    EXPECT_EQ(text(groceries[0], "color"), "#60a5fa");  // Everyday keeps the colour it was given
    EXPECT_EQ(text(groceries[1], "color"), "#34d399");

    // Both pet shop descriptions fold into one merchant, titled by its alias, with 90 + 30 = 120
    // over 2 visits. The grocer's 50 ranks second.
    const json::Value& merchants = slide(view, "merchants");
    EXPECT_EQ(text(merchants, "title"), "The pet shop");  // two descriptions, one merchant, its alias
    EXPECT_EQ(text(merchants, "line"), "$120.00 over 2 visits.");
    EXPECT_EQ(text(merchants.find("others")->asArray()[0], "label"), "Green grocer");
    EXPECT_EQ(merchants.find("others")->asArray()[0].find("rank")->asNumber(), 2);

    // The biggest single expense is fuel's 100. It has no description or account, so it is
    // described by category and date. Spending fell on the fifth of July, the fifth and sixth of
    // September and the first of October, 4 days in all.
    const json::Value& moments = slide(view, "moments");
    EXPECT_EQ(text(moments, "amount"), "$100.00");
    EXPECT_EQ(text(moments, "line"), "Fuel on 01/10/2024.");  // no description, no account
    EXPECT_EQ(text(*moments.find("day"), "date"), "01/10/2024");
    EXPECT_EQ(text(*moments.find("day"), "line"), "$100.00 spent. You spent something on 4 days.");

    // September's 30 + 50 + 30 = 110 makes it the busiest month. Each bar's height is that month's
    // spend as a percentage of the busiest, so July's 90 gives about 81.8, and a month with no
    // spending sits at a floor of 3.
    const json::Value& months = slide(view, "months");
    EXPECT_EQ(text(months, "title"), "September 2024");
    EXPECT_EQ(text(months, "line"), "$110.00 spent.");
    const auto bars = months.find("bars")->asArray();
    ASSERT_EQ(bars.size(), 12u);
    EXPECT_EQ(text(bars[0], "short"), "Jul");
    EXPECT_NEAR(bars[0].find("height")->asNumber(), 90.0 / 110 * 100, 1e-9);
    EXPECT_EQ(bars[1].find("height")->asNumber(), 3);  // August spent nothing: the floor
    EXPECT_TRUE(bars[2].find("busiest")->asBool());
    EXPECT_FALSE(bars[3].find("busiest")->asBool());
    EXPECT_EQ(text(bars[3], "title"), "October 2024: $100.00");
}

// Today falls midway through FY 2024-25, so by default that year is shown as so far. Calendar 2024
// is unfinished, so choosing the calendar kind alone picks 2023. An id of the other kind is
// ignored, and the kind's own pick is used instead.
TEST(YearReviewView, WhichYearIsShown) {
    constexpr std::string_view rows = R"(
a 2023-08-01 expense 10 - {"category":"Groceries"}
b 2024-08-01 expense 10 - {"category":"Groceries"}
c 2024-12-01 expense 10 - {"category":"Groceries"}
t 2022-08-01 transfer 10 - {"fromAccount":"x","toAccount":"y"}
)";
    struct Case {
        const char* name;
        YearChoice choice;
        const char* title;
    };
    const Case cases[] = {
        {"nothing asked: the preferred year", {}, "Wrapped, FY 2024-25 so far"},
        {"a year asked for by id", {"fy", "fy2023"}, "Wrapped, FY 2023-24"},
        {"a kind alone: its first finished year", {"year", {}}, "Wrapped, 2023"},
        {"an id of the other kind: the kind's first finished year", {"year", "fy2023"}, "Wrapped, 2023"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(review(rows, c.choice, "2024-12-16"), "title"), c.title);
    }
    // A year of transfers alone has nothing that counts: one slide, no counter.
    const json::Value moved = review(rows, {"fy", "fy2022"}, "2024-12-16");
    // Transfers count as neither money in nor out, so FY 2022-23 holds nothing countable and gets
    // a single slide without a counter.
    EXPECT_EQ(slideIds(moved), std::vector<std::string>{"first"});
    EXPECT_EQ(text(slide(moved, "first"), "title"), "Nothing here yet");
    EXPECT_EQ(text(slide(moved, "first"), "line"), "No transactions in FY 2022-23 that count as money in or out.");
    EXPECT_TRUE(slide(moved, "first").find("counter")->isNull());
    // The picker lists the chosen kind's years with the chosen one marked.
    const json::Value calendar = review(rows, {"year", "y2023"}, "2024-12-16");
    const json::Value& picker = *slide(calendar, "first").find("picker");
    // Three calendar years have rows, including the transfer-only one, and the current year is
    // labelled so far. The calendar kind is the second entry in the kinds list and is marked
    // pressed.
    EXPECT_EQ(picker.find("years")->asArray().size(), 3u);
    EXPECT_EQ(text(picker.find("years")->asArray()[0], "label"), "2024 so far");
    EXPECT_EQ(text(picker, "chosen"), "y2023");
    EXPECT_TRUE(picker.find("kinds")->asArray()[1].find("pressed")->asBool());
}

// An empty ledger has no year. The title drops the year, the option and the picker are null, and
// the card is null rather than empty. With data, the card names the year it links to.
TEST(YearReviewView, AnEmptyLedgerHasNoYearAndNoCard) {
    const ledger::LedgerPtr empty = testing::ledgerFrom("");
    const json::Value view = yearReviewJson(*empty, {}, kToday);
    EXPECT_EQ(text(view, "title"), "Wrapped");
    EXPECT_TRUE(view.find("option")->isNull());
    EXPECT_EQ(text(slide(view, "first"), "line"), "Once there are transactions, your year shows up here.");
    EXPECT_TRUE(slide(view, "first").find("picker")->isNull());
    EXPECT_TRUE(yearReviewCardJson(*empty, kToday).isNull());

    const json::Value card = yearReviewCardJson(*testing::ledgerFrom(kSpendingYear), "2025-08-01");
    EXPECT_EQ(text(card, "title"), "Your year, wrapped");
    EXPECT_EQ(text(card, "line"), "FY 2024-25: where it came from, where it went, and which account paid.");
}

}  // namespace
}  // namespace oxbel::views
