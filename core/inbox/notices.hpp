#pragma once
// The inbox: the app's notices (bank rows waiting for review, what's new, cards due soon, other
// alerts), newest first.
//
// Invariants:
// - A notice's id is its type, "-", and the data's `id`, else its `key`, else six random base-36
//   characters; ids never change once given.
// - Posting matches an existing notice of the same type by `key` when the data has one, else by
//   `summary`. A match takes the new data and time and moves to the top; it stays read only if it
//   was read and the new post is read. A new notice goes on top, unread unless posted as read.
// - Notices are the device's own: kept in its preferences across restarts, never synced and never
//   in a backup. Stored text that does not read gives an empty inbox, never a failure.

#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::inbox {

inline constexpr std::string_view kStoreKey = "oxbel_notices";

struct Notice {
    std::string id;
    std::string type;  // "import-review", "generic", "whatsnew" or "card-due"
    json::Value data;  // summary, detail, icon, and optionally key, message, notes, action, incoming
    bool read = false;
    std::string ts;    // ISO time posted or last updated
};
using Notices = std::vector<Notice>;

Notices readNotices(std::string_view stored);
std::string storedText(const Notices& notices);

// `randomId`: six base-36 characters, used only when the data has neither `id` nor `key`.
Notices postNotice(Notices notices, std::string_view type, json::Value data, bool read, std::string ts,
                   std::string_view randomId);
Notices removeByKey(Notices notices, std::string_view key);
Notices removeById(Notices notices, std::string_view id);
Notices markReadByKey(Notices notices, std::string_view key);
Notices markReadById(Notices notices, std::string_view id);
Notices markAllRead(Notices notices);
std::size_t unreadCount(const Notices& notices);
std::string_view keyOf(const Notice& notice);

// Credit cards due within five days: one "card-due" notice each, posted only when no notice has
// that key and summary already; the notices of cards no longer due soon are removed.
Notices withCardsDue(Notices notices, const ledger::LedgerData& ledger, std::string_view today,
                     std::string_view dateFormat, const std::string& ts);

}  // namespace oxbel::inbox
