/*
 * Reads and rewrites the ledger's apiConnections settings without changing what it is given. Each
 * helper returns new settings or a new copy of LedgerData. A run's mark moves in two steps:
 * withRunMark stores it as pendingSync, and settleMark later moves it to the connection's
 * lastSync, or, for bankfeed connections, to lastSyncedAt on each linked account. rowsToReview
 * merges an earlier review offer with newly read rows keyed by bank id, dropping ids the ledger
 * already holds, and reviewNoticeData wraps those rows as notice data. The file also names
 * credentials, masks secrets and compares feed event times.
 */
#include "core/feeds/connections.hpp"

#include <unordered_map>
#include <unordered_set>

#include "core/dates/dates.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/transactions.hpp"
#include "core/text/text.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::feeds {

namespace {

json::Value withConnections(const json::Value& settings, json::Array connections) {
    return json::withMember(settings, "apiConnections", json::Value(std::move(connections)));
}

// The "up:" and "feed:" prefixes keep the same id text from the two sources apart, and upId wins
// when a row has both. Both overloads must build keys the same way because rowsToReview compares
// their results.
std::string bankIdOf(const json::Value& row) {
    if (row["upId"].isString()) return "up:" + std::string(row["upId"].asString());
    return "feed:" + std::string(row["bankTxId"].asString());
}

std::string bankIdOf(const ledger::Transaction& tx) {
    if (tx.data["upId"].isString()) return "up:" + std::string(tx.data["upId"].asString());
    return "feed:" + std::string(tx.data["bankTxId"].asString());
}

// The length is checked before any character is read.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    if (text.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Does no checking of its own; every caller runs digitsAt over the same range first.
int numberAt(std::string_view text, std::size_t from, std::size_t count) {
    int n = 0;
    for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
    return n;
}

// An ISO 8601 time ("2024-07-10T08:05:00.123+10:00", "…Z", no zone read as UTC) in milliseconds
// since 1970; none when it does not read.
std::optional<std::int64_t> isoTimeMs(std::string_view text) {
    const auto day = dates::readRealDate(text.substr(0, 10));
    // The date and the time may be separated by "T" or a space. Seconds up to 60 are accepted.
    if (!day || text.size() < 19 || (text[10] != 'T' && text[10] != ' ') || !digitsAt(text, 11, 2) || text[13] != ':' ||
        !digitsAt(text, 14, 2) || text[16] != ':' || !digitsAt(text, 17, 2))
        return std::nullopt;
    const int hh = numberAt(text, 11, 2), mi = numberAt(text, 14, 2), ss = numberAt(text, 17, 2);
    if (hh > 23 || mi > 59 || ss > 60) return std::nullopt;
    std::size_t at = 19;
    std::int64_t ms = 0;
    // At least one digit must follow the dot, and only the first three count as milliseconds. ".5"
    // gives 500 and ".123456" gives 123.
    if (at < text.size() && text[at] == '.') {
        std::size_t end = ++at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == at) return std::nullopt;
        const std::string_view fraction = text.substr(at, std::min<std::size_t>(3, end - at));
        ms = numberAt(fraction, 0, fraction.size());
        for (std::size_t k = fraction.size(); k < 3; ++k) ms *= 10;
        at = end;
    }
    std::int64_t offsetMinutes = 0;
    const std::string_view zone = text.substr(at);
    // Only "Z", nothing at all, or exactly "±HH:MM" are accepted, so "+1000" does not read here,
    // although splitCreatedAt accepts it.
    if (zone == "Z" || zone.empty()) {
    } else if ((zone[0] == '+' || zone[0] == '-') && zone.size() == 6 && digitsAt(zone, 1, 2) && zone[3] == ':' && digitsAt(zone, 4, 2)) {
        offsetMinutes = (zone[0] == '-' ? -1 : 1) * (numberAt(zone, 1, 2) * 60 + numberAt(zone, 4, 2));
    } else {
        return std::nullopt;
    }
    // The offset is subtracted to reach UTC. 08:05:00+10:00 minus 600 minutes is 22:05:00 on the
    // day before.
    const std::int64_t seconds = dates::dayNumber(*day) * 86400 + hh * 3600 + mi * 60 + ss - offsetMinutes * 60;
    return seconds * 1000 + ms;
}

}  // namespace

// An unreadable event is never new. An unreadable seen value counts as absent, and an equal time
// is not new.
bool isNewFeedEvent(std::string_view at, const std::optional<std::string>& seen) {
    const auto event = isoTimeMs(at);
    if (!event) return false;
    const auto before = seen ? isoTimeMs(*seen) : std::nullopt;
    return !before || *before < *event;
}

std::string credentialName(std::string_view connectionId) {
    return std::string(kCredentialPrefix) + std::string(connectionId);
}

json::Value readCredentials(const std::optional<std::string>& stored) {
    if (!stored) return json::Object{};
    auto parsed = json::parse(*stored);
    // Parse failure and JSON that is not an object both read as an empty object.
    return parsed && parsed.value->isObject() ? *parsed.value : json::Value(json::Object{});
}

