#pragma once
// A moment stored as ISO text, shown as a date and time on this device's clock.
//
// Invariants:
// - Only UTC times as the ledger writes them read ("2025-03-04T05:06:07.890Z", seconds and
//   fraction optional); anything else is shown as it is, never dropped.
// - The zone is the system's; the words are en-AU ("4 Mar 2025, 4:06 pm").

#include <string>
#include <string_view>

namespace oxbel::text {

std::string localDateTime(std::string_view isoTime);
// Day, short month, hour and minute, without the year ("4 Mar, 4:06 pm").
std::string localDayTime(std::string_view isoTime);

}  // namespace oxbel::text
