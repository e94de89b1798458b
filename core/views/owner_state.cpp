/*
 * Turns the ledger owner's hydration, load error and undo/redo flags into the object the page
 * reads. ownerStepJson adds a toast, built from the prefix and the step name or null, after an
 * undo or redo.
 */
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

json::Value ownerStepJson(const owner::LedgerOwner& owner, std::string_view prefix,
                          const std::optional<std::string>& step) {
    json::Value state = ownerStateJson(owner);
    return json::withMember(state, "toast", step ? json::Value(std::string(prefix) + *step) : json::Value());
}

}  // namespace oxbel::views
