#pragma once
// The statement import dialog's commands, the transfer review's and the review decks': the page
// sends the file's bytes once, maps columns and picks the account against what the core read,
// confirms, and then links the transfers the import found; the decks keep their opening here and
// answer the view after every step. Each opening's changes are one undo step.

#include "api/commands.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/ports/clock.hpp"
#include "core/ports/device_preferences.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::api {

// What the commands read and change: the ledger owner, the clock and randomness for new ids, and
// the device preferences (the date format).
struct PageServices {
    owner::LedgerOwner& owner;
    ports::Clock& clock;
    ports::DevicePreferences& preferences;
    ports::RandomSource& random;
};

// The date format the user chose on this device.
std::string userDateFormat(ports::DevicePreferences& preferences);

// import_open, import_preview, import_confirm, import_close, transfer_review and transfer_link,
// over `services` as they are (the table's own owner goes through the overload in commands.hpp).
void addImportCommands(CommandTable& table, const PageServices& services);

// triage_open, triage_act, triage_new_account, triage_apply, category_deck_open, category_deck_act
// and category_deck_close, over `services` as they are.
void addReviewCommands(CommandTable& table, const PageServices& services);

}  // namespace oxbel::api
