/*
 * Keeps the inbox as a vector of notices taken by value and handed back changed, so each call
 * returns a new list rather than editing a shared one. readNotices and storedText convert the list
 * to and from a JSON array. postNotice finds a match through matches and moves it to the top, or
 * adds a notice with an id from idFor. The remove and mark helpers filter or flag by key or id.
 * withCardsDue rebuilds the "card-due" notices from current balances on each run.
 */
#include "core/inbox/notices.hpp"

#include <algorithm>

#include "core/dates/date_format.hpp"
#include "core/money/format.hpp"
#include "core/pairing/balances.hpp"

namespace oxbel::inbox {
namespace {

constexpr std::string_view kCardDue = "card-due";
constexpr std::string_view kCardDuePrefix = "card-due:";
constexpr std::string_view kCardDueDetail =
    "Oxbel goes by the balance it keeps for this card and the due day you gave it. It cannot see your "
    "statement, so check the amount due in your banking app.";

std::string_view text(const json::Value& data, std::string_view name) { return data[name].asString(); }

bool matches(const Notice& notice, std::string_view type, const json::Value& data) {
    if (notice.type != type) return false;
    const std::string_view key = text(data, "key");
    // With a key, the key alone decides. Without one, the summary decides, so two keyless posts
    // with the same summary collapse into one notice.
    return key.empty() ? text(notice.data, "summary") == text(data, "summary") : keyOf(notice) == key;
}

std::string idFor(std::string_view type, const json::Value& data, std::string_view randomId) {
    std::string_view own = text(data, "id");
    if (own.empty()) own = text(data, "key");
    if (own.empty()) own = randomId;
    // The data's id wins over its key, which wins over randomId. For example, type "card-due" with
    // key "card-due:a1" gives "card-due-card-due:a1".
    return std::string(type) + "-" + std::string(own);
}

template <typename Pred>
Notices without(Notices notices, Pred drop) {
    // Erase-remove keeps the surviving notices in their order.
    notices.erase(std::remove_if(notices.begin(), notices.end(), drop), notices.end());
    return notices;
}

template <typename Pred>
Notices markedRead(Notices notices, Pred which) {
    for (Notice& n : notices) {
        if (which(n)) n.read = true;
    }
    return notices;
}

}  // namespace

std::string_view keyOf(const Notice& notice) { return text(notice.data, "key"); }

Notices readNotices(std::string_view stored) {
    Notices out;
    const auto parsed = json::parse(stored);
    // Text that does not parse gives an empty inbox rather than a failure.
    if (!parsed) return out;
    for (const json::Value& item : parsed.value->asArray()) {
        // An item without a text id, a text type or an object data is skipped alone; the rest of
        // the list is still read.
        if (!item["id"].isString() || !item["type"].isString() || !item["data"].isObject()) continue;
        out.push_back({std::string(item["id"].asString()), std::string(item["type"].asString()), item["data"],
                       item["read"].asBool(), std::string(item["ts"].asString())});
    }
    return out;
}

std::string storedText(const Notices& notices) {
    json::Array items;
    for (const Notice& n : notices) {
        items.emplace_back(
            json::Object{{"id", n.id}, {"type", n.type}, {"data", n.data}, {"read", n.read}, {"ts", n.ts}});
    }
    return json::stringify(json::Value(std::move(items)));
}

Notices postNotice(Notices notices, std::string_view type, json::Value data, bool read, std::string ts,
                   std::string_view randomId) {
    const auto found = std::find_if(notices.begin(), notices.end(),
                                    [&](const Notice& n) { return matches(n, type, data); });
    Notice posted;
    if (found != notices.end()) {
        posted = std::move(*found);
        // Stays read only when it was read and the repost is read too, so an unread repost brings
        // a read notice back as unread. The match is erased here and reinserted at the front
        // below, keeping its id and type.
        posted.read = posted.read && read;
        notices.erase(found);
    } else {
        posted.id = idFor(type, data, randomId);
        posted.type = std::string(type);
        posted.read = read;
    }
    // The data is replaced whole, so members the old data had and the new one lacks are gone.
    posted.data = std::move(data);
    posted.ts = std::move(ts);
    notices.insert(notices.begin(), std::move(posted));
    return notices;
}

Notices removeByKey(Notices notices, std::string_view key) {
    return without(std::move(notices), [key](const Notice& n) { return keyOf(n) == key; });
}

Notices removeById(Notices notices, std::string_view id) {
    return without(std::move(notices), [id](const Notice& n) { return n.id == id; });
}

Notices markReadByKey(Notices notices, std::string_view key) {
    return markedRead(std::move(notices), [key](const Notice& n) { return keyOf(n) == key; });
}

Notices markReadById(Notices notices, std::string_view id) {
    return markedRead(std::move(notices), [id](const Notice& n) { return n.id == id; });
}

Notices markAllRead(Notices notices) {
    return markedRead(std::move(notices), [](const Notice&) { return true; });
}

std::size_t unreadCount(const Notices& notices) {
    return static_cast<std::size_t>(std::count_if(notices.begin(), notices.end(), [](const Notice& n) { return !n.read; }));
}

Notices withCardsDue(Notices notices, const ledger::LedgerData& ledger, std::string_view today,
                     std::string_view dateFormat, const std::string& ts) {
    const auto& accounts = ledger::items(ledger.accounts);
    const pairing::BalanceMap balances = pairing::currentBalances(accounts, ledger::items(ledger.transactions));
    std::vector<std::string> dueKeys;
    for (const ledger::AccountPtr& account : accounts) {
        const auto found = balances.find(account->id);
        // An account with no balance entry counts as 0; accounts for which creditCardStatus gives
        // no status are passed over.
        const auto status = pairing::creditCardStatus(*account, found == balances.end() ? 0 : found->second, today);
        if (!status || !status->dueSoon) continue;
        const std::string key = std::string(kCardDuePrefix) + account->id;
        dueKeys.push_back(key);
        const std::string summary =
            account->name + ": " +
            pairing::cardStatusText(*status, "$" + money::formatMoney(status->owing),
                                    status->dueDate ? dates::formatDate(*status->dueDate, dateFormat) : "");
        // Skipping an unchanged key and summary means repeated runs neither bump the time nor mark
        // it unread again. A changed amount or due date changes the summary and reposts the notice
        // as unread at the top.
        const bool posted = std::any_of(notices.begin(), notices.end(), [&](const Notice& n) {
            return keyOf(n) == key && text(n.data, "summary") == summary;
        });
        if (posted) continue;
        notices = postNotice(std::move(notices), kCardDue,
                             json::Object{{"key", key}, {"summary", summary}, {"detail", kCardDueDetail}, {"icon", "warn"}},
                             false, ts, "");
    }
    return without(std::move(notices), [&](const Notice& n) {
        // Only "card-due" notices are checked. Those whose card is no longer due soon, or whose
        // account is gone, are removed; other types are left alone.
        return n.type == kCardDue && std::find(dueKeys.begin(), dueKeys.end(), keyOf(n)) == dueKeys.end();
    });
}

}  // namespace oxbel::inbox
