#include "core/views/settings_connections.hpp"

#include <array>

#include "core/text/local_time.hpp"

namespace oxbel::views {

namespace {

constexpr std::array<ConnectionType, 5> kTypes{{
    {"upbank", "Up Bank", ConnectionKind::Feed},
    {"tigertrade", "Tiger Trade", ConnectionKind::RetiredBroker},
    {"moomoo", "Moomoo", ConnectionKind::RetiredBroker},
    {"nemotron", "Nemotron AI", ConnectionKind::RetiredLabeller},
    {"local", "Local AI model", ConnectionKind::RetiredLabeller},
}};

std::string typeLabel(std::string_view type) {
    if (auto known = connectionType(type)) return std::string(known->label);
    return type.empty() ? std::string("Unknown") : std::string(type);
}

json::Value feedRow(const json::Value& c) {
    const json::Value& lastSync = c["lastSync"];
    std::string lastRun = lastSync.isString() && !lastSync.asString().empty()
                              ? "Last run: " + text::localDateTime(lastSync.asString())
                              : std::string("Never run");
    return json::Object{{"id", c["id"]}, {"label", c["label"]}, {"type", typeLabel(c["type"].asString())},
                        {"lastRun", std::move(lastRun)}};
}

json::Value retiredRow(const json::Value& c) {
    return json::Object{{"id", c["id"]},
                        {"label", c["label"]},
                        {"detail", typeLabel(c["type"].asString()) + " · credentials still stored on this device"}};
}

}  // namespace

std::optional<ConnectionType> connectionType(std::string_view id) {
    for (const ConnectionType& type : kTypes)
        if (type.id == id) return type;
    return std::nullopt;
}

json::Value connectionsJson(const json::Value& settings) {
    json::Array feeds, retired;
    bool brokers = false, labellers = false;
    for (const json::Value& c : settings["apiConnections"].asArray()) {
        const auto type = connectionType(c["type"].asString());
        const ConnectionKind kind = type ? type->kind : ConnectionKind::Feed;
        brokers = brokers || kind == ConnectionKind::RetiredBroker;
        labellers = labellers || kind == ConnectionKind::RetiredLabeller;
        if (kind == ConnectionKind::Feed) feeds.push_back(feedRow(c));
        else retired.push_back(retiredRow(c));
    }
    return json::Object{{"feeds", std::move(feeds)},
                        {"retired", std::move(retired)},
                        {"brokers", brokers},
                        {"labellers", labellers}};
}

std::optional<json::Value> withoutConnection(const json::Value& settings, std::string_view id) {
    json::Array kept;
    bool found = false;
    for (const json::Value& c : settings["apiConnections"].asArray()) {
        if (!id.empty() && c["id"].isString() && c["id"].asString() == id) found = true;
        else kept.push_back(c);
    }
    if (!found) return std::nullopt;
    return json::withMember(settings, "apiConnections", json::Value(std::move(kept)));
}

}  // namespace oxbel::views
