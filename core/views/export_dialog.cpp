/*
 * Builds the export dialog's view model. exportFormOf reads the dialog's arguments into an
 * ExportForm, keeping a format or report only when it names a known one. exportDialogJson then
 * resolves the date span from typed or initial dates, counts the rows the selection would export,
 * lists categories with their counts in the span whatever categories are chosen, and assembles
 * choices, presets, validity flags and button text into one JSON object. A backup ignores the span
 * and can always be saved.
 */
#include "core/views/export_dialog.hpp"

#include <algorithm>
#include <map>

#include "core/analysis/category_report.hpp"
#include "core/dates/day_first.hpp"
#include "core/exporting/report_export.hpp"
#include "core/exporting/report_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/money/format.hpp"
#include "core/periods/periods.hpp"
#include "core/text/text.hpp"

namespace oxbel::views {

namespace {

constexpr std::string_view kBackupLine =
    "The whole oxbel: every transaction, account, profile and setting. The dates and filters above do not "
    "apply to a backup.";

std::optional<std::string> textMember(const json::Value& args, std::string_view key) {
    const json::Value* v = args.find(key);
    // A missing key and a non-string value both read as unset, so callers fall back to their
    // defaults.
    if (!v || !v->isString()) return std::nullopt;
    return std::string(v->asString());
}

// Preset dates are shown day-first, the same shape as the form's date fields.
json::Value preset(std::string_view label, const std::string& from, const std::string& to) {
    return json::Value(json::Object{{"label", std::string(label)},
                                    {"from", dates::formatDayFirstDate(from)},
                                    {"to", dates::formatDayFirstDate(to)}});
}

json::Value presets(const ledger::LedgerData& ledger, std::string_view today) {
    json::Array list;
    // Each financial-year preset is left out when its range cannot be worked out from today; the
    // second call gives the year before.
    if (auto fy = periods::financialYearRange(today)) list.push_back(preset("This financial year", fy->start, fy->end));
    if (auto fy = periods::financialYearRange(today, 1)) list.push_back(preset("Last financial year", fy->start, fy->end));
    list.push_back(preset("All time", exporting::allTimeStart(ledger, today), std::string(today)));
    return json::Value(std::move(list));
}

// The ledger's categories with their counts in the span, then other names found there.
json::Value categoryList(const ledger::LedgerData& ledger, const std::vector<ledger::TxPtr>& spanRows) {
    std::map<std::string, std::size_t, std::less<>> counts;
    // Counts every category found in the span, including names the settings do not list.
    for (const ledger::TxPtr& tx : spanRows) ++counts[std::string(analysis::reportCategory(*tx))];
    json::Array list;
    for (const ledger::Category& c : ledger::categoryList(ledger.settings)) {
        auto it = counts.find(c.name);
        const std::size_t n = it == counts.end() ? 0 : it->second;
        // Matched names are erased, so only names outside the settings list remain for the second
        // part.
        if (it != counts.end()) counts.erase(it);
        list.push_back(json::Value(json::Object{{"name", c.name}, {"emoji", c.emoji}, {"count", double(n)}}));
    }
    std::vector<std::string> others;
    for (const auto& [name, n] : counts) others.push_back(name);
    // The extra names are ordered by the locale-aware comparison, not by the map's byte order.
    std::sort(others.begin(), others.end(), [](const std::string& a, const std::string& b) {
        return text::compareInLocale(a, b) < 0;
    });
    for (const std::string& name : others)
        list.push_back(json::Value(json::Object{{"name", name}, {"emoji", ""}, {"count", double(counts[name])}}));
    return json::Value(std::move(list));
}

json::Value choices(const ledger::LedgerData& ledger) {
    json::Array formats, reports, profiles, accounts;
    for (const exporting::ExportFormat& f : exporting::exportFormats())
        formats.push_back(json::Value(json::Object{{"id", std::string(f.id)}, {"label", std::string(f.label)},
                                                   {"extension", std::string(f.extension)}, {"hint", std::string(f.hint)}}));
    for (const exporting::ReportKind& r : exporting::reportKinds())
        reports.push_back(json::Value(json::Object{{"id", std::string(r.id)}, {"label", std::string(r.label)},
                                                   {"hint", std::string(r.hint)}}));
    for (const ledger::Profile& p : ledger::profileList(ledger.settings)) profiles.push_back(p.name);
    // Accounts are listed in stored order, each with its id and display name.
    const ledger::Accounts& list = ledger::items(ledger.accounts);
    for (const ledger::AccountPtr& a : list)
        accounts.push_back(json::Value(json::Object{{"id", a->id}, {"name", ledger::displayName(list, a->id)}}));
    return json::Value(json::Object{{"formats", std::move(formats)}, {"reports", std::move(reports)},
                                    {"profiles", std::move(profiles)}, {"accounts", std::move(accounts)}});
}

}  // namespace

ExportForm exportFormOf(const json::Value& args) {
    ExportForm form;
    form.from = textMember(args, "from");
    form.to = textMember(args, "to");
    form.initialFrom = textMember(args, "initialFrom");
    form.initialTo = textMember(args, "initialTo");
    form.profile = textMember(args, "profile");
    form.account = textMember(args, "account");
    // A categories array, even an empty one, marks an explicit choice; without one categories
    // stays unset and reads as all. Non-string entries are skipped.
    if (const json::Value* list = args.find("categories"); list && list->isArray()) {
        form.categories.emplace();
        for (const json::Value& name : list->asArray())
            if (name.isString()) form.categories->emplace_back(name.asString());
    }
    // An unknown format or report leaves ExportForm's default in place.
    if (auto format = textMember(args, "format"); format && exporting::findExportFormat(*format)) form.format = *format;
    if (auto report = textMember(args, "report"); report && exporting::findReportKind(*report)) form.report = *report;
    return form;
}

json::Value exportDialogJson(const ledger::LedgerData& ledger, const ExportForm& form, std::string_view today) {
    // Typed text is masked to the day-first shape; with nothing typed, the initial date, else the
    // ledger's all-time start, is formatted instead, and likewise today for the end.
    const std::string fromText = form.from ? dates::maskDayFirstDate(*form.from)
                                           : dates::formatDayFirstDate(form.initialFrom.value_or(exporting::allTimeStart(ledger, today)));
    const std::string toText = form.to ? dates::maskDayFirstDate(*form.to)
                                       : dates::formatDayFirstDate(form.initialTo.value_or(std::string(today)));
    const Result<exporting::ExportSpan> span = exporting::readExportSpan(fromText, toText);
    const bool backup = form.format == "backup";

    json::Value categories = json::Value(json::Array{});
    std::size_t rows = 0;
    std::string countLine, problem;
    if (span) {
        // No category filter here: these rows feed the category list, so every category stays
        // pickable with its count.
        const exporting::ExportSelection all{span->from, span->to, form.profile, form.account, {}};
        categories = categoryList(ledger, exporting::selectedRows(ledger, all));
        exporting::ExportSelection chosen = all;
        chosen.categories = form.categories;
        rows = exporting::selectedRows(ledger, chosen).size();
        // Example: 1 row gives "1 transaction"; 0 rows use the empty-selection message as both
        // count line and problem.
        countLine = rows ? money::formatCount(double(rows)) + (rows == 1 ? " transaction" : " transactions")
                         : exporting::emptySelectionMessage(chosen);
        if (!rows) problem = countLine;
    } else {
        countLine = problem = span.error();
    }
    // The backup line replaces whatever count or error was worked out above.
    if (backup) countLine = kBackupLine;
    const std::size_t listed = categories.asArray().size();
    // Example: 3 chosen out of 12 listed gives "Categories: 3 of 12"; with no choice it reads
    // "Categories: All".
    const std::string toggle = "Categories: " + (form.categories ? std::to_string(form.categories->size()) + " of " +
                                                                       std::to_string(listed)
                                                                 : std::string("All"));
    const bool fromInvalid = !dates::parseDayFirstDate(fromText).has_value();
    // The end field is also flagged when the span was rejected because the end precedes the start.
    const bool toInvalid = !dates::parseDayFirstDate(toText) || (span.error() == "The end date is before the start date.");
    // Example: 42 rows give "Export 42".
    const std::string primary = backup ? "Save backup" : "Export " + money::formatCount(double(rows));
    json::Object view{{"choices", choices(ledger)},
                      {"format", form.format},
                      {"report", form.report},
                      {"from", fromText},
                      {"to", toText},
                      {"fromInvalid", fromInvalid},
                      {"toInvalid", toInvalid},
                      {"presets", presets(ledger, today)},
                      {"categories", std::move(categories)},
                      {"categoryToggle", toggle},
                      {"countLine", countLine},
                      {"problem", backup || problem.empty() ? json::Value(nullptr) : json::Value(problem)},
                      {"rows", double(rows)},
                      {"primary", primary},
                      {"canExport", backup || (span.ok() && rows > 0)}};
    return json::Value(std::move(view));
}

}  // namespace oxbel::views
