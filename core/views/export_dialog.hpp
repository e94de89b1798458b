#pragma once
// The export dialog (ui/src/viewmodels.ts, `ExportView`): what can be exported, the span and
// filters as the user set them, the categories with their counts, and the count line.
//
// Invariants:
// - The page keeps only what the user typed and chose; every default, count, message and label
//   comes from here, so the dialog and `oxbel export` agree on what a selection holds.
// - The dates as typed are read strictly; while one cannot be read, or the end is before the
//   start, the problem is shown and nothing can be exported (a backup ignores the dates).

#include <optional>
#include <string>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct ExportForm {
    std::optional<std::string> from;  // as typed; none: the default
    std::optional<std::string> to;
    std::optional<std::string> initialFrom;  // YYYY-MM-DD: the defaults the dialog was opened with
    std::optional<std::string> initialTo;
    std::optional<std::string> profile;
    std::optional<std::string> account;                  // an account id
    std::optional<std::vector<std::string>> categories;  // none: "All"
    std::string format = "csv";
    std::string report = "transactions";
};

// The form from the page's arguments; unknown format and report ids fall back to the defaults.
ExportForm exportFormOf(const json::Value& args);

json::Value exportDialogJson(const ledger::LedgerData& ledger, const ExportForm& form, std::string_view today);

}  // namespace oxbel::views
