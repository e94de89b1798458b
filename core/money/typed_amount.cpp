/*
 * Reads a typed amount as a positive double, or returns the message that refuses it. The text is
 * trimmed and a leading "+" dropped. The rest is parsed with from_chars, then checked for sign,
 * range and whole cents in that order, so each refused text gets exactly one message.
 */
#include "core/money/typed_amount.hpp"

#include <charconv>
#include <cmath>

#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::money {

namespace {

// A number too far from 1 for a double: too large, unless its exponent is negative (then it is
// a fraction of a cent).
Result<double> outOfRange(std::string_view digits) {
    // The sign after the exponent mark decides the message: "1e-400" is not to the cent and
    // "1e400" is too large.
    const std::size_t e = digits.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    return Result<double>::failure(tiny ? std::string(kNotCents) : tooLargeMessage());
}

}  // namespace

std::string tooLargeMessage() {
    return "That is larger than Oxbel can record exactly, which is at most $" + std::string(kMaxAmountText) + ".";
}

Result<double> readTypedAmount(std::string_view text) {
    const std::string_view s = text::trim(text);
    if (s.empty()) return Result<double>::failure(std::string(kNoAmount));
    // from_chars does not take a leading "+", so it is removed here. "+-5" then reads as -5 and is
    // refused as not positive.
    const std::string_view digits = s.front() == '+' ? s.substr(1) : s;
    double value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The parse must use up all the text, so trailing characters such as "12abc" are refused.
    const bool whole = !digits.empty() && end == digits.data() + digits.size();
    // A size beyond the double range with the whole text read gets a range message. A negative
    // one, as in "-1e400", falls through to not positive.
    if (whole && error == std::errc::result_out_of_range && digits.front() != '-') return outOfRange(digits);
    // "0" and "-0" are refused here as not positive.
    if (!whole || error != std::errc() || !std::isfinite(value) || value <= 0)
        return Result<double>::failure(std::string(kNotPositive));
    // Range is checked before cents, so "2e12" is too large rather than a cents problem.
    if (!isRecordableAmount(value)) return Result<double>::failure(tooLargeMessage());
    if (!isWholeCents(value)) return Result<double>::failure(std::string(kNotCents));
    return value;
}

}  // namespace oxbel::money
