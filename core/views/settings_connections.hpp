#pragma once
// The Connections section of Settings (ui/src/viewmodels.ts, `ConnectionsView`): the bank feeds a
// connection can still run, and apart from them the retired ones, which can only be removed.
//
// Invariants:
// - Every stored connection is listed exactly once: in the feeds, or, when its type is retired
//   (a broker or an AI labeller), among the retired.
// - A type this version does not know shows its type text ("Unknown" when it has none); nothing
//   about a connection is dropped for being unfamiliar.
// - Credentials are never part of this view in the clear: a stored value shows as "••••" and
//   its last four characters at most.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

enum class ConnectionKind { Feed, RetiredBroker, RetiredLabeller };

struct ConnectionType {
    std::string_view id;
    std::string_view label;
    ConnectionKind kind;
};

// The known type `id`, or none.
std::optional<ConnectionType> connectionType(std::string_view id);

// `settings`: the ledger's settings (their `apiConnections`). `credentials` gives a connection's
// stored field values by its id; they appear only masked. `running`: the id of the connection
// being run, "" when none.
json::Value connectionsJson(const json::Value& settings,
                            const std::function<json::Value(std::string_view id)>& credentials = {},
                            std::string_view running = {});

// The question asked before connection `id` goes: "Remove connection “…”?" and what goes with it.
std::string removalQuestion(const ledger::LedgerData& ledger, std::string_view id);

// The settings with the connection `id` taken out of `apiConnections`; none when no connection has
// that id.
std::optional<json::Value> withoutConnection(const json::Value& settings, std::string_view id);

}  // namespace oxbel::views
