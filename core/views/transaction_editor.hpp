#pragma once
// What the transaction editor shows for a form: the offered types, the account fields of the
// chosen type, profiles and categories, the notes and warnings, and the transfer-link area.
//
// Invariants:
// - Built from the form as typed and the ledger as it is; the editor's rules (editor.hpp) decide
//   what a change does, this only says what to offer, so the page has nothing to work out.
// - A bank-locked row offers only the types of its direction and its own account.
// - Link choices are the rows pairable with the edited one, nearest date first, at most 40.

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/transactions/editor.hpp"

namespace oxbel::views {

inline constexpr std::size_t kMostLinkChoices = 40;

// The editor's view model as JSON (see ui/src/viewmodels.ts, `EditorView`).
json::Value editorView(const ledger::LedgerData& ledger, const transactions::TxForm& form);

// What a save answers (`SaveResult`): the refusal's message, or the toast, the saved row's id
// and, after "Save and add another" (`another`), the editor for the next row of `ledger` as saved.
json::Value saveRefusedJson(std::string_view message);
json::Value savedJson(const ledger::LedgerData& ledger, const transactions::TxForm& form,
                      const transactions::Saved& saved, bool another);

}  // namespace oxbel::views
