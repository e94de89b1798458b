#include "core/views/owner_state.hpp"

namespace oxbel::views {

json::Value ownerStateJson(const owner::LedgerOwner& owner) {
    return json::Object{
        {"hydrated", owner.hydrated()},
        {"loadError", owner.loadError() ? json::Value(*owner.loadError()) : json::Value()},
        {"canUndo", owner.canUndo()},
        {"canRedo", owner.canRedo()},
    };
}

}  // namespace oxbel::views
