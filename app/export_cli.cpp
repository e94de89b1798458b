/*
 * Reads the export command's options into ExportArgs, checks them, and writes one report file.
 * parseHeadlessCommand calls readExportOption for each option and exportArgsProblem once after the
 * loop; runExport then turns the checked arguments into a span, builds the file's content with the
 * core exporter, and writes it, replacing any file at that path.
 */
#include "app/export_cli.hpp"

#include <algorithm>
#include <ostream>

#include "api/ledger_session.hpp"
#include "core/exporting/report_export.hpp"
#include "core/exporting/report_kinds.hpp"
#include "core/periods/periods.hpp"
#include "host/files.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::app {

namespace {

// The span the options name: --from and --to, a period key, or all time up to today.
exporting::ExportSelection selectionOf(const ledger::LedgerData& ledger, const ExportArgs& args,
                                       const std::string& period, const std::string& today) {
    // exportArgsProblem has already read this span and accepted it before any export runs, so the
    // value is expected to be present here.
    if (args.from || args.to) {
        const exporting::ExportSpan span = exporting::readExportSpan(*args.from, *args.to).value();
        return {span.from, span.to, {}, {}, {}};
    }
    // A period key gives its own range. An empty or unknown key gives all time, from the ledger's
    // first day up to today.
    if (auto range = periods::periodRange(period, today)) return {range->start, range->end, {}, {}, {}};
    return {exporting::allTimeStart(ledger, today), today, {}, {}, {}};
}

}  // namespace

// Answers false for an option it does not own, so the caller goes on to its other checks.
bool readExportOption(ExportArgs& args, const std::string& option, const std::string& value) {
    if (option == "--report") args.report = value;
    else if (option == "--format") args.format = value;
    else if (option == "--from") args.from = value;
    else if (option == "--to") args.to = value;
    else if (option == "--out") args.out = value;
    else return false;
    return true;
}

std::optional<std::string> exportArgsProblem(const ExportArgs& args, const std::string& period) {
    if (!exporting::findReportKind(args.report)) return "export needs --report transactions, categories, matrix or year";
    if (args.format != "csv" && args.format != "pdf") return "export needs --format csv or pdf";
    if (args.out.empty()) return "export needs --out FILE";
    // --period and --from/--to cannot be combined; either one alone, or neither for all time.
    if ((args.from || args.to) && !period.empty()) return "give either --period or --from and --to, not both";
    if (args.from || args.to) {
        Result<exporting::ExportSpan> span = exporting::readExportSpan(args.from.value_or(""), args.to.value_or(""));
        if (!span) return span.error();
    }
    return std::nullopt;
}

int runExport(api::LedgerSession& session, const ExportArgs& args, const std::string& period, std::ostream& out,
              std::ostream& err) {
    const ledger::LedgerPtr ledger = session.owner.state();
    const std::string today = host::SystemClock().today();
    const exporting::ExportSelection selection = selectionOf(*ledger, args, period, today);
    Result<exporting::ExportFile> file = exporting::buildExport(*ledger, selection, args.report, args.format, today);
    if (!file) {
        err << "oxbel: " << file.error() << '\n';
        return 1;
    }
    // A selection with no rows is reported as a failure, and no file is written.
    if (file->rows == 0) {
        err << "oxbel: " << exporting::emptySelectionMessage(selection) << '\n';
        return 1;
    }
    // The file is written only after the content is fully built, replacing whatever was at that
    // path.
    if (Status written = host::writeFileReplacing(args.out, file->content); !written) {
        err << "oxbel: " << exporting::saveFailedMessage(written.error()) << '\n';
        return 1;
    }
    // "row" for exactly one row, "rows" otherwise.
    out << "wrote " << args.out << " (" << file->rows << (file->rows == 1 ? " row)\n" : " rows)\n");
    return 0;
}

}  // namespace oxbel::app
