/*
 * Makes string ids from a timestamp and random bytes. base36 writes a number in lowercase base 36,
 * and randomBase36 draws evenly spread base-36 digits. newId joins a zero-padded time prefix to
 * ten random digits. newUuid formats sixteen random bytes as a random UUID with its version and
 * variant bits set.
 */
#include "core/ledger/ids.hpp"

#include <array>

namespace oxbel::ledger {

namespace {

constexpr char kBase36[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// As many digits as a random fraction of a double usually shows in base 36.
constexpr int kRandomDigits = 10;

}  // namespace

std::string base36(std::uint64_t n) {
    std::string out;
    // The do/while writes at least one digit, so zero gives "0" rather than an empty string.
    do {
        out.insert(out.begin(), kBase36[n % 36]);
        n /= 36;
    } while (n != 0);
    return out;
}

std::string randomBase36(int count, ports::RandomSource& random) {
    std::string digits;
    // Bytes below 252 (7 × 36) map evenly onto the 36 digits; the rest are drawn again.
    while (static_cast<int>(digits.size()) < count) {
        std::array<std::uint8_t, 16> bytes{};
        random.fill(bytes);
        for (std::uint8_t b : bytes) {
            // Once count is reached, the rest of the batch is skipped. A batch can also yield
            // fewer than sixteen digits, which is why the outer loop draws again.
            if (b >= 252 || static_cast<int>(digits.size()) == count) continue;
            digits += kBase36[b % 36];
        }
    }
    return digits;
}

std::string newId(std::int64_t nowMs, ports::RandomSource& random) {
    // Negative times clamp to 0. Padding to eleven digits gives every time the same prefix length,
    // and since digits sort before letters, ids then order by creation time as plain strings.
    std::string id = base36(nowMs < 0 ? 0 : static_cast<std::uint64_t>(nowMs));
    if (id.size() < 11) id.insert(0, 11 - id.size(), '0');
    return id + randomBase36(kRandomDigits, random);
}

std::string newUuid(ports::RandomSource& random) {
    std::array<std::uint8_t, 16> b{};
    random.fill(b);
    // Sets the version nibble to 4 and the top two variant bits to 10, the marking of a random
    // UUID.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0xF];
    }
    return out;
}

}  // namespace oxbel::ledger
