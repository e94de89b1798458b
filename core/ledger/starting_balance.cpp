/*
 * Turns the account editor's typed starting balance and optional day into a StartingBalance or a
 * user message, and gives a connected account its starting balance. readStartingBalance strips
 * blanks, "$" and ",", checks the shape with isPlainAmount, reads and bounds the number, rounds it
 * to cents, then reads the day. Every refusal goes through failed, which leaves the value empty.
 */
#include "core/ledger/starting_balance.hpp"

#include <charconv>
#include <cmath>

#include "core/dates/day_first.hpp"
#include "core/ledger/account_kinds.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::ledger {

namespace {

// An optional "-", digits, and optionally "." with one or two digits.
bool isPlainAmount(std::string_view s) {
    // A lone "-" leaves no digits and is refused below, and so is "-.5", since a digit must come
    // first.
    if (s.starts_with('-')) s.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
    if (digits == 0) return false;
    s.remove_prefix(digits);
    if (s.empty()) return true;
    // What remains must be "." and one or two digits: "12." (size 1) and "12.500" (size 4) fail,
    // while "12.5" and "12.50" pass.
    if (s.front() != '.' || s.size() < 2 || s.size() > 3) return false;
    for (char c : s.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

StartingBalanceReading failed(std::string message, bool missing = false) {
    return {std::nullopt, std::move(message), missing};
}

}  // namespace

StartingBalanceReading readStartingBalance(std::string_view balanceText, std::string_view dateText,
                                           std::string_view today, bool required) {
    std::string typed;
    for (char c : text::withoutBlanks(balanceText))
        if (c != '$' && c != ',') typed += c;
    if (typed.empty()) {
        // Only this case sets missing, so a caller can tell an empty required field from a
        // malformed one.
        if (required)
            return failed("Enter the starting balance. Enter 0 if the account started empty.", true);
        return {StartingBalance{}, "", false};
    }
    if (!isPlainAmount(typed)) return failed("Enter the starting balance as an amount, like 1250.00.");
    double value = 0;
    auto read = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    // On a range error from_chars leaves value unchanged, so HUGE_VAL is set here to make the size
    // check below refuse the amount.
    if (read.ec == std::errc::result_out_of_range) value = HUGE_VAL;  // hundreds of digits
    if (std::fabs(value) > money::kMaxAmount)
        return failed("A starting balance can be at most $" + std::string(money::kMaxAmountText) + ".");
    double balance = money::roundCents(value);
    if (text::trim(dateText).empty()) return {StartingBalance{balance, ""}, "", false};
    auto date = dates::parseDayFirstDate(dateText);
    if (!date) return failed("Enter the day that balance was true, as dd/mm/yyyy.");
    // The parsed day is compared with `today` directly, so `today` must be given in the same form
    // parseDayFirstDate returns.
    if (*date > today) return failed("The starting date cannot be in the future.");
    return {StartingBalance{balance, *date}, "", false};
}

StartingBalance connectedStartingBalance(const Account* before) {
    // A new account (null), or one that was not connected before, starts again at 0 with no day.
    if (!before || !isConnected(*before)) return {};
    return {before->balance, before->balanceDate};
}

}  // namespace oxbel::ledger
