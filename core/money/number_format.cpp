/*
 * Writes a double in grouped decimal form by working on digit strings rather than on the binary
 * value. `shortestDecimal` takes the shortest round-trip digits of the size from to_chars.
 * `roundTo` rounds that digit string at a decimal place, carrying through nines. `grouped` puts
 * commas into the whole part. `formatNumber` chains the three, trims or pads the fraction between
 * the two limits, and takes the sign from signbit.
 */
#include "core/money/number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace oxbel::money {

namespace {

struct Decimal {
    std::string whole;     // at least one digit
    std::string fraction;  // may be empty
};

// The shortest round-trip spelling of |n| as whole and fraction digits.
Decimal shortestDecimal(double n) {
    char buf[64];
    // The scientific form gives the digits and the exponent in one shape, such as "1.2345e+03" for
    // 1234.5.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(n), std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.') digits += c;
    // For 1.2345e+03 the point is at 4, giving whole "1234" and fraction "5". For 5e-03 it is at
    // -2, giving whole "0" and fraction "005".
    int point = std::atoi(std::string(s.substr(e + 1)).c_str()) + 1;  // digits before the point
    int k = static_cast<int>(digits.size());
    if (point <= 0) return {"0", std::string(static_cast<std::size_t>(-point), '0') + digits};
    // When every digit belongs to the whole part, the point is padded with zeros: 1.5e+04 has
    // digits "15" at point 5, giving "15000".
    if (point >= k) return {digits + std::string(static_cast<std::size_t>(point - k), '0'), ""};
    return {digits.substr(0, static_cast<std::size_t>(point)),
            digits.substr(static_cast<std::size_t>(point))};
}

// Rounds to `places` decimals, ties away from zero (the digits are a magnitude).
void roundTo(Decimal& d, int places) {
    auto keep = static_cast<std::size_t>(places);
    if (d.fraction.size() <= keep) return;
    // Only the first dropped digit decides. It comes from the shortest spelling, so 1.005 has
    // fraction "005" and rounds up at 2 places.
    bool up = d.fraction[keep] >= '5';
    d.fraction.resize(keep);
    if (!up) return;
    std::string all = d.whole + d.fraction;
    std::size_t i = all.size();
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) all.insert(all.begin(), '1');
    else ++all[i - 1];
    d.whole = all.substr(0, all.size() - keep);
    d.fraction = all.substr(all.size() - keep);
}

std::string grouped(const std::string& whole) {
    std::string out;
    // The first group takes 1 to 3 digits, so "1234567" becomes "1,234,567".
    std::size_t lead = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
    out.append(whole, 0, lead);
    for (std::size_t i = lead; i < whole.size(); i += 3) {
        out += ',';
        out.append(whole, i, 3);
    }
    return out;
}

}  // namespace

std::string formatNumber(double n, int minFraction, int maxFraction) {
    // A maximum below the minimum is raised to it.
    maxFraction = std::max(maxFraction, minFraction);
    Decimal d = shortestDecimal(n);
    roundTo(d, maxFraction);
    // Trailing zeros are dropped only down to minFraction, and the next line pads back up to it.
    while (static_cast<int>(d.fraction.size()) > minFraction && d.fraction.back() == '0')
        d.fraction.pop_back();
    d.fraction.resize(std::max(d.fraction.size(), static_cast<std::size_t>(minFraction)), '0');
    // signbit rather than n < 0, so negative zero also gets "-".
    std::string out = std::signbit(n) ? "-" : "";
    out += grouped(d.whole);
    if (!d.fraction.empty()) out += "." + d.fraction;
    return out;
}

}  // namespace oxbel::money
