#pragma once
// The transactions screen's and the transaction editor's commands: the list's view model, a row's
// detail, the editor's form, and the changes (save, delete, link, unlink), each one `setState`
// of the ledger owner after its undo snapshot.
//
// Invariants:
// - The page sends filters and forms as typed; the core decides every default, reset, message and
//   figure. No command takes a document, a record or a field list to store as it is.
// - The view-state store is a per-window map of screen settings kept in memory only: it is
//   emptied when the application restarts, and nothing in it reaches the ledger or the disk.

#include <map>
#include <string>

#include "api/commands.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/ports/clock.hpp"
#include "core/ports/device_preferences.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::api {

struct ViewState {
    std::map<std::string, json::Value, std::less<>> values;
};

struct TransactionServices {
    owner::LedgerOwner& owner;
    ports::Clock& clock;
    ports::DevicePreferences& preferences;
    ports::RandomSource& random;
    ViewState& viewState;
};

// transactions_view, transaction_detail, transaction_editor, transaction_editor_update,
// transaction_save, transaction_delete, transaction_link, transaction_unlink,
// transaction_set_profile, date_format_next,
// view_state_get and view_state_set over `services` as they are (the table's own owner goes
// through the overload in commands.hpp, which adds the services' lock and the first load).
void addTransactionCommands(CommandTable& table, const TransactionServices& services);

}  // namespace oxbel::api
