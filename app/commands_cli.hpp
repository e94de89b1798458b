#pragma once
// oxbel's headless commands: importing statements, linking transfers, filing merchants and
// reports, on the same core and ledger owner as the window, with no window and no server.
//
// Invariants:
// - Every command loads and changes the ledger through the window's ledger session
//   (api/ledger_session.hpp) and the core's own entry points, so what a command writes is exactly
//   what the window would write (pair check, stamping, the daily backup). This file only reads
//   arguments and prints.
// - A change is stored whole or not at all: a statement that cannot be read, or a merchant key
//   naming a category the ledger does not have, leaves nothing of itself behind.
// - Exit status: 0 done; 1 something could not be read or saved (the reason on standard error);
//   2 wrong arguments (what was wrong and the usage on standard error).
// - Reports are CSV on standard output with one header row; text cells carry the exports' formula
//   guard, amounts have two decimals and no grouping.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/export_cli.hpp"
#include "core/base/result.hpp"
#include "core/import/detection.hpp"

namespace oxbel::app {

struct HeadlessCommand {
    enum class Kind {
        Import, LinkTransfers, Categorise, CategoryReport, BalanceReport, FlowReport, Backup, Restore, TaxEstimate,
        TaxFile, Export
    };
    Kind kind = Kind::Import;
    std::optional<std::string> dataDir;
    std::string account;             // import: the everyday account's name
    std::vector<std::string> files;  // import: statements; categorise: the merchant key; restore: the backup;
                                     // tax-report: the report
    std::string profile;             // import: the rows' profile; report tax: the profile filter
    std::string month;               // report tax: YYYY-MM within the year
    std::string format = "csv";      // tax-report: csv or html
    std::string out;                 // backup, tax-report: the file written
    std::optional<import::ColumnMap> columns;  // import: --columns, mapping in detection's place
    int days = 3;                    // link-transfers: the matching window
    std::string period;              // category and flow reports: a period key, "" for all time
    ExportArgs exporting;            // export: the report, format, span and file
};

extern const char* const kHeadlessUsage;

// True when `args` (the arguments after the program name) name a headless command.
bool isHeadlessCommand(const std::vector<std::string>& args);

// The command `args` ask for; the error names what is wrong. The period key is checked when the
// command runs, against today.
Result<HeadlessCommand> parseHeadlessCommand(const std::vector<std::string>& args);

// Runs the command named by `args` on its data directory; answers the exit status. With `keep`,
// the ledger the command loaded is handed to it instead of freed: a process that ends straight
// after leaves it to the system, as freeing a million records one by one would be the slowest
// step of a command.
int runHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::shared_ptr<void>* keep = nullptr);

}  // namespace oxbel::app
