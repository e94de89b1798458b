/*
 * Compares dotted version numbers, decides when an update check is due, and picks release notes
 * from a change log built into the app. partsOf turns a version into numbers, which
 * compareVersions walks from the left. The note pickers filter the log with that comparison and
 * keep its newest-first order.
 */
#include "core/updates/versions.hpp"

#include <algorithm>

namespace oxbel::updates {
namespace {

// Each dot-separated part becomes a number. An empty part, any non-digit or more than 18 digits
// reads 0, which keeps the value within unsigned long long; so "1.x.3" gives 1, 0, 3 and "" gives
// a single 0.
std::vector<unsigned long long> partsOf(std::string_view version) {
    std::vector<unsigned long long> parts;
    while (true) {
        const auto dot = version.find('.');
        const std::string_view part = version.substr(0, dot);
        unsigned long long value = 0;
        const bool digits = !part.empty() && part.size() <= 18 &&
                            std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits) {
            for (const char c : part) value = value * 10 + static_cast<unsigned>(c - '0');
        }
        parts.push_back(value);
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return parts;
}

// Kept newest first: notesUpTo's limit keeps the newest entries only because of this order, and
// both pickers return entries in it.
const std::vector<ReleaseNotes> kChangeLog = {
    {"0.7.4",
     {"Imports now read statements saved as PDF, OFX, QFX and QIF as well as CSV.",
      "The tax estimate shows the Medicare levy and surcharge on their own lines.",
      "Exports can be saved as CSV or as a printable PDF, for any period.",
      "Settings gathers profiles, categories, merchants and accounts in one place.",
      "Opening a large ledger is faster, and uses less memory."}},
    {"0.7.3",
     {"Transfers between your own accounts are paired more reliably, even a few days apart.",
      "The budget caps card warns you earlier when a category is running hot.",
      "Search in Transactions matches notes and amounts, not only descriptions.",
      "Duplicate rows in a statement you import twice are skipped and counted.",
      "A failed save now says so and keeps your change, so you can try again.",
      "Dates typed as day/month/year are read the Australian way everywhere.",
      "Merchant names from card terminals are tidied before they are categorised.",
      "Undo covers renaming and deleting categories and profiles.",
      "Small fixes to layouts on narrow windows."}},
    {"0.7.2",
     {"Recurring payments are detected from your history, with their next due date.",
      "Subscriptions show what they cost each month, and flag price rises.",
      "Safe to spend now allows for bills due before your next pay.",
      "The Overview's cards can be read at a glance in dark mode.",
      "Categorising a merchant once files its earlier rows too.",
      "Starting balances can be set per account.",
      "Categories can carry their own emoji.",
      "The money-flow summary separates transfers from spending.",
      "Statement imports remember the account you chose for each file layout.",
      "Backups are taken once a day and the last few are kept.",
      "Restoring a backup asks before it replaces anything.",
      "Many small corrections to figures that were off by a cent."}},
    {"0.7.1",
     {"Profiles let you keep personal and business spending apart.",
      "The transaction editor marks tax-deductible purchases.",
      "Filters in Transactions are remembered between visits.",
      "The period picker offers financial years as well as months.",
      "Credit card accounts show what is owed rather than a negative balance.",
      "Keyboard shortcuts for the main screens.",
      "Faster start on large ledgers."}},
    {"0.7.0",
     {"A new Overview with your balances, spending and upcoming bills.",
      "Budget caps per category, with a bar that fills as the month goes.",
      "Automatic categories for common Australian merchants.",
      "Everything stays on your device unless you turn on sync.",
      "A fresh look, in light and dark."}},
};

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
    const auto pa = partsOf(a);
    const auto pb = partsOf(b);
    // The shorter list is padded with zeros; "0.7.10" against "0.7.4" first differs at the third
    // part, where 10 beats 4, and returns 1.
    for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const auto x = i < pa.size() ? pa[i] : 0;
        const auto y = i < pb.size() ? pb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool checkDue(std::optional<long long> lastCheckMs, long long nowMs, bool onFocus) {
    // When not on focus, the check is always due (at start and on the timer). On focus, it is due
    // when no check is recorded or at least 30 minutes have passed, so a gap of exactly 1,800,000
    // ms counts.
    return !onFocus || !lastCheckMs || nowMs - *lastCheckMs >= kCheckEveryMs;
}

std::span<const ReleaseNotes> changeLog() { return kChangeLog; }

std::vector<ReleaseNotes> notesToShow(std::optional<std::string_view> seen, std::string_view current,
                                      bool onboarded) {
    std::vector<ReleaseNotes> out;
    // An empty current version shows nothing, even to a user with a seen version.
    if (current.empty()) return out;
    for (const auto& entry : kChangeLog) {
        // With 0.7.2 seen and 0.7.4 current this keeps 0.7.4 and 0.7.3. With nothing seen, an
        // onboarded user at a version absent from the log gets an empty list.
        const bool show = seen ? compareVersions(entry.version, *seen) > 0 &&
                                     compareVersions(entry.version, current) <= 0
                               : onboarded && compareVersions(entry.version, current) == 0;
        if (show) out.push_back(entry);
    }
    return out;
}

std::vector<ReleaseNotes> notesUpTo(std::string_view version, std::size_t limit) {
    std::vector<ReleaseNotes> out;
    for (const auto& entry : kChangeLog) {
        // The limit is checked before adding, so a limit of 0 returns nothing; version 0.7.3 with
        // limit 2 gives 0.7.3 and 0.7.2.
        if (out.size() == limit) break;
        if (compareVersions(entry.version, version) <= 0) out.push_back(entry);
    }
    return out;
}

}  // namespace oxbel::updates
