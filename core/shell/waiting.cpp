/*
 * Counts the rows still waiting for a person, then turns those counts, together with the merchant
 * count and the unread notices, into the Unassigned entry and the frame's badges.
 */
#include "core/shell/waiting.hpp"

#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"

namespace oxbel::shell {

namespace {

std::string countText(std::size_t n) { return money::formatCount(static_cast<double>(n)); }

std::optional<std::string> countBadge(std::size_t n) {
    if (n == 0) return std::nullopt;
    return countText(n);
}

}  // namespace

Waiting waitingRows(const ledger::LedgerData& ledger) {
    Waiting waiting;
    for (const ledger::TxPtr& tx : ledger::items(ledger.transactions)) {
        const bool account = ledger::awaitsAccount(*tx);
        if (account) ++waiting.accountRows;
        // A row awaiting both an account and a profile is counted once in rows.
        if (account || ledger::awaitsProfile(*tx)) ++waiting.rows;
    }
    return waiting;
}

UnassignedEntry unassignedEntry(const Waiting& waiting) {
    UnassignedEntry entry;
    // Waiting rows take precedence. Merchants set the count only when no row waits, and then the
    // badge is not amber.
    if (waiting.rows > 0) {
        entry.count = waiting.rows;
        entry.amber = true;
    } else {
        entry.count = waiting.merchants;
    }
    entry.badge = countBadge(entry.count);

    // With nothing waiting at all, the profile tooltip is still shown.
    if (waiting.rows > 0 || waiting.merchants == 0)
        entry.tooltip = "Transactions still waiting for a profile";
    else
        entry.tooltip = countText(waiting.merchants) + (waiting.merchants == 1 ? " merchant" : " merchants") +
                        " waiting for a category";

    if (waiting.accountRows > 0)
        entry.press = UnassignedPress::AccountTriage;
    else if (waiting.rows > 0)
        entry.press = UnassignedPress::ProfileTriage;
    else if (waiting.merchants > 0)
        entry.press = UnassignedPress::CategoryDeck;
    else
        entry.press = UnassignedPress::UnassignedRows;
    return entry;
}

FrameBadges frameBadges(const Waiting& waiting, std::size_t unreadNotices) {
    FrameBadges badges;
    badges.unassigned = unassignedEntry(waiting);
    badges.inbox = countBadge(unreadNotices);
    // Adds the entry's count to the unread notices: 3 rows and 2 unread give "More, 5 to look at".
    const std::size_t pending = badges.unassigned.count + unreadNotices;
    badges.pending = pending > 0;
    badges.drawerLabel = badges.pending ? "More, " + countText(pending) + " to look at" : "More";
    return badges;
}

}  // namespace oxbel::shell
