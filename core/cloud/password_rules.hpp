#pragma once
// The rules every new password must meet, with the labels the password pair lists them under.
//
// Invariants:
// - The rules are listed in one fixed order; a password is acceptable when every rule holds and
//   the confirmation equals it.
// - Characters are counted and classed as Unicode code points (categories Lu, Ll, Nd), so a
//   password in any script is judged the same way on every device.

#include <string>
#include <string_view>
#include <vector>

namespace oxbel::cloud {

struct PasswordRule {
    std::string id;     // "length", "upper", "lower", "number", "symbol", "match"
    std::string label;
    bool met = false;
};

// The five rules, then the line about the confirmation.
std::vector<PasswordRule> checkPasswordPair(std::string_view password, std::string_view confirmation);

bool passwordPairPasses(std::string_view password, std::string_view confirmation);

}  // namespace oxbel::cloud
