/*
 * Turns doubles into money text by first rounding them to whole cents, so every writer signs and
 * formats the same cent count. A NaN or infinite value counts as 0.
 */
#include "core/exporting/export_money.hpp"

#include <cmath>
#include <cstdint>

#include "core/money/number_format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::exporting {

namespace {

std::int64_t cents(double value) { return std::isfinite(value) ? money::signedCents(value) : 0; }

}  // namespace

std::string csvMoney(double value) {
    const std::int64_t c = cents(value);
    const std::int64_t size = std::llabs(c);
    // Adding 100 pads the cents to two digits: 5 cents gives "105", whose tail is "05".
    const std::string fraction = std::to_string(100 + size % 100).substr(1);
    return (c < 0 ? "-" : "") + std::to_string(size / 100) + "." + fraction;
}

std::string pdfMoney(double value) {
    return money::formatNumber(money::centsToDollars(std::llabs(cents(value))), 2, 2);
}

std::string signedPdfMoney(double value) {
    const std::int64_t c = cents(value);
    // The sign comes from the cents, so -0.004 prints as 0.00 with no sign.
    if (c == 0) return "0.00";
    return (c > 0 ? "+" : "-") + pdfMoney(value);
}

}  // namespace oxbel::exporting
