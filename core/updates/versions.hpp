#pragma once
// Versions and the release notes that come with them.
//
// Invariants:
// - Versions compare part by part: split at ".", each part read as a whole number (unreadable and
//   missing parts count 0), compared numerically from the left; so 0.10.0 is newer than 0.9.9 and
//   "1.0" equals "1.0.0".
// - The change log is newest first; entries are never edited once released.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oxbel::updates {

// <0, 0 or >0 as `a` is older than, the same as, or newer than `b`.
int compareVersions(std::string_view a, std::string_view b);

struct ReleaseNotes {
    std::string_view version;
    std::vector<std::string_view> items;
};

// Built into the app, newest first.
std::span<const ReleaseNotes> changeLog();

// What to show now. With no current version, none. With a seen version, every entry newer than it
// and not newer than the current one. With none seen, the entry of exactly the current version
// when the user is onboarded (an existing user meeting the notes for the first time), else none.
std::vector<ReleaseNotes> notesToShow(std::optional<std::string_view> seen, std::string_view current,
                                      bool onboarded);
// The update check runs at start, every 30 minutes, and when the window regains the focus only if
// 30 minutes have passed since the last one.
inline constexpr long long kCheckEveryMs = 30LL * 60 * 1000;
bool checkDue(std::optional<long long> lastCheckMs, long long nowMs, bool onFocus);

// Entries at or below `version`, newest first, at most `limit` of them.
std::vector<ReleaseNotes> notesUpTo(std::string_view version, std::size_t limit);

}  // namespace oxbel::updates
