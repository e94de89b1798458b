/*
 * Reads the command arguments that handlers share, each failing with a text that names the
 * argument, and ties loading the ledger and the date-format preference to the owner and the device
 * preferences. The typed readers all go through member, so a missing argument and a null one give
 * the same error.
 */
#include "api/command_helpers.hpp"

#include <cmath>

#include "core/dates/date_format.hpp"

namespace oxbel::api {

namespace {
// A null value counts as missing, so {"x": null} fails as "missing argument: x".
Result<const json::Value*> member(const json::Value& args, std::string_view name) {
    const json::Value* v = args.find(name);
    if (!v || v->isNull()) return Result<const json::Value*>::failure("missing argument: " + std::string(name));
    return v;
}
}  // namespace

Result<std::string> textArg(const json::Value& args, std::string_view name) {
    auto v = member(args, name);
    if (!v) return Result<std::string>::failure(v.error());
    if (!(*v)->isString())
        return Result<std::string>::failure("argument " + std::string(name) + " must be a text");
    return std::string((*v)->asString());
}

Result<double> numberArg(const json::Value& args, std::string_view name) {
    auto v = member(args, name);
    if (!v) return Result<double>::failure(v.error());
    if (!(*v)->isNumber())
        return Result<double>::failure("argument " + std::string(name) + " must be a number");
    return (*v)->asNumber();
}

Result<long long> wholeNumberArg(const json::Value& args, std::string_view name, long long least, long long most) {
    auto n = numberArg(args, name);
    if (!n) return Result<long long>::failure(n.error());
    // Compared as doubles first: NaN and anything outside the bounds fail before the cast.
    if (!(*n >= static_cast<double>(least) && *n <= static_cast<double>(most)) || *n != std::floor(*n))
        return Result<long long>::failure("argument " + std::string(name) + " must be a whole number from " +
                                          std::to_string(least) + " to " + std::to_string(most));
    return static_cast<long long>(*n);
}

Result<bool> boolArg(const json::Value& args, std::string_view name) {
    auto v = member(args, name);
    if (!v) return Result<bool>::failure(v.error());
    if (!(*v)->isBool())
        return Result<bool>::failure("argument " + std::string(name) + " must be true or false");
    return (*v)->asBool();
}

std::optional<std::string> optionalTextArg(const json::Value& args, std::string_view name) {
    const json::Value& value = args[name];
    // A number or boolean under this name gives none rather than an error.
    if (value.isString()) return std::string(value.asString());
    return std::nullopt;
}

Result<ledger::LedgerPtr> loadedLedger(const owner::LedgerOwner& owner) {
    // The load error is checked first, so a failed load reports its own text instead of "not
    // loaded yet".
    if (owner.loadError()) return Result<ledger::LedgerPtr>::failure(*owner.loadError());
    if (!owner.hydrated()) return Result<ledger::LedgerPtr>::failure(std::string(owner::kNotLoadedYet));
    return owner.state();
}

namespace {
constexpr std::string_view kDateFormatKey = "oxbel_date_format";
}

std::string userDateFormat(ports::DevicePreferences& preferences) {
    // A missing preference goes through the same dateFormatOrDefault as a stored id.
    return std::string(dates::dateFormatOrDefault(preferences.get(kDateFormatKey).value_or("")));
}

Status storeUserDateFormat(ports::DevicePreferences& preferences, std::string_view id) {
    // The id is normalised before storing, so the preference only ever holds an id that
    // dateFormatOrDefault returns.
    return preferences.set(kDateFormatKey, dates::dateFormatOrDefault(id));
}

}  // namespace oxbel::api