std::string maskedSecret(std::string_view secret) {
    if (secret.empty()) return "—";
    // The secret is counted in code points, so the last four are whole characters. UTF-8 that does
    // not decode gives no points, which prints eight dots. "abcdefghijkl" gives "••••ijkl".
    const std::u32string points = text::decodeUtf8(secret).value_or(std::u32string());
    if (points.size() <= 8) return "••••••••";
    std::string out = "••••";
    for (char32_t c : points.substr(points.size() - 4)) text::appendUtf8(out, c);
    return out;
}

std::string reviewKey(std::string_view connectionId) { return std::string(kReviewKeyPrefix) + std::string(connectionId); }

std::optional<json::Value> connectionById(const json::Value& settings, std::string_view id) {
    for (const json::Value& c : settings["apiConnections"].asArray())
        if (!id.empty() && c["id"].asString() == id) return c;
    return std::nullopt;
}

json::Value withConnectionMember(const json::Value& settings, std::string_view id, std::string_view key,
                                 json::Value value) {
    json::Array next;
    bool found = false;
    for (const json::Value& c : settings["apiConnections"].asArray()) {
        // Every entry with the id is updated. When none matches, the original settings are
        // returned unchanged.
        const bool match = !id.empty() && c["id"].asString() == id;
        found = found || match;
        next.push_back(match ? json::withMember(c, key, value) : c);
    }
    return found ? withConnections(settings, std::move(next)) : settings;
}

json::Value withConnectionAdded(const json::Value& settings, json::Value connection) {
    const auto list = settings["apiConnections"].asArray();
    json::Array next(list.begin(), list.end());
    next.push_back(std::move(connection));
    return withConnections(settings, std::move(next));
}

std::optional<std::string> tokenConnectionProblem(std::string_view label, std::string_view token) {
    // The label is checked first, so an empty form reports the display name.
    if (text::trim(label).empty()) return "Enter a display name.";
    if (text::trim(token).empty()) return "Enter the API token.";
    return std::nullopt;
}

json::Value upConnection(std::string_view id, std::string_view label) {
    return json::Object{{"id", id}, {"type", "upbank"}, {"label", text::trim(label)}, {"lastSync", json::Value()}};
}

ledger::LedgerPtr withRunMark(const ledger::LedgerPtr& ledger, std::string_view id, std::string_view mark,
                              bool rowsPending) {
    auto next = ledger::withSetting(ledger, "apiConnections",
                                    withConnectionMember(ledger->settings, id, "pendingSync", mark)["apiConnections"]);
    // Without pending rows the mark is settled at once, so pendingSync never outlives this call.
    return rowsPending ? next : settleMark(next, id);
}

ledger::LedgerPtr settleMark(const ledger::LedgerPtr& ledger, std::string_view id) {
    const auto connection = connectionById(ledger->settings, id);
    // The ledger is returned unchanged unless the connection exists and has a string pendingSync.
    if (!connection || !(*connection)["pendingSync"].isString()) return ledger;
    const json::Value mark = (*connection)["pendingSync"];
    json::Value settled = json::withoutMember(*connection, "pendingSync");
    auto next = std::make_shared<ledger::LedgerData>(*ledger);
    // A bankfeed connection only loses pendingSync; the mark goes to each account of that
    // connection that has a bankAccountId. Any other type gets it as lastSync.
    if (settled["type"].asString() == "bankfeed") {
        next->accounts = ledger::mapped(ledger->accounts, [&](const ledger::AccountPtr& a) {
            return a->connectionId == id && !a->bankAccountId.empty() ? ledger::with(a, "lastSyncedAt", mark) : a;
        });
    } else {
        settled = json::withMember(settled, "lastSync", mark);
    }
    json::Array list;
    // Reaching here means the id is non-empty, because connectionById found it.
    for (const json::Value& c : ledger->settings["apiConnections"].asArray())
        list.push_back(c["id"].asString() == id ? settled : c);
    next->settings = withConnections(ledger->settings, std::move(list));
    return next;
}

std::vector<json::Value> rowsToReview(std::span<const json::Value> offered, std::span<const json::Value> read,
                                      const ledger::LedgerData& ledger) {
    std::unordered_set<std::string> held;
    // Only transactions with a bank identity are collected, so manual rows never hide feed rows.
    for (const ledger::TxPtr& tx : ledger::items(ledger.transactions))
        if (ledger::bankIdentity(*tx)) held.insert(bankIdOf(*tx));
    std::vector<json::Value> out;
    std::unordered_map<std::string, std::size_t> position;
    // Offered rows go in first. A later copy of the same id overwrites the earlier one but keeps
    // its first position in out.
    for (const auto& source : {offered, read}) {
        for (const json::Value& row : source) {
            const std::string id = bankIdOf(row);
            if (held.contains(id)) continue;
            if (auto at = position.find(id); at != position.end()) {
                out[at->second] = row;
            } else {
                position.emplace(id, out.size());
                out.push_back(row);
            }
        }
    }
    return out;
}

json::Value reviewNoticeData(std::string_view connectionId, std::vector<json::Value> rows) {
    const std::size_t n = rows.size();
    // The summary reads "1 new transaction" for one row and "3 new transactions" for three.
    return json::Object{{"key", reviewKey(connectionId)},
                        {"summary", std::to_string(n) + " new transaction" + (n == 1 ? "" : "s")},
                        {"detail", "Open it to review them before they go into your ledger."},
                        {"icon", "compare"},
                        {"connectionId", connectionId},
                        {"incoming", json::Array(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()))}};
}

}  // namespace oxbel::feeds
