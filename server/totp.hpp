#pragma once
// Time-based one-time passwords (RFC 6238 over RFC 4226's HOTP) for authenticator apps.
//
// Invariants:
// - HMAC-SHA-1, 30-second steps from the Unix epoch; `now` is passed in, never read here.
// - A code is accepted for the current step and one step either side (clock drift), and a step
//   once used is never accepted again: the caller keeps the last used step.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oxbel::sync {

inline constexpr std::int64_t kTotpStepSeconds = 30;

// The code for a time step, `digits` long with leading zeros.
std::string totpCode(std::string_view secret, std::int64_t step, int digits = 6);

// The step a 6-digit `code` matches at `nowSeconds`, if any step later than `lastUsedStep` does.
std::optional<std::int64_t> matchingTotpStep(std::string_view secret, std::string_view code,
                                             std::int64_t nowSeconds, std::int64_t lastUsedStep);

// The text authenticator apps read from a QR code.
std::string totpUri(std::string_view issuer, std::string_view account, std::string_view base32Secret);

}  // namespace oxbel::sync
