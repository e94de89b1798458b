#pragma once
// How the loans screen and its calculator write figures: "$" and whole dollars, "$" and cents, a
// number as typed ("6", "6.5"), and sentences as text runs whose figures are bold.

#include <string>

#include "core/json/value.hpp"
#include "core/money/format.hpp"

namespace oxbel::views::loan_texts {

inline std::string dollars(double v) { return money::formatSignedMoney(v, false, money::formatWholeMoney); }
inline std::string cents(double v) { return money::formatSignedMoney(v); }
inline std::string plain(double v) { return json::numberToString(v); }
inline json::Value run(std::string text, bool bold = false) {
    return json::Object{{"text", std::move(text)}, {"bold", bold}};
}

}  // namespace oxbel::views::loan_texts
