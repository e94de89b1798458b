/*
 * Tests for the tax year view and the reports built from it. taxYear gathers a financial year from
 * a ledger written as ledgerFrom lines: the rows still lacking a profile, the years and months
 * offered, and the estimate. buildReport turns that year into labelled lines and CSV rows, which
 * reportCsv and reportPage render as a spreadsheet file and a printable page, and
 * views::estimateCard turns the estimate into a summary line and a note. The helpers fix kToday
 * and the "iso" argument so each test varies only the ledger and the year, and they find lines by
 * their exact label.
 */
#include "core/tax/tax_reports.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/csv/reader.hpp"
#include "core/tax/report_files.hpp"
#include "core/tax/tax_year.hpp"
#include "core/views/tax_screen.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::tax {
namespace {

using testing::ledgerFrom;

constexpr std::string_view kToday = "2025-03-10";

// fy names the year a financial year starts in: rows dated 2024-08-01 through 2025-01-01 fall in
// 2024, and 2023-01-05 falls in 2022.
TaxYear yearOf(const ledger::LedgerData& ledger, int fy = 2024, std::string month = {}, std::string profile = {}) {
    return taxYear(ledger, {fy, std::move(month), std::move(profile)}, kToday);
}

Report reportOf(std::string_view id, const ledger::LedgerData& ledger, int fy = 2024) {
    return buildReport(id, ledger, yearOf(ledger, fy), "iso");
}

const ReportLine* lineLabelled(const Report& report, std::string_view label) {
    auto found = std::find_if(report.lines.begin(), report.lines.end(),
                              [&](const ReportLine& line) { return line.label == label; });
    return found == report.lines.end() ? nullptr : &*found;
}

// A missing line yields a text naming the label, so a failed comparison shows which label was
// absent instead of dereferencing null.
std::string amountOf(const Report& report, std::string_view label) {
    const ReportLine* line = lineLabelled(report, label);
    return line ? line->amount : "(no line " + std::string(label) + ")";
}

// Rows marked "Unassigned" in the year lock it whatever month or profile filter is chosen. Row c
// locks only 2023, and row d has a profile so it never counts.
TEST(TaxGate, CountsTheYearsRowsWithoutAProfileWhateverTheFilters) {
    const auto ledger = ledgerFrom(R"(
        a 2024-08-01 income 1000 A {"profile":"Unassigned","category":"Income"}
        b 2024-09-01 expense 50 A {"profile":"Unassigned","category":"Groceries"}
        c 2023-09-01 income 70 A {"profile":"Unassigned","category":"Income"}
        d 2024-09-02 income 70 A {"profile":"Personal","category":"Income"})");
    struct Row {
        std::string name;
        TaxYear year;
        std::size_t locked;
    };
    const std::vector<Row> rows{
        {"the year's two rows lock it", yearOf(*ledger), 2},
        {"a month without them is locked too", yearOf(*ledger, 2024, "2024-10"), 2},
        {"so is another profile", yearOf(*ledger, 2024, "", "Contractor"), 2},
        {"a row in another year locks only that year", yearOf(*ledger, 2023), 1},
        {"a year without any is open", yearOf(*ledger, 2022), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.year.unassigned.size(), row.locked);
        EXPECT_EQ(row.year.locked(), row.locked > 0);
    }
    // gateTitle switches between singular and plural wording by count.
    EXPECT_EQ(gateTitle(1), "1 transaction still needs a profile");
    EXPECT_EQ(gateTitle(2), "2 transactions still need a profile");
}

// The years offered are the year holding kToday (2025-03-10 falls in 2024) plus every row's year,
// newest first. The months are only the chosen year's months that have rows.
TEST(TaxYear, OffersTheCurrentYearAndEveryRowsYearNewestFirst) {
    const auto ledger = ledgerFrom(R"(
        a 2021-08-01 income 10 A
        b 2023-01-05 expense 5 A
        c 2023-03-05 expense 5 A)");
    const TaxYear year = yearOf(*ledger, 2022);
    EXPECT_EQ(year.years, (std::vector<int>{2024, 2022, 2021}));
    EXPECT_EQ(year.months, (std::vector<std::string>{"2023-01", "2023-03"}));
}

// Only August's rows count: income 4000, deduction 100, taxable 3900. The month is not scaled up
// to a full year, while the whole year gives 8000.
TEST(TaxYear, AChosenMonthNarrowsTheEstimateWithoutScaling) {
    const auto ledger = ledgerFrom(R"(
        a 2024-07-15 income 4000 A {"category":"Income"}
        b 2024-08-15 income 4000 A {"category":"Income"}
        c 2024-08-20 expense 100 A {"category":"Office","deductible":true})");
    const TaxYear august = yearOf(*ledger, 2024, "2024-08");
    EXPECT_DOUBLE_EQ(august.estimate.ledgerIncome, 4000);
    EXPECT_DOUBLE_EQ(august.estimate.deductions, 100);
    EXPECT_DOUBLE_EQ(august.estimate.taxable, 3900);
    EXPECT_DOUBLE_EQ(yearOf(*ledger).estimate.ledgerIncome, 8000);
}

// The discountable 1000 gain is halved to 500. The 2019 dividend lies outside the year, leaving 30
// in credits. h2's income treatment puts its -200 into income, 50,000 − 200 = 49,800, and the
// older holding dates add 2019 to the years offered.
TEST(TaxYear, TheHoldingsFeedTheEstimateAndOfferTheirYears) {
    const auto ledger = ledgerFrom(R"(
        a 2024-08-01 income 50000 A {"category":"Income"}
        record holdings h1 {"ticker":"BHP","lots":[{"id":"p1","date":"2020-01-01","units":100,"price":10}],"disposals":[{"id":"d1","date":"2024-09-01","units":100,"gain":1000,"discountableGain":1000,"matched":[{"lotId":"p1","units":100}]}],"dividends":[{"id":"v1","date":"2024-10-01","frankedAmount":70,"frankingCredit":30},{"id":"v2","date":"2019-10-01","frankedAmount":7,"frankingCredit":3}]}
        record holdings h2 {"ticker":"CFD","taxTreatment":"income","disposals":[{"id":"d2","date":"2025-01-01","units":1,"gain":-200}]})");
    const TaxYear year = yearOf(*ledger);
    EXPECT_DOUBLE_EQ(year.estimate.capitalGain, 500);       // half of the discountable gain
    EXPECT_DOUBLE_EQ(year.estimate.frankingCredits, 30);
    EXPECT_DOUBLE_EQ(year.estimate.ledgerIncome, 49800);   // a trading loss reduces income
    EXPECT_EQ(year.years, (std::vector<int>{2024, 2019}));
}

// Losses of 800 outweigh d1's 595 gain, so the net gain is 0 and 205 is carried forward. d2's
// empty acquired date tags its line.
TEST(TaxReports, CapitalGainsAndDividendsListTheYearsHoldings) {
    const auto ledger = ledgerFrom(R"(
        account B {"name":"Broker","type":"investment"}
        record holdings h1 {"ticker":"BHP","account":"B","disposals":[{"id":"d1","date":"2024-09-01","units":150,"proceeds":2220,"costBase":1625,"gain":595,"discountableGain":460,"matched":[{"lotId":"p1","units":100,"acquired":"2022-01-10"}]},{"id":"d2","date":"2024-10-01","units":10,"gain":-800,"matched":[{"lotId":"p9","units":10,"acquired":""}]}],"dividends":[{"id":"v1","date":"2024-10-01","frankedAmount":70,"frankingCredit":30,"drp":true}]})");
    const Report cgt = reportOf("cgt", *ledger);
    EXPECT_EQ(amountOf(cgt, "Net capital gain"), "$0.00");
    EXPECT_EQ(amountOf(cgt, "Capital loss carried forward"), "$205.00");
    EXPECT_EQ(amountOf(cgt, "Total losses"), "-$800.00");
    ASSERT_NE(lineLabelled(cgt, "2024-10-01 — BHP"), nullptr);
    EXPECT_EQ(lineLabelled(cgt, "2024-10-01 — BHP")->tag, " · acquisition date missing");
    // csv row 0 is the header, so row 1 is the first disposal, with the account's name in place of
    // its id.
    EXPECT_EQ(cgt.csv.at(1), (std::vector<json::Value>{"CGT", "2024-09-01", "BHP", "Broker", "150", "2220.00", "1625.00", "595.00", "460.00"}));
    const Report dividends = reportOf("dividends", *ledger);
    // The grossed-up income is the 70 franked amount plus the 30 credit, and the dividend's drp
    // flag shows as "Yes" in the last column.
    EXPECT_EQ(amountOf(dividends, "Assessable (grossed-up) income"), "$100.00");
    EXPECT_EQ(dividends.csv.at(1).back(), json::Value("Yes"));
}

// Hospital cover is assumed unless hospitalCover is false, which at 110,000 adds a 1 % surcharge
// of 1100.
TEST(TaxYear, HospitalCoverIsAssumedUnlessTheSettingSaysNo) {
    const auto covered = ledgerFrom("a 2024-08-01 income 110000 A {\"category\":\"Income\"}");
    const auto uncovered = ledgerFrom(R"(
        a 2024-08-01 income 110000 A {"category":"Income"}
        settings {"hospitalCover":false})");
    EXPECT_EQ(yearOf(*covered).estimate.surcharge, 0);
    EXPECT_NEAR(yearOf(*uncovered).estimate.surcharge, 1100, 0.005);
}

// A custom profile without a taxType counts as business income, and Personal's salary type sends
// its income to Item 1. Cents are whole units times 100, so 2000 becomes 200000.
TEST(TaxReports, AFreelanceProfileWithoutATaxTypeIsBusinessIncome) {
    const auto ledger = ledgerFrom(R"(
        a 2024-08-01 income 2000 A {"profile":"Freelance design","category":"Income","description":"Logo job"}
        b 2024-08-02 income 3000 A {"profile":"Personal","category":"Income","description":"Pay"}
        c 2024-08-03 expense 120 A {"profile":"Freelance design","category":"Software","deductible":true}
        settings {"customProfiles":[{"name":"Personal","taxType":"salary"},{"name":"Freelance design"}]})");
    const TaxYear year = yearOf(*ledger);
    EXPECT_EQ(year.businessCents, 200000);
    EXPECT_EQ(year.salaryCents, 300000);
    const Report individual = buildReport("individual", *ledger, year, "iso");
    EXPECT_EQ(amountOf(individual, "Freelance design · Item 2 · business/ABN"), "$2,000.00");
    EXPECT_EQ(individual.csv[1][0].asString(), "Income: Personal (Item 1)");
    EXPECT_EQ(amountOf(buildReport("contractor", *ledger, year, "iso"), "Total ABN income"), "$2,000.00");
    const Report bas = buildReport("bas", *ledger, year, "iso");
    EXPECT_EQ(amountOf(bas, "G1"), "$2,000.00");
    EXPECT_EQ(amountOf(bas, "G11"), "$120.00");
}

// Only the Contractor profile's rows reach the BAS, so the 900 Personal expense is left out. The
// 300 purchase goes to G10 and the 299.99 one to G11.
TEST(TaxReports, BasSplitsPurchasesAt300Dollars) {
    const auto ledger = ledgerFrom(R"(
        a 2024-08-01 income 1100 A {"profile":"Contractor","category":"Income"}
        b 2024-08-02 expense 299.99 A {"profile":"Contractor","category":"Office","deductible":true}
        c 2024-08-03 expense 300 A {"profile":"Contractor","category":"Office","deductible":true}
        d 2024-08-04 expense 900 A {"profile":"Personal","category":"Office","deductible":true})");
    const Report bas = reportOf("bas", *ledger);
    EXPECT_EQ(amountOf(bas, "G10"), "$300.00");
    EXPECT_EQ(amountOf(bas, "G11"), "$299.99");
    // GST is one eleventh: 1100 / 11 = 100 collected, and (299.99 + 300) / 11 ≈ 54.54 paid,
    // leaving 45.46 payable.
    EXPECT_EQ(amountOf(bas, "1A"), "$100.00");
    EXPECT_EQ(amountOf(bas, "1B"), "$54.54");
    // The label really ends in a space and must be matched exactly.
    const ReportLine* net = lineLabelled(bas, "Net GST ");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->tag, "payable to ATO");
    EXPECT_EQ(net->amount, "$45.46");
    EXPECT_EQ(bas.csv.back()[1].asString(), "Payable");
}

