#pragma once
// A transaction's detail row on the transactions screen: what the bank and the user recorded
// beyond the row itself, as label and value pairs ready to show.
//
// Invariants:
// - A time or zone that does not read is left out, never shown half read: a time is H:MM or
//   HH:MM (hour at most 23, minute at most 59); a zone is "Z" or a sign, two hour digits (at most
//   14), an optional colon and two minute digits (at most 59). A zero offset is always "+00:00".
// - Pairs appear in one fixed order, and only those the row has something for.

#include <string>
#include <string_view>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct TimeText {
    std::string text;     // "9:05am AEST"; "" when the time does not read
    std::string tooltip;  // the zone's full name; "" without a zone
};

// The offset as "+HH:MM", or "" when it does not read.
std::string normalisedOffset(std::string_view tzOffset);
TimeText timeText(std::string_view time, std::string_view tzOffset);

// {pairs: [{label, value, code, title}], mayDelete, lockNote} for the row `tx` of `ledger`.
json::Value detailView(const ledger::LedgerData& ledger, const ledger::Transaction& tx);

}  // namespace oxbel::views
