#pragma once
// `oxbel export`: a report written to a file exactly as the export dialog saves it.
//
// Invariants:
// - The file is built by the core's one export path (core/exporting/report_export.hpp); this file
//   only reads the options, writes the file and prints.
// - Dates are the dialog's: strict DD/MM/YYYY, with the dialog's messages when they are wrong.
// - An empty selection writes nothing and says so with the dialog's message (exit 1).

#include <iosfwd>
#include <optional>
#include <string>

#include "core/base/result.hpp"

namespace oxbel::api {
class LedgerSession;
}

namespace oxbel::app {

struct ExportArgs {
    std::string report;
    std::string format;
    std::optional<std::string> from;  // as typed, DD/MM/YYYY
    std::optional<std::string> to;
    std::string out;
};

// True when `option` is one of export's own options; it is then stored in `args`.
bool readExportOption(ExportArgs& args, const std::string& option, const std::string& value);
// What is wrong with the options, given the period key (empty when none); none when they are fine.
std::optional<std::string> exportArgsProblem(const ExportArgs& args, const std::string& period);

int runExport(api::LedgerSession& session, const ExportArgs& args, const std::string& period, std::ostream& out,
              std::ostream& err);

}  // namespace oxbel::app
