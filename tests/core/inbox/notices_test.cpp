/*
 * Tests the inbox notice list and its screen view. postNotice adds a notice or refreshes one
 * matched by summary or key. markReadById, markAllRead and removeByKey return changed lists.
 * readNotices and storedText convert the list to and from stored text. withCardsDue posts or drops
 * card-due notices from a ledger. views::inboxJson builds the inbox screen. The tests reassign n
 * after each call because the functions hand back a new list.
 */
#include "core/inbox/notices.hpp"

#include <gtest/gtest.h>

#include "core/views/inbox_view.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::inbox {
namespace {

// Builds generic notice data with the given summary, a fixed detail and the bag icon.
json::Value generic(std::string_view summary) {
    return json::Object{{"summary", summary}, {"detail", "d"}, {"icon", "bag"}};
}

TEST(Notices, PostingMatchesBySummaryOrKeyAndMovesTheMatchToTheTop) {
    Notices n;
    // The arguments are type, data, read flag, timestamp and a suffix. The new notice's id joins
    // the type and suffix, here generic-abc123.
    n = postNotice(n, "generic", generic("2 transactions you weren’t sure about"), false, "2025-01-01T00:00:00.000Z", "abc123");
    n = postNotice(n, "generic", generic("Other"), false, "2025-01-01T00:01:00.000Z", "def456");
    n = markReadById(n, "generic-abc123");
    // The same summary again, posted as read: one notice, on top, with the new time; still read.
    n = postNotice(n, "generic", generic("2 transactions you weren’t sure about"), true, "2025-01-02T00:00:00.000Z", "zzz");
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].id, "generic-abc123");
    EXPECT_EQ(n[0].ts, "2025-01-02T00:00:00.000Z");
    EXPECT_TRUE(n[0].read);
    // Posted unread, it is unread again; posting as read never clears an unread flag.
    n = postNotice(n, "generic", generic("Other"), true, "2025-01-03T00:00:00.000Z", "zzz");
    EXPECT_FALSE(n[0].read) << "an unread notice stays unread";
    n = postNotice(n, "generic", generic("2 transactions you weren’t sure about"), false, "2025-01-04T00:00:00.000Z", "zzz");
    EXPECT_FALSE(n[0].read);
    // Both remaining notices are now unread.
    EXPECT_EQ(unreadCount(n), 2u);

    // A key matches whatever the summary; the id comes from the key.
    n = postNotice(n, "whatsnew", json::Object{{"key", "whatsnew"}, {"summary", "What's new in Oxbel 0.7.3"}}, true, "t", "r");
    n = postNotice(n, "whatsnew", json::Object{{"key", "whatsnew"}, {"summary", "What's new in Oxbel 0.7.4"}}, false, "t", "r");
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0].id, "whatsnew-whatsnew");
    EXPECT_EQ(n[0].data["summary"].asString(), "What's new in Oxbel 0.7.4");
    EXPECT_EQ(removeByKey(n, "whatsnew").size(), 2u);
    EXPECT_EQ(unreadCount(markAllRead(n)), 0u);
}

TEST(Notices, StoredTextRoundTripsAndBadTextIsAnEmptyInbox) {
    Notices n = postNotice({}, "generic", generic("A"), false, "2025-01-01T00:00:00.000Z", "abc123");
    const Notices back = readNotices(storedText(n));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].id, "generic-abc123");
    EXPECT_EQ(back[0].data["summary"].asString(), "A");
    // Each bad input is expected to give an empty list rather than an error: empty text, broken
    // JSON, an array of non-objects, an id that is not a string, and null.
    for (const char* bad : {"", "{", "[1,2]", R"([{"id":1}])", "null"}) EXPECT_TRUE(readNotices(bad).empty()) << bad;
}

TEST(Notices, ACardDueWithinFiveDaysHasOneNoticeUntilItIsNoLongerDue) {
    // Card C is due on the 20th and owes the single 250.50 expense.
    const auto owing = testing::ledgerFrom(R"(
        account C {"name": "Visa", "kind": "credit", "dueDay": 20}
        t1 2025-03-01 expense 250.5 C)");
    // The arguments are the current notices, the ledger, today, a date format and the posting
    // timestamp. The 17th is three days before the 20th, inside the five-day window.
    Notices n = withCardsDue({}, *owing, "2025-03-17", "dmy", "2025-03-17T00:00:00.000Z");
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].type, "card-due");
    // keyOf gives card-due plus the account id, so a later run finds the same notice by key.
    EXPECT_EQ(keyOf(n[0]), "card-due:C");
    EXPECT_TRUE(n[0].data["summary"].asString().starts_with("Visa: $250.50 owing")) << n[0].data["summary"].asString();
    n = markAllRead(n);
    // On the same day, a notice already marked read is not posted again as unread.
    EXPECT_EQ(unreadCount(withCardsDue(n, *owing, "2025-03-17", "dmy", "later")), 0u) << "not posted again";
    // Fifteen days out, the existing notice is removed, not just left in place.
    EXPECT_TRUE(withCardsDue(n, *owing, "2025-03-05", "dmy", "t").empty()) << "15 days away";
    const auto paid = testing::ledgerFrom(R"(account C {"name": "Visa", "kind": "credit", "dueDay": 20})");
    // With nothing owing on the card, its notice is removed as well.
    EXPECT_TRUE(withCardsDue(n, *paid, "2025-03-17", "dmy", "t").empty()) << "paid off";
}

TEST(InboxView, TheLineAndTheRowsSayWhatIsWaiting) {
    EXPECT_EQ(views::inboxJson({})["line"].asString(), "Nothing needs your attention");
    // The generic notice is posted second, so it is row 0. With no icon in its data, it is still
    // expected to show bag.
    Notices n = postNotice({}, "import-review", json::Object{{"summary", "3 new trans"}}, false, "2025-03-04T05:06:00Z", "a");
    n = postNotice(n, "generic", json::Object{{"detail", "x"}}, true, "2025-03-04T05:06:00Z", "b");
    const json::Value view = views::inboxJson(n);
    EXPECT_EQ(view["line"].asString(), "1 unread");
    EXPECT_EQ(view["markAllRead"].asString(), "Mark all read");
    EXPECT_EQ(view["rows"].asArray()[0]["title"].asString(), "Notification");
    EXPECT_EQ(view["rows"].asArray()[0]["icon"].asString(), "bag");
    EXPECT_EQ(view["rows"].asArray()[1]["title"].asString(), "New imports to review");
    EXPECT_EQ(view["rows"].asArray()[1]["icon"].asString(), "compare");
    EXPECT_EQ(view["rows"].asArray()[1]["preview"].asString(), "3 new trans");
    // Only import-review rows are flagged to open the import review.
    EXPECT_TRUE(view["rows"].asArray()[1]["review"].asBool()) << "bank rows open in the import review";
    EXPECT_FALSE(view["rows"].asArray()[0]["review"].asBool());
    EXPECT_EQ(views::inboxJson(markAllRead(n))["line"].asString(), "All read");
    // When nothing is unread, the mark-all-read action is null.
    EXPECT_TRUE(views::inboxJson(markAllRead(n))["markAllRead"].isNull());
}

}  // namespace
}  // namespace oxbel::inbox
