/*
 * Turns the import pipeline's results into the JSON the import dialog draws: column choices for a
 * CSV, the preview box, the read report with its balance check, a progress label for a statement
 * being read, and the final outcome. previewView is where fresh rows become counts, totals and
 * sample lines, and importPreviewJson wraps that with the account problem and the optional report.
 * Amounts held in cents are divided by 100 only when they are formatted, and dates in the box go
 * through the "slash" format. The CSV answer and the whole-statement answer share the same targets
 * block of importable accounts and profile names.
 */
#include "core/views/import_dialog.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/dates/date_format.hpp"
#include "core/import/detection.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/text/text.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

// Only this many fresh rows become sample lines; the counts and totals still cover every fresh
// row.
constexpr std::size_t kFirstRows = 4;
// Width is judged from the first 20 rows only, so a long stray row further down adds no columns to
// the selects.
constexpr std::size_t kRowsForWidth = 20;

// Always uses the "slash" format, whatever the user's display setting, so preview dates stay day
// first.
std::string dayFirst(std::string_view date) { return dates::formatDate(date, "slash"); }

// Cents become dollars only for display: 123450 is passed to formatMoney as 1234.5.
std::string centsText(std::int64_t cents) { return money::formatMoney(static_cast<double>(cents) / 100); }

// Used for the rows' change and the balances' difference, either of which can be negative.
std::string signedCentsText(std::int64_t cents) {
    return money::formatSignedMoney(static_cast<double>(cents) / 100, true);
}

// The "+" or "-" prefix comes from isMoneyIn, not from the amount's own sign. An empty description
// is shown as "(no description)".
PreviewLine lineOf(const ledger::Transaction& tx) {
    const bool in = ledger::isMoneyIn(tx);
    return {dayFirst(tx.date), std::string(tx.description.empty() ? "(no description)" : tx.description),
            (in ? "+" : "-") + money::formatMoney(tx.amount), in};
}

}  // namespace

// The -1 entry comes first, so "None" is offered even when width is 0. Labels are 1-based: header
// {"Date", " "} with width 3 gives None, "1. Date", "Column 2", "Column 3", because a blank name
// trims to empty and a header shorter than width leaves the extra columns unnamed.
std::vector<ColumnChoice> columnChoices(const csv::Row& header, std::size_t width) {
    std::vector<ColumnChoice> choices{{-1, "None"}};
    for (std::size_t i = 0; i < width; ++i) {
        const std::string number = std::to_string(i + 1);
        const std::string_view name = i < header.size() ? text::trim(header[i]) : std::string_view();
        choices.push_back({static_cast<int>(i), name.empty() ? "Column " + number : number + ". " + std::string(name)});
    }
    return choices;
}

std::size_t columnCount(const csv::Rows& rows) {
    std::size_t width = 0;
    // No rows gives a width of 0.
    for (std::size_t i = 0; i < rows.size() && i < kRowsForWidth; ++i) width = std::max(width, rows[i].size());
    return width;
}

PreviewView previewView(const import::Preview& preview) {
    PreviewView view;
    view.fresh = preview.fresh.size();
    view.duplicates = preview.duplicates;
    view.unreadable = preview.unreadable;
    // dateRange stays empty when no row is fresh; otherwise both ends are written day first.
    if (!preview.fresh.empty()) view.dateRange = dayFirst(preview.firstDate) + " to " + dayFirst(preview.lastDate);
    view.in = centsText(preview.inCents);
    view.out = centsText(preview.outCents);
    // Sample lines keep the order the Preview holds its fresh rows in.
    for (std::size_t i = 0; i < preview.fresh.size() && i < kFirstRows; ++i) view.first.push_back(lineOf(*preview.fresh[i]));
    // With 3 fresh rows the button reads "Import 3"; with none it reads plain "Import".
    view.action = view.fresh > 0 ? "Import " + money::formatCount(static_cast<double>(view.fresh)) : "Import";
    return view;
}

std::optional<std::string> guessedNote(std::size_t guessed) {
    // Zero gives no note, which textOrNull turns into JSON null.
    if (guessed == 0) return std::nullopt;
    return money::formatCount(static_cast<double>(guessed)) +
           " of these did not say whether money went in or out, so Oxbel guessed. Check them in Transactions after "
           "importing.";
}

std::string balanceCheckText(const import::BalanceCheck& check) {
    // printed is the change implied by the statement's own balances. Example: opening 100000 and
    // closing 150000 give 50000; if addsUp is false and rowsChange is 45000, the text names a gap
    // of 5000 cents, shown as 50.00. The gap is taken as an absolute value, so it reads the same
    // whichever side is larger.
    const std::int64_t printed = check.closing - check.opening;
    const std::string balances = "the opening balance (" + centsText(check.opening) + ") and the closing balance (" +
                                 centsText(check.closing) + ")";
    if (check.addsUp()) return "The rows read add up to the change between " + balances + ".";
    return "The rows read come to " + signedCentsText(check.rowsChange) + ", but " + balances + " differ by " +
           signedCentsText(printed) + ": a gap of " + centsText(std::llabs(printed - check.rowsChange)) +
           ". Some rows may not have been read.";
}