TEST(TaxReports, TheGstThresholdNoteTurnsAt75000) {
    struct Row {
        std::string amount;
        std::string ending;
    };
    // At exactly 75,000 the note says registration is required. At 74,999.50 it states the 0.50
    // shortfall.
    for (const Row& row : std::vector<Row>{
             {"75000", "$75,000.00. You are above the threshold and must be GST registered. See BAS report for G1/G10/G11."},
             {"74999.5", "$74,999.50, $0.50 below the $75k threshold. See BAS report for G1/G10/G11."}}) {
        SCOPED_TRACE(row.amount);
        const auto ledger = ledgerFrom("a 2024-08-01 income " + row.amount + R"( A {"profile":"Contractor","category":"Income"})");
        const Report contractor = reportOf("contractor", *ledger);
        EXPECT_TRUE(contractor.lines.back().label.ends_with(row.ending)) << contractor.lines.back().label;
    }
}

// Income of 50,000 in 2026 gives 5270 tax plus 1000 levy, the 6270 of the golden table, and the
// texts name the 2026-27 year.
TEST(TaxReports, TheRatesTextsFollowTheScaleOfTheChosenYear) {
    const auto ledger = ledgerFrom(R"(a 2026-08-01 income 50000 A {"category":"Income"})");
    const Report individual = reportOf("individual", *ledger, 2026);
    EXPECT_NE(lineLabelled(individual, "Estimated tax: ATO 2026-27 rates"), nullptr);
    EXPECT_TRUE(individual.lines.back().label.starts_with("Estimate only, on 2026-27 ATO brackets."));
    // The report's total leaves the surcharge to the card.
    EXPECT_EQ(amountOf(individual, "Total estimated tax"), "$6,270.00");
}

