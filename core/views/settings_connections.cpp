/*
 * Turns the stored API connections into the Connections section and words what removing one means.
 * Each connection's type is looked up in one fixed table through `connectionType`, which
 * `typeLabel` and the Settings screen's retired test also use. Feed types become rows with a
 * masked token and last-run text, and retired types become rows that can only be removed.
 * `removalQuestion` takes its counts from the ledger's connection-removal summary.
 * `withoutConnection` gives back the settings minus one connection for the caller to store.
 */
#include "core/views/settings_connections.hpp"

#include <array>

#include "core/feeds/connections.hpp"
#include "core/ledger/account_deletion.hpp"
#include "core/text/local_time.hpp"
#include "core/views/settings_accounts.hpp"

namespace oxbel::views {

namespace {

// The known types; `connectionsJson` treats a type missing from this table as a feed, so an
// unfamiliar connection is still listed and runnable.
constexpr std::array<ConnectionType, 5> kTypes{{
    {"upbank", "Up Bank", ConnectionKind::Feed},
    {"tigertrade", "Tiger Trade", ConnectionKind::RetiredBroker},
    {"moomoo", "Moomoo", ConnectionKind::RetiredBroker},
    {"nemotron", "Nemotron AI", ConnectionKind::RetiredLabeller},
    {"local", "Local AI model", ConnectionKind::RetiredLabeller},
}};

// A known type shows its table label; an unknown one shows its raw type text, and an empty type
// shows "Unknown".
std::string typeLabel(std::string_view type) {
    if (auto known = connectionType(type)) return std::string(known->label);
    return type.empty() ? std::string("Unknown") : std::string(type);
}

// Only "upbank" has a field. Without a credentials callback `stored` is an empty value, so the
// token passed to masking reads as empty.
json::Value fieldsOf(const json::Value& c, const std::function<json::Value(std::string_view)>& credentials) {
    json::Array fields;
    if (c["type"].asString() == "upbank") {
        const json::Value stored = credentials ? credentials(c["id"].asString()) : json::Value();
        fields.push_back(json::Object{{"label", "API token"}, {"value", feeds::maskedSecret(stored["token"].asString())}});
    }
    return fields;
}

json::Value feedRow(const json::Value& c, const std::function<json::Value(std::string_view)>& credentials,
                    std::string_view running) {
    const json::Value& lastSync = c["lastSync"];
    // A missing, non-string or empty `lastSync` all read as "Never run".
    std::string lastRun = lastSync.isString() && !lastSync.asString().empty()
                              ? "Last run: " + text::localDateTime(lastSync.asString())
                              : std::string("Never run");
    // `running` is true only while a run is in progress and its id is this one. "bankfeed" is not
    // in the table, so it arrives here as a feed and is flagged by `bankFeed`.
    return json::Object{{"id", c["id"]},
                        {"label", c["label"]},
                        {"type", typeLabel(c["type"].asString())},
                        {"fields", fieldsOf(c, credentials)},
                        {"lastRun", std::move(lastRun)},
                        {"running", !running.empty() && c["id"].asString() == running},
                        {"bankFeed", c["type"].asString() == "bankfeed"}};
}

// Retired rows never read credentials; the detail only says they remain on the device, e.g.
// "Moomoo · credentials still stored on this device".
json::Value retiredRow(const json::Value& c) {
    return json::Object{{"id", c["id"]},
                        {"label", c["label"]},
                        {"detail", typeLabel(c["type"].asString()) + " · credentials still stored on this device"}};
}

}  // namespace

// Exact, case-sensitive match against the table; the first entry with the id wins.
std::optional<ConnectionType> connectionType(std::string_view id) {
    for (const ConnectionType& type : kTypes)
        if (type.id == id) return type;
    return std::nullopt;
}

json::Value connectionsJson(const json::Value& settings,
                            const std::function<json::Value(std::string_view id)>& credentials,
                            std::string_view running) {
    json::Array feeds, retired;
    bool brokers = false, labellers = false;
    for (const json::Value& c : settings["apiConnections"].asArray()) {
        const auto type = connectionType(c["type"].asString());
        // An unknown type counts as a feed, so it never sets `brokers` or `labellers`.
        const ConnectionKind kind = type ? type->kind : ConnectionKind::Feed;
        brokers = brokers || kind == ConnectionKind::RetiredBroker;
        labellers = labellers || kind == ConnectionKind::RetiredLabeller;
        if (kind == ConnectionKind::Feed) feeds.push_back(feedRow(c, credentials, running));
        else retired.push_back(retiredRow(c));
    }
    return json::Object{{"feeds", std::move(feeds)},
                        {"retired", std::move(retired)},
                        {"brokers", brokers},
                        {"labellers", labellers},
                        {"busy", !running.empty()},
                        {"running", running}};
}

std::string removalQuestion(const ledger::LedgerData& ledger, std::string_view id) {
    const auto connection = feeds::connectionById(ledger.settings, id);
    const std::string_view label = connection ? (*connection)["label"].asString() : std::string_view();
    // A connection that is not found or has an empty label is called "this connection".
    std::string out = "Remove connection “" + std::string(label.empty() ? "this connection" : label) + "”?";
    if (connection && (*connection)["type"].asString() == "bankfeed")
        out += " Your bank access will be withdrawn at the provider.";
    const ledger::DeletionSummary goes = ledger::connectionRemovalSummary(ledger, id);
    std::vector<std::string> parts;
    // Zero counts are left out, so a connection that brought nothing in asks only the first
    // sentence or two.
    for (const auto& [n, word] : {std::pair{goes.accounts, "account"}, std::pair{goes.transactions, "transaction"},
                                  std::pair{goes.holdings, "holding"}})
        if (n) parts.push_back(countOf(n, word));
    if (parts.empty()) return out;
    std::string list = parts.front();
    // Parts are joined with commas and a final "and": three parts read "2 accounts, 40
    // transactions and 1 holding", and two read "2 accounts and 1 holding".
    for (std::size_t i = 1; i < parts.size(); ++i) list += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return out + " " + list + " came from it and will be deleted. This cannot be undone.";
}

std::optional<json::Value> withoutConnection(const json::Value& settings, std::string_view id) {
    json::Array kept;
    bool found = false;
    for (const json::Value& c : settings["apiConnections"].asArray()) {
        // An empty id matches nothing and yields none. Every connection carrying the id is
        // dropped, not just the first, and a connection whose id is not a string is always kept.
        if (!id.empty() && c["id"].isString() && c["id"].asString() == id) found = true;
        else kept.push_back(c);
    }
    if (!found) return std::nullopt;
    return json::withMember(settings, "apiConnections", json::Value(std::move(kept)));
}

}  // namespace oxbel::views
