/*
 * Holds the fixed tables of report kinds and export formats, found by a linear scan over constexpr
 * arrays. Also builds file names from slugs of a selection's parts: reportFileName joins "oxbel",
 * the report's file tag, the date span, profile, account and category pieces with hyphens.
 */
#include "core/exporting/report_kinds.hpp"

#include <array>

namespace oxbel::exporting {

namespace {

// The transactions report has an empty file tag, so its file names carry no report piece.
constexpr std::array<ReportKind, 4> kReports{{
    {"transactions", "Transactions", "Every transaction in one list, oldest first.", ""},
    {"categories", "By category",
     "Each category with its transactions and its total, then the totals for everything.", "by-category"},
    {"matrix", "Category by account",
     "Categories down the side, accounts across the top, and the totals at the ends.", "category-by-account"},
    {"year", "Year summary",
     "The period on one page: totals, each category by account, who you paid most, month by month.",
     "year-summary"},
}};

constexpr std::array<ExportFormat, 3> kFormats{{
    {"csv", "Spreadsheet", "CSV", "Opens in Excel, Numbers or Google Sheets."},
    {"pdf", "PDF", "PDF", "Printable, with totals, for an accountant or a landlord."},
    {"backup", "Full backup", "JSON",
     "Everything in your oxbel, to restore later or move to another device. Only Oxbel can read it."},
}};

}  // namespace

std::span<const ReportKind> reportKinds() { return kReports; }

// Returns a pointer into the static array, which lives for the whole program, or nullptr for an
// unknown id.
const ReportKind* findReportKind(std::string_view id) {
    for (const ReportKind& kind : kReports)
        if (kind.id == id) return &kind;
    return nullptr;
}

std::span<const ExportFormat> exportFormats() { return kFormats; }

const ExportFormat* findExportFormat(std::string_view id) {
    for (const ExportFormat& format : kFormats)
        if (format.id == id) return &format;
    return nullptr;
}

// For "Café & Bar" the output is "caf", then é's bytes and " & " mark a gap, and "bar" follows as
// "caf-bar". A hyphen is only added before the next kept character once out is non-empty, so
// leading and trailing runs vanish; text of symbols alone gives "".
std::string slug(std::string_view text) {
    std::string out;
    bool gap = false;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += '-';
        gap = false;
        out += c;
    }
    return out;
}

std::string reportFileName(const FileNameParts& parts, std::string_view extension) {
    std::vector<std::string> pieces{"oxbel"};
    if (const ReportKind* kind = findReportKind(parts.report); kind && !kind->fileTag.empty())
        pieces.emplace_back(kind->fileTag);
    // Either date alone still gives a span piece, with "start" or "today" on the missing side;
    // "2024-07-01" passes through slug unchanged because each hyphen is a one-character gap.
    if (parts.from || parts.to)
        pieces.push_back(slug(parts.from.value_or("start")) + "-to-" + slug(parts.to.value_or("today")));
    // A name that slugs to nothing is left out rather than adding an empty piece.
    for (const auto& name : {parts.profile, parts.account})
        if (name && !slug(*name).empty()) pieces.push_back(slug(*name));
    if (parts.categories.size() == 1 && !slug(parts.categories[0]).empty()) pieces.push_back(slug(parts.categories[0]));
    // Several categories are only counted, e.g. three give "3-categories".
    if (parts.categories.size() > 1) pieces.push_back(std::to_string(parts.categories.size()) + "-categories");
    std::string name;
    for (const std::string& piece : pieces) name += (name.empty() ? "" : "-") + piece;
    return name + "." + std::string(extension);
}

}  // namespace oxbel::exporting
