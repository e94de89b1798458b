#pragma once
// The Connections section of Settings (ui/src/viewmodels.ts, `ConnectionsView`): the bank feeds a
// connection can still run, and apart from them the retired ones, which can only be removed.
//
// Invariants:
// - Every stored connection is listed exactly once: in the feeds, or, when its type is retired
//   (a broker or an AI labeller), among the retired.
// - A type this version does not know shows its type text ("Unknown" when it has none); nothing
//   about a connection is dropped for being unfamiliar.
// - Credentials are never part of this view: they are not in the ledger.

#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.hpp"

namespace oxbel::views {

enum class ConnectionKind { Feed, RetiredBroker, RetiredLabeller };

struct ConnectionType {
    std::string_view id;
    std::string_view label;
    ConnectionKind kind;
};

// The known type `id`, or none.
std::optional<ConnectionType> connectionType(std::string_view id);

// `settings`: the ledger's settings (their `apiConnections`).
json::Value connectionsJson(const json::Value& settings);

// The settings with the connection `id` taken out of `apiConnections`; none when no connection has
// that id.
std::optional<json::Value> withoutConnection(const json::Value& settings, std::string_view id);

}  // namespace oxbel::views
