/*
 * Turns numbers and JSON values into the text shown on screen. The money and count formatters
 * share `formatFigure`: a value that is not finite gives the no-value text, a size from 10^9 goes
 * to `formatCompact`, and anything else goes to `formatNumber` with fixed decimals. The
 * json::Value overloads read a number with `lenientNumber` first. `formatSignedMoney` wraps any of
 * these formatters with a sign and "$". `formatPercentOf` gives a rounded whole percentage held
 * within bounds.
 */
#include "core/money/format.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "core/money/number_format.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::money {

namespace {

constexpr double kCompactThreshold = 1e9;
constexpr double kPercentBound = 9999;
// Ordered from largest to smallest, so the first limit the size reaches picks the suffix.
constexpr std::array<std::pair<double, const char*>, 4> kCompactSteps{
    {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}}};

// The shared shape of the money and count formatters: no-value, compact, else `plain`.
template <typename Plain>
std::string formatFigure(double v, Plain plain) {
    if (!std::isfinite(v)) return std::string(kNoValue);
    if (std::fabs(v) >= kCompactThreshold) return formatCompact(v);
    return plain(v);
}

std::string orNoValue(const json::Value& v, std::string (*format)(double)) {
    std::optional<double> n = json::lenientNumber(v);
    return n ? format(*n) : std::string(kNoValue);
}

}  // namespace

bool isRecordableAmount(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxAmount; }

std::string formatMoney(double v) {
    return formatFigure(v, [](double n) { return formatNumber(n, 2, 2); });
}
std::string formatMoney(const json::Value& v) { return orNoValue(v, formatMoney); }

std::string formatWholeMoney(double v) {
    return formatFigure(v, [](double n) { return formatNumber(n, 0, 0); });
}
std::string formatWholeMoney(const json::Value& v) { return orNoValue(v, formatWholeMoney); }

std::string formatCount(double v) {
    // Counts are rounded with mathRound first (-2.5 becomes -2), so formatNumber only groups the
    // digits.
    return formatFigure(v, [](double n) { return formatNumber(mathRound(n), 0, 0); });
}
std::string formatCount(const json::Value& v) { return orNoValue(v, formatCount); }

std::string formatCompact(double n) {
    for (const auto& [limit, suffix] : kCompactSteps) {
        // Steps the size has not reached are skipped.
        if (std::fabs(n) < limit) continue;
        double q = n / limit;
        // A quotient of 1000 or more leaves the loop for the bound text. 1e15 / 1e12 is 1000,
        // which reads ">999T".
        if (std::fabs(q) >= 1000) break;
        // 1.5e9 gives "1.5B". 2e9 gives "2.0", which is trimmed to "2B".
        std::string text = toFixed(q, 1);
        if (text.ends_with(".0")) text.resize(text.size() - 2);
        return text + suffix;
    }
    return n < 0 ? "<-999T" : ">999T";
}

std::string formatSignedMoney(double v, bool plus, MoneyFormat format) {
    // A value that is not finite goes straight to `format`, so that formatter chooses its own
    // text; formatMoney gives the no-value text.
    if (!std::isfinite(v)) return format(v);
    // The size is rounded away from zero at half a cent, so the sign is too: -0.005 reads -$0.01,
    // never $0.01.
    std::string sign = v < 0 && toCents(v) > 0 ? "-" : plus ? "+" : "";
    // The formatter only ever sees the size, so the sign shown comes from here alone.
    return sign + "$" + format(std::fabs(v));
}

std::string formatSignedMoney(const json::Value& v, bool plus, MoneyFormat format) {
    std::optional<double> n = json::lenientNumber(v);
    // A value that does not read is passed on as NaN, so it gets the same no-value text as a
    // number that is not finite.
    return n ? formatSignedMoney(*n, plus, format) : format(NAN);
}

std::optional<std::string> formatPercentOf(double part, double whole) {
    if (!std::isfinite(part) || !std::isfinite(whole) || whole == 0) return std::nullopt;
    double p = part / whole * 100;
    // The quotient itself can overflow, as in 1e308 / 1e-10, and then there is no percentage.
    if (!std::isfinite(p)) return std::nullopt;
    if (std::fabs(p) > kPercentBound) return p < 0 ? "<-9999%" : ">9999%";
    // 1 of 3 is 33.33..., which rounds to "33%".
    return json::numberToString(mathRound(p)) + "%";
}

}  // namespace oxbel::money
