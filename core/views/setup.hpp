#pragma once
// The first-run set-up dialog: its choices, a new account card, and the check of the typed cards.
// Member names and kinds follow ui/src/viewmodels.ts (SetupView, SetupCardValues, SetupCheckView).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/guide/setup.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

// {open, profiles, kinds, cards}: whether the set-up opens, and the one card it starts with.
json::Value setupJson(const ledger::LedgerData& ledger, const std::optional<std::string>& onboarded,
                      std::string_view today);
// The card added at `position` (0 for the first).
json::Value setupCardJson(std::size_t position, std::string_view today);
// {cards: [{bubble, placeholder, balanceDate, error}], complete}: per typed card, the bubble it
// makes, the bubble field's placeholder, the day shaped as typed and its message.
json::Value setupCheckJson(const ledger::LedgerData& ledger, std::span<const guide::SetupCard> cards,
                           std::string_view today);

}  // namespace oxbel::views
