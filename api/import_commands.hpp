#pragma once
// The statement import dialog's commands and the transfer review's: the page sends the file's
// bytes once, maps columns and picks the account against what the core read, confirms, and then
// links the transfers the import found. Every change is one `setState` of the ledger owner, after
// one undo snapshot.

#include "api/commands.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/ports/clock.hpp"
#include "core/ports/device_preferences.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::api {

// What the commands read and change: the ledger owner, the clock and randomness for new ids, and
// the device preferences (the date format).
struct ImportServices {
    owner::LedgerOwner& owner;
    ports::Clock& clock;
    ports::DevicePreferences& preferences;
    ports::RandomSource& random;
};

// import_open, import_preview, import_confirm, import_close, transfer_review and transfer_link,
// over `services` as they are (the table's own owner goes through the overload in commands.hpp).
void addImportCommands(CommandTable& table, const ImportServices& services);

}  // namespace oxbel::api
