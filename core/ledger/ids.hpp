#pragma once
// Record ids.
//
// Invariants:
// - A new id is the creation time in milliseconds in base 36, left-padded with "0" to 11
//   characters, then random base-36 digits; ids made on one device therefore sort by creation
//   time in their first 11 characters.
// - A record that arrives without an id gets a random version-4 UUID (lower-case, 8-4-4-4-12).
// - Time and randomness are inputs; the core never reads a clock or a generator of its own.

#include <cstdint>
#include <string>

#include "core/ports/random_source.hpp"

namespace oxbel::ledger {

// `nowMs` is milliseconds since 1970; a negative time counts as 0.
std::string newId(std::int64_t nowMs, ports::RandomSource& random);

std::string newUuid(ports::RandomSource& random);

// `n` in base 36 (0-9, a-z), without padding.
std::string base36(std::uint64_t n);

// `count` random base-36 digits (0-9, a-z), each equally likely.
std::string randomBase36(int count, ports::RandomSource& random);

}  // namespace oxbel::ledger
