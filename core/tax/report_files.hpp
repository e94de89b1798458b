#pragma once
// A tax report as the two files the screen saves: a spreadsheet and a printable page.
//
// Invariants:
// - The spreadsheet is the report's CSV rows under the export's cell rule (byte-order mark,
//   CR LF after every row, formula guard), never a rule of its own.
// - The page is self-contained and self-printing: its only script calls print once it has
//   loaded, and every text in it (the user's descriptions, notes, profile and account names
//   included) is HTML-escaped, so a description can never become markup or script.

#include <string>
#include <string_view>

#include "core/tax/tax_reports.hpp"

namespace oxbel::tax {

std::string reportCsv(const Report& report);

// `today` (YYYY-MM-DD) dates the footer.
std::string reportPage(const Report& report, std::string_view today);
// "oxbel-fy-2024-25-bas-estimate--gst-.html": the page title in lower case, every character
// other than a letter or digit a "-".
std::string reportPageFileName(const Report& report);

// A file as the screen's buttons save it: its content, name, label and the saved message's note.
struct ReportFile {
    std::string content;
    std::string fileName;
    std::string label;
    std::string note;
};
enum class FileFormat { Csv, Html };
ReportFile reportFile(const Report& report, FileFormat format, std::string_view today);

// `text` with &, <, >, " and ' written as character references.
std::string escapeHtml(std::string_view text);

}  // namespace oxbel::tax