std::string readingLabel(int page, int pages) {
    // Zero or fewer pages means the count is not known yet, so no page number is shown.
    if (pages <= 0) return "Reading the statement…";
    return "Reading page " + std::to_string(page) + " of " + std::to_string(pages) + "…";
}

namespace {

// JSON numbers are doubles, so counts are converted here.
json::Value count(std::size_t n) { return static_cast<double>(n); }

json::Value reportJson(const std::optional<import::ReadReport>& report) {
    // No report gives JSON null; balanceCheck is likewise null when report->balances is empty.
    if (!report) return json::Value();
    return json::Object{
        {"read", count(report->read)},
        {"skipped", count(report->skipped)},
        {"guessed", count(report->guessed)},
        {"guessedNote", textOrNull(guessedNote(report->guessed))},
        {"balanceCheck", report->balances ? json::Value(json::Object{{"text", balanceCheckText(*report->balances)},
                                                                    {"addsUp", report->balances->addsUp()}})
                                          : json::Value()},
    };
}

json::Value columnsJson(const import::ColumnMap& c) {
    // Each role's column index is copied as it stands in ColumnMap.
    return json::Object{{"date", c.date}, {"description", c.description}, {"amount", c.amount},
                        {"debit", c.debit}, {"credit", c.credit}};
}

json::Value previewJson(const PreviewView& p) {
    return json::Object{
        {"fresh", count(p.fresh)},
        {"duplicates", count(p.duplicates)},
        {"unreadable", count(p.unreadable)},
        {"dateRange", p.dateRange},
        {"in", p.in},
        {"out", p.out},
        {"first", arrayOf(p.first, [](const PreviewLine& l) {
             return json::Value(json::Object{{"date", l.date}, {"description", l.description},
                                             {"amount", l.amount}, {"moneyIn", l.moneyIn}});
         })},
        {"action", p.action},
    };
}

// The accounts a statement may go into and the profiles, with the first of each as the default.
json::Value targetsJson(const ledger::LedgerData& ledger) {
    const auto& accounts = ledger::items(ledger.accounts);
    json::Array targets;
    // importTargets picks from all accounts the ones a statement can go into; displayName is given
    // the full account list.
    for (const ledger::AccountPtr& a : import::importTargets(accounts))
        targets.push_back(json::Object{{"id", a->id}, {"name", ledger::displayName(accounts, a->id)}});
    json::Array profiles;
    for (const ledger::Profile& p : ledger::profileList(ledger.settings)) profiles.push_back(p.name);
    return json::Object{{"accounts", std::move(targets)}, {"profiles", std::move(profiles)}};
}

}  // namespace

// A backup needs no column or target choices, so only its kind is sent.
json::Value importBackupJson() { return json::Object{{"kind", "backup"}}; }

json::Value importCsvJson(const import::Detection& detection, std::size_t width, const ledger::LedgerData& ledger) {
    // message is null when missingRolesMessage returns an empty string.
    const std::string missing = import::missingRolesMessage(detection);
    return json::Object{
        {"kind", "csv"},
        {"message", missing.empty() ? json::Value() : json::Value(missing)},
        {"hasHeader", detection.hasHeader},
        {"columns", columnsJson(detection.columns)},
        {"choices", arrayOf(columnChoices(detection.header, width), [](const ColumnChoice& c) {
             return json::Value(json::Object{{"value", c.value}, {"label", c.label}});
         })},
        {"targets", targetsJson(ledger)},
    };
}

json::Value importReadingJson(int page, int pages) {
    return json::Object{{"kind", "reading"}, {"label", readingLabel(page, pages)}, {"page", page}, {"pages", pages}};
}

json::Value importStatementJson(import::StatementFormat format, const ledger::LedgerData& ledger) {
    // kind is the format's name, so the page tells whole-statement formats apart by this field.
    return json::Object{{"kind", import::formatName(format)}, {"targets", targetsJson(ledger)}};
}

json::Value importPreviewJson(const import::Preview& preview, const std::optional<std::string>& accountProblem,
                              const std::optional<import::ReadReport>& report) {
    // The preview is rebuilt through previewView on each call; a missing account problem or report
    // becomes null.
    return json::Object{{"preview", previewJson(previewView(preview))},
                        {"accountProblem", textOrNull(accountProblem)},
                        {"report", reportJson(report)}};
}

json::Value importDoneJson(const import::ImportOutcome& outcome) {
    return json::Object{
        {"toast", outcome.toast},
        {"newIds", arrayOf(outcome.newIds, [](const std::string& id) { return json::Value(id); })},
        {"transfersFound", outcome.transfersFound},
    };
}

}  // namespace oxbel::views
