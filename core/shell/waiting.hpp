#pragma once
// What the frame's badges show: the rows and merchants still waiting for the person (the
// "Unassigned" entry, and where pressing it leads), the unread notices of the inbox, and the
// narrow window's drawer handle, which adds the two up.
//
// Invariants:
// - Rows waiting for an account come first: a row without an account cannot be filed under a
//   profile meaningfully, so the badge counts them with the profile rows and pressing the entry
//   sorts accounts before profiles, and both before merchants.
// - The badge is amber while rows wait; merchants alone give a plain badge; nothing waiting gives
//   no badge at all.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/ledger/records.hpp"

namespace oxbel::shell {

struct Waiting {
    std::size_t accountRows = 0;  // `account` or `fromAccount` is "Unassigned"
    std::size_t rows = 0;         // those, and earned income or spending with `profile` "Unassigned"
    std::size_t merchants = 0;    // merchants waiting for a category
};

// The waiting rows of a ledger; `merchants` is left for the categorising rules to fill.
Waiting waitingRows(const ledger::LedgerData& ledger);

// Where pressing the entry leads.
enum class UnassignedPress {
    AccountTriage,    // the triage deck, for accounts
    ProfileTriage,    // the triage deck, for profiles
    CategoryDeck,     // the category deck
    UnassignedRows,   // Transactions filtered to profile "Unassigned" in every year
};

struct UnassignedEntry {
    std::optional<std::string> badge;  // the count as shown, none when nothing waits
    bool amber = false;
    std::string tooltip;
    UnassignedPress press = UnassignedPress::UnassignedRows;
    std::size_t count = 0;  // the badge's number, 0 without one
};

UnassignedEntry unassignedEntry(const Waiting& waiting);

struct FrameBadges {
    UnassignedEntry unassigned;
    std::optional<std::string> inbox;  // the unread count as shown, none when all is read
    bool pending = false;              // something waits or is unread
    std::string drawerLabel;           // "More", or "More, <n> to look at" counting both
};

FrameBadges frameBadges(const Waiting& waiting, std::size_t unreadNotices);

}  // namespace oxbel::shell
