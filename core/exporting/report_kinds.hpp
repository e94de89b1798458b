#pragma once
// The reports and formats the export offers, and the names their files are saved under.
//
// Invariants:
// - Report ids ("transactions", "categories", "matrix", "year") and format ids ("csv", "pdf",
//   "backup") are the ones the page sends and the headless export takes; an unknown id is none.
// - A file name holds only "oxbel", the report's tag, ISO dates and slugs (a-z, 0-9 and "-"),
//   so a profile or account name can never reach the file system as a path.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oxbel::exporting {

struct ReportKind {
    std::string_view id;
    std::string_view label;
    std::string_view hint;
    std::string_view fileTag;  // "" for none
};
std::span<const ReportKind> reportKinds();
const ReportKind* findReportKind(std::string_view id);

struct ExportFormat {
    std::string_view id;
    std::string_view label;
    std::string_view extension;  // as shown
    std::string_view hint;
};
std::span<const ExportFormat> exportFormats();
const ExportFormat* findExportFormat(std::string_view id);

// Lower case, every run of other characters than a-z and 0-9 as one "-", no "-" at the ends.
std::string slug(std::string_view text);

struct FileNameParts {
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> profile;
    std::optional<std::string> account;  // display name
    std::string_view report;
    std::vector<std::string> categories;
};
// oxbel-by-category-2024-07-01-to-2025-06-30.csv
std::string reportFileName(const FileNameParts& parts, std::string_view extension);

}  // namespace oxbel::exporting