TEST(TaxReports, FileNamesFollowTheYearAndTheTitle) {
    // An empty ledger still yields file names, built from the report and the year label FY2024-25.
    const auto ledger = ledgerFrom("");
    const Report bas = reportOf("bas", *ledger);
    EXPECT_EQ(bas.csvFile, "oxbel-bas-FY2024-25.csv");
    EXPECT_EQ(reportPageFileName(bas), "oxbel-fy-2024-25-bas-estimate--gst-.html");
    EXPECT_EQ(reportOf("cgt", *ledger).csvFile, "oxbel-capital-gains-FY2024-25.csv");
}

// Cells that a spreadsheet could misread: a formula, commas, quotes, line breaks, a negative.
TEST(TaxReportCsv, EveryCellReadsBackAsWritten) {
    // Each description is a cell a spreadsheet could read as a formula, split at a comma or quote,
    // or break across lines. Each becomes one 10.5 expense, dated 2024-08-01 through 2024-08-07.
    const std::vector<std::string> descriptions{"=HYPERLINK(\"x\")", "Rent, March", "The \"good\" one", "two\r\nlines",
                                                "+61 400", "@home", "plain"};
    std::string lines;
    int n = 0;
    for (const std::string& d : descriptions) {
        json::Object extra{{"profile", json::Value("Personal")}, {"category", json::Value("Office")},
                           {"deductible", json::Value(true)}, {"description", json::Value(d)}};
        ++n;
        lines += "t" + std::to_string(n) + " 2024-08-0" + std::to_string(n) + " expense 10.5 A " +
                 json::stringify(json::Value(std::move(extra))) + "\n";
    }
    const auto ledger = ledgerFrom(lines);
    const Report report = reportOf("deductibles", *ledger);
    const std::string file = reportCsv(report);
    // The file starts with the UTF-8 byte order mark and ends with CRLF. The three mark bytes are
    // stripped before parsing.
    ASSERT_TRUE(file.starts_with("\xEF\xBB\xBF"));
    ASSERT_TRUE(file.ends_with("\r\n"));
    const auto rows = csv::readRows(std::string_view(file).substr(3));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), descriptions.size() + 1);
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        SCOPED_TRACE(descriptions[i]);
        // unguardCell removes whatever guard was put on formula-like cells, so column 1 must read
        // back as the original description. Column 5 is the amount, always with two decimals.
        EXPECT_EQ(csv::unguardCell((*rows)[i + 1][1]), descriptions[i]);
        EXPECT_EQ((*rows)[i + 1][5], "10.50");
    }
}

