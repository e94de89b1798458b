#pragma once
// The seven reports of the tax screen, each one model that the screen, the spreadsheet and the
// printable page all show: the same lines on screen and on paper, the same figures in the CSV.
//
// Invariants:
// - A report is built from one `TaxYear` (its working set and estimate), so its figures are the
//   estimate card's; the individual summary's total is tax + levy (the surcharge is left to the
//   card, which says when it applies).
// - Every amount in a report is written with two decimals; money out reads "−$" on screen and is
//   a positive amount in the CSV unless the column is signed (the breakdown's).
// - Texts the user typed (descriptions, notes, profile and account names) are carried as they
//   are; the renderers escape them for their medium.
// - The capital-gains and dividend reports list the year's disposals and dividends of the holdings
//   (core/invest), or say there are none.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv/cells.hpp"
#include "core/ledger/records.hpp"
#include "core/tax/tax_year.hpp"

namespace oxbel::tax {

// One line of a report body.
struct ReportLine {
    enum class Kind { Heading, Row, Field, Total, Note };
    Kind kind = Kind::Row;
    std::string label;   // heading, row's "date · description", field's "G1", total's label, note
    std::string detail;   // a row's " · account · category · notes", a field's description
    std::string tag;      // a marked word after the detail: " · deductible", "payable to ATO"
    std::string tagTone;  // the tag's colour: "green", "amber" or "red"
    std::string amount;   // "" for headings and notes
    std::string amountTone;  // "", "green" or "red"
};

struct Report {
    std::string id;         // "individual", "contractor", "bas", …
    std::string title;      // "Individual tax summary"
    std::string pageTitle;  // "FY 2024-25 Individual Tax"
    std::string csvFile;    // "oxbel-individual-FY2024-25.csv"
    std::string csvLabel;   // "Individual tax summary"
    std::vector<ReportLine> lines;
    std::vector<csv::ValueRow> csv;  // the header row first
};

struct ReportCard {
    std::string_view id;
    std::string_view icon;
    std::string_view title;
    std::string_view description;
};
std::span<const ReportCard> reportCards();
bool isReportId(std::string_view id);

// Dates in rows are shown in `dateFormat` (a date format id); the CSV keeps them as stored.
// `id` must be one of the report cards' ids.
Report buildReport(std::string_view id, const ledger::LedgerData& ledger, const TaxYear& year,
                   std::string_view dateFormat);

// "2024-25": the scale's year as the tax office names its rates.
std::string scaleYearText(int startYear);

}  // namespace oxbel::tax
