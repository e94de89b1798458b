#pragma once
// The year in review (ui/src/viewmodels.ts, `YearReviewView`) and the Insights card that opens it
// (`YearReviewCard`): a financial or calendar year told as slides, every text of them written here.
//
// Invariants:
// - The year shown is the one asked for by kind and id when that kind lists it, else the kind's
//   first finished year, else its first; with nothing asked, the preferred year of yearOptions.
// - The summary reads the year's rows in their display copy, in the reports' category and account
//   orders, with the merchant aliases and five merchants.
// - A slide is present only when its figures exist; with no counted row there is only the first.
// - Amounts read "$" and the absolute amount with cents; counts are grouped.
// - An account keeps one colour across every slide: its own, else the next of the palette in the
//   order the slides first show it.
// - `today` is an argument; nothing here reads a clock.

#include <optional>
#include <string>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct YearChoice {
    std::optional<std::string> kind;    // "fy" or "year"
    std::optional<std::string> option;  // an option's id ("fy2024", "y2025")
};

YearChoice yearChoiceOf(const json::Value& args);

json::Value yearReviewJson(const ledger::LedgerData& ledger, const YearChoice& choice, std::string_view today);

// The card, or null when there is no transaction or no preferred year.
json::Value yearReviewCardJson(const ledger::LedgerData& ledger, std::string_view today);

}  // namespace oxbel::views
