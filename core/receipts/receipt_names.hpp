#pragma once
// Receipt names and references. A transaction's `receipt` holds "receipt:" and a name; the image
// is the file of that name in the device's receipts folder and, sealed, the object
// "<user id>/<name>" in the cloud.
//
// Invariants:
// - A name is valid when it is made only of ASCII letters, digits, "_", "." and "-", ends in
//   ".jpg" and holds no "..". Everything that turns a name into a path or an object path checks
//   it first: a reference read from a synced record is outside input.
// - A new name is "<transaction id>-<time>-<random>.jpg": the id keeps only letters, digits, "_"
//   and "-"; the time is milliseconds in base 36; the random part is 8 hexadecimal digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ports/random_source.hpp"

namespace oxbel::receipts {

inline constexpr std::string_view kReferencePrefix = "receipt:";

bool isValidName(std::string_view name);

// The valid name a reference holds; none for null, a legacy data URL or anything invalid.
std::optional<std::string> nameOfReference(std::string_view reference);
std::string referenceOf(std::string_view name);
// A legacy image kept whole in the `receipt` field.
bool isInlineImage(std::string_view value);

std::string newName(std::string_view transactionId, std::int64_t nowMs, ports::RandomSource& random);

// The transaction a name was made for: everything before its last two "-" parts; none when the
// name has fewer than three parts.
std::optional<std::string> owningTransaction(std::string_view name);

// "<user id>/<name>": the object's path in the bucket and the associated data of its seal.
std::string cloudPath(std::string_view userId, std::string_view name);

}  // namespace oxbel::receipts
