/*
 * Tests for counting ledger rows that still wait for an account or a profile, and for the shell
 * entries built from those counts. The counts come from waitingRows. They drive the unassigned
 * entry's badge, amber flag, tooltip and press target, and the drawer handle's label and inbox
 * badge.
 */
#include "core/shell/waiting.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::shell {
namespace {

TEST(Waiting, CountsRowsWaitingForAnAccountOrAProfile) {
    // Each line is id, a dash for no date, type, amount, account, then JSON members.
    auto ledger = testing::ledgerFrom(R"(
        a - expense  5 Unassigned {"profile": "personal"}
        b - transfer 5 -          {"fromAccount": "Unassigned", "toAccount": "acc1"}
        c - expense  5 Unassigned {"profile": "Unassigned"}
        d - income   5 acc1       {"profile": "Unassigned"}
        e - expense  5 acc1       {"profile": "Unassigned"}
        f - received 5 acc1       {"profile": "Unassigned"}
        g - invest   5 acc1       {"profile": "Unassigned"}
        h - expense  5 acc1       {"profile": "personal"})");
    const Waiting waiting = waitingRows(*ledger);
    // a has an Unassigned account, b moves money from the Unassigned account, and c has both
    // fields Unassigned.
    EXPECT_EQ(waiting.accountRows, 3u);  // a, b, c
    // The row count is the union: account-waiting rows plus rows with an Unassigned profile,
    // except the received and invest types; h waits for nothing.
    EXPECT_EQ(waiting.rows, 5u);         // those, and d and e; received money and investing need no profile
    // Merchant counts do not come from these rows, so this ledger gives zero.
    EXPECT_EQ(waiting.merchants, 0u);
}

TEST(Waiting, UnassignedEntryBadgeTooltipAndPress) {
    struct Row {
        const char* name;
        // Filled in the rows below as account rows, rows, merchants, which matches the counts
        // checked above.
        Waiting waiting;
        std::optional<std::string> badge;
        bool amber;
        const char* tooltip;
        UnassignedPress press;
    };
    const char* rowsTip = "Transactions still waiting for a profile";
    // Rows expect: when rows wait, the badge shows the row count in amber and the press goes to
    // account triage if any account rows exist, else profile triage; otherwise merchants give a
    // plain badge and the category deck; nothing at all gives no badge and the unassigned rows
    // list.
    const Row rows[] = {
        {"nothing waits", {0, 0, 0}, std::nullopt, false, rowsTip, UnassignedPress::UnassignedRows},
        {"three merchants alone", {0, 0, 3}, "3", false, "3 merchants waiting for a category", UnassignedPress::CategoryDeck},
        {"one merchant", {0, 0, 1}, "1", false, "1 merchant waiting for a category", UnassignedPress::CategoryDeck},
        {"rows win over merchants", {0, 2, 7}, "2", true, rowsTip, UnassignedPress::ProfileTriage},
        {"accounts come before profiles", {1, 4, 7}, "4", true, rowsTip, UnassignedPress::AccountTriage},
        {"counts are grouped", {0, 0, 1234}, "1,234", false, "1,234 merchants waiting for a category", UnassignedPress::CategoryDeck},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const UnassignedEntry entry = unassignedEntry(row.waiting);
        EXPECT_EQ(entry.badge, row.badge);
        EXPECT_EQ(entry.amber, row.amber);
        EXPECT_EQ(entry.tooltip, row.tooltip);
        EXPECT_EQ(entry.press, row.press);
    }
}

TEST(Waiting, DrawerHandleAddsTheUnassignedBadgeAndUnreadNotices) {
    struct Row { const char* name; Waiting waiting; std::size_t unread; const char* label; bool pending; std::optional<std::string> inbox; };
    // The label adds the unassigned badge to the unread count: with rows waiting that is 3 rows +
    // 1 notice = 4, merchants being ignored; with no rows, 5 merchants + 0 = 5. The inbox badge
    // shows only unread notices.
    const Row rows[] = {
        {"nothing", {0, 0, 0}, 0, "More", false, std::nullopt},
        {"notices only", {0, 0, 0}, 2, "More, 2 to look at", true, "2"},
        {"the badge counts rows, not merchants, while rows wait", {0, 3, 9}, 1, "More, 4 to look at", true, "1"},
        {"merchants alone", {0, 0, 5}, 0, "More, 5 to look at", true, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FrameBadges badges = frameBadges(row.waiting, row.unread);
        EXPECT_EQ(badges.drawerLabel, row.label);
        EXPECT_EQ(badges.pending, row.pending);
        EXPECT_EQ(badges.inbox, row.inbox);
    }
}

}  // namespace
}  // namespace oxbel::shell