// The description, the notes and the account name all carry markup that must appear as escaped
// text. The page's only script is the one that prints on load.
TEST(TaxReportPage, UserTextIsEscapedAndTheOnlyScriptPrints) {
    const auto ledger = ledgerFrom(R"(
        a 2024-08-01 expense 20 A {"profile":"Personal","category":"Office","deductible":true,"description":"<img src=x onerror=alert(1)>","notes":"</div><script>steal()</script>"}
        account A {"name":"Bills & \"Co\""})");
    const std::string page = reportPage(reportOf("deductibles", *ledger), kToday);
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("&lt;/div&gt;&lt;script&gt;steal()&lt;/script&gt;"), std::string::npos);
    std::size_t scripts = 0;
    for (std::size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1)) ++scripts;
    EXPECT_EQ(scripts, 1u);
    EXPECT_NE(page.find("<script>window.addEventListener('load',function(){window.print()})</script>"), std::string::npos);
    // The footer writes kToday as day/month/year.
    EXPECT_NE(page.find("Generated 10/03/2025 · oxbel finance tracker"), std::string::npos);
    EXPECT_NE(page.find("<title>oxbel. FY 2024-25 All Deductibles</title>"), std::string::npos);
}

// The card's line and note depend on income, cover and year. At 50,000 no surcharge applies either
// way, at 110,000 the note states the 1100 that cover avoids, cover set to false moves the
// surcharge and its rate into the line, and 2019 uses the 2021 scale with the 2025-26 thresholds.
TEST(TaxEstimateCard, SaysWhatTheEstimateLeftOutOrAdded) {
    struct Row {
        std::string name;
        std::string ledger;
        int fy;
        std::string line;
        std::string noteEnd;
    };
    const std::vector<Row> rows{
        {"no surcharge at a low income", R"(a 2025-08-01 income 50000 A {"category":"Income"})", 2025,
         "FY 2025-26 · $5,538.00 income tax + $1,000.00 Medicare levy · $250.00 offset applied",
         "No Medicare levy surcharge applies at this income, with or without private hospital cover. It starts above "
         "$105,000."},
        {"cover assumed above the threshold", R"(a 2025-08-01 income 110000 A {"category":"Income"})", 2025,
         "FY 2025-26 · $23,788.00 income tax + $2,200.00 Medicare levy",
         "No Medicare levy surcharge is included. It assumes you hold private hospital cover. Without it you would owe "
         "$1,100.00 more."},
        {"no cover: the surcharge and its rate", "a 2025-08-01 income 110000 A {\"category\":\"Income\"}\nsettings {\"hospitalCover\":false}",
         2025, "FY 2025-26 · $23,788.00 income tax + $2,200.00 Medicare levy + $1,100.00 surcharge (1.00%)",
         "The Medicare levy surcharge is included because your account says you have no private hospital cover."},
        {"an old year: indicative scale and old thresholds", R"(a 2019-08-01 income 50000 A {"category":"Income"})", 2019,
         "FY 2019-20 · $6,467.00 income tax + $1,000.00 Medicare levy · $250.00 offset applied",
         "The ATO has not published FY 2019-20 Medicare levy thresholds yet, so the 2025-26 figures are used for the "
         "low-income reduction."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto ledger = ledgerFrom(row.ledger);
        const views::EstimateCard card = views::estimateCard(yearOf(*ledger, row.fy));
        EXPECT_EQ(card.line, row.line);
        EXPECT_TRUE(card.note.ends_with(row.noteEnd)) << card.note;
    }
    const auto old = ledgerFrom(R"(a 2019-08-01 income 50000 A {"category":"Income"})");
    // The note opens by naming the fallback scale before it mentions the thresholds.
    EXPECT_TRUE(views::estimateCard(yearOf(*old, 2019)).note.starts_with(
        "No rates are recorded for FY 2019-20, so this uses the 2021-22 scale. Treat the figure as indicative only."));
}

}  // namespace
}  // namespace oxbel::tax
