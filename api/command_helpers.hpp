#pragma once
// What the command files share: the argument readers, the loaded ledger and the date format the
// user chose on this device. Replies are the core's JSON (core/views).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/ports/device_preferences.hpp"

namespace oxbel::api {

// Argument readers: the value, or the error text naming the argument.
Result<std::string> textArg(const json::Value& args, std::string_view name);
Result<double> numberArg(const json::Value& args, std::string_view name);
Result<bool> boolArg(const json::Value& args, std::string_view name);
// The largest whole number a double holds exactly, and so the widest bound wholeNumberArg takes.
inline constexpr long long kLargestWholeNumber = 1LL << 53;
// A whole number from `least` to `most`, checked before any conversion: a page-supplied 1e10,
// -1e10 or 1.5 is an error text, never a cast out of range. The bounds must lie within ±2^53,
// where a double holds every whole number.
Result<long long> wholeNumberArg(const json::Value& args, std::string_view name, long long least, long long most);
// The argument when it is a text; none when it is missing or of another kind.
std::optional<std::string> optionalTextArg(const json::Value& args, std::string_view name);

// The owner's document ready to read, or why it is not (a failed load, or not loaded yet).
Result<ledger::LedgerPtr> loadedLedger(const owner::LedgerOwner& owner);

// The date format the user chose on this device ("oxbel_date_format"), or the default.
std::string userDateFormat(ports::DevicePreferences& preferences);
// Stores `id` as the user's date format (an unknown id as the default).
Status storeUserDateFormat(ports::DevicePreferences& preferences, std::string_view id);

}  // namespace oxbel::api
