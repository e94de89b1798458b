/*
 * Implements the rounding helpers and whole-cent arithmetic. `mathRound` is floor plus a test on
 * the remaining half, and the cent helpers build on it, holding sizes at kCentsLimit. `toFixed`
 * works on the exact binary value. It splits the double into mantissa and exponent, spells the
 * whole part from a 128-bit integer, and draws fraction digits from `BinaryFraction` by repeated
 * multiplication by ten. It then rounds on the first bit left over.
 */
#include "core/money/rounding.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "core/json/value.hpp"

namespace oxbel::money {

double mathRound(double x) {
    if (!std::isfinite(x)) return x;
    double r = std::floor(x);
    // Halves go upward: 2.5 gives 3 and -2.5 gives -2.
    if (x - r >= 0.5) r += 1;
    // A zero result keeps x's sign, so -0.4 gives -0.
    return r == 0 ? std::copysign(0.0, x) : r;
}

double roundCents(double v) { return mathRound(v * 100) / 100; }

bool isWholeCents(double v) {
    double t = v * 100;
    // 0.1 + 0.2 is 0.30000000000000004. Times 100 that is within the tolerance of 30, so it counts
    // as whole cents.
    return std::isfinite(t) && std::fabs(t - mathRound(t)) < 0.000001;
}

std::int64_t toCents(double amount) {
    double cents = mathRound(std::fabs(amount) * 100);
    // Infinity and NaN give 0 cents.
    if (!std::isfinite(cents)) return 0;
    // The limit is tested before the cast, because converting a double beyond the int64 range is
    // undefined.
    return cents >= static_cast<double>(kCentsLimit) ? kCentsLimit
                                                       : static_cast<std::int64_t>(cents);
}

std::int64_t signedCents(double amount) {
    const std::int64_t cents = toCents(amount);
    return amount < 0 ? -cents : cents;
}

std::int64_t addCents(std::int64_t a, std::int64_t b) {
    return std::clamp(a + b, -kCentsLimit, kCentsLimit);  // |a|, |b| ≤ 2^60: no overflow
}

double centsToDollars(std::int64_t cents) { return static_cast<double>(cents) / 100; }

namespace {

// The fraction bits of a double as a big binary fraction, read one decimal digit at a time.
class BinaryFraction {
public:
    // value = bits / 2^width, width ≤ 1074.
    BinaryFraction(std::uint64_t bits, int width)
        : width_(width), limbs_(static_cast<std::size_t>(width / 32 + 2), 0) {
        // Limbs are 32-bit words, lowest first. The width / 32 + 2 limbs leave at least 32 bits
        // above `width` for the digit that multiplying by ten carries there.
        limbs_[0] = static_cast<std::uint32_t>(bits);
        limbs_[1] = static_cast<std::uint32_t>(bits >> 32);
    }

    // Multiplies by 10 and takes off the whole part, the next decimal digit (bits width..width+3).
    int nextDigit() {
        // Multiplies every limb by 10 from the lowest up, carrying the high half into the next
        // limb.
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            std::uint64_t v = std::uint64_t{limb} * 10 + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        int digit = 0;
        // The value is below 1, so times ten it is below 10. Its whole part fits in the four bits
        // above the fraction, and they are cleared as they are read.
        for (int bit = width_ + 3; bit >= width_; --bit) digit = digit * 2 + takeBit(bit);
        return digit;
    }

    // True when what is left is at least one half.
    bool atLeastHalf() const { return width_ > 0 && readBit(width_ - 1); }

private:
    bool readBit(int bit) const { return (limbs_[static_cast<std::size_t>(bit / 32)] >> (bit % 32)) & 1u; }
    int takeBit(int bit) {
        bool set = readBit(bit);
        limbs_[static_cast<std::size_t>(bit / 32)] &= ~(1u << (bit % 32));
        return set ? 1 : 0;
    }

    int width_;
    std::vector<std::uint32_t> limbs_;
};

}  // namespace

std::string toFixed(double x, int digits) {
    digits = std::clamp(digits, 0, 100);
    if (std::isnan(x)) return "NaN";
    // From 1e21 up the size is spelled by json::numberToString instead of as fixed digits.
    if (std::fabs(x) >= 1e21) return json::numberToString(x);
    std::string sign = x < 0 ? "-" : "";
    double a = std::fabs(x);

    // The exponent sits in bits 52 to 62 above 52 stored mantissa bits. Normal values get the
    // implicit leading 1.
    std::uint64_t raw = std::bit_cast<std::uint64_t>(a);
    int exponent = static_cast<int>((raw >> 52) & 0x7FF);
    std::uint64_t mantissa = raw & ((std::uint64_t{1} << 52) - 1);
    if (exponent != 0) mantissa |= std::uint64_t{1} << 52;
    // 1.0 has exponent 1023 and mantissa 2^52, so shift is -52 and the value is 2^52 × 2^-52.
    int shift = (exponent == 0 ? 1 : exponent) - 1075;  // a = mantissa × 2^shift

    unsigned __int128 whole = 0;
    std::uint64_t fractionBits = 0;
    int fractionWidth = 0;
    if (shift >= 0) {
        // Below 1e21 the value is below 2^70, so the shifted mantissa fits in 128 bits.
        whole = static_cast<unsigned __int128>(mantissa) << shift;  // a < 2^70
    } else if (-shift < 64) {
        // The mantissa is split into a whole part and the shift's low bits as the fraction.
        whole = mantissa >> -shift;
        fractionBits = mantissa & ((std::uint64_t{1} << -shift) - 1);
        fractionWidth = -shift;
    } else {
        // From a shift of -64 down the 53-bit mantissa has no whole part: every bit is fraction,
        // up to 1074 bits wide.
        fractionBits = mantissa;
        fractionWidth = -shift;
    }

    std::string wholeText;
    // The do-while writes "0" for a zero whole part.
    do {
        wholeText.insert(wholeText.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
        whole /= 10;
    } while (whole != 0);

    BinaryFraction fraction(fractionBits, fractionWidth);
    std::string fractionText;
    for (int i = 0; i < digits; ++i) fractionText += static_cast<char>('0' + fraction.nextDigit());

    std::string text = wholeText + fractionText;
    // Rounds on the exact remainder. 0.125 at 2 digits leaves exactly one half and gives "0.13".
    // 1.005 is stored below 1.005, so its remainder is under a half and it gives "1.00".
    if (fraction.atLeastHalf()) {
        std::size_t i = text.size();
        while (i > 0 && text[i - 1] == '9') text[--i] = '0';
        if (i == 0) text.insert(text.begin(), '1');
        else ++text[i - 1];
    }
    // The whole length is measured after rounding, so any added digit goes to the whole part:
    // "1000" splits as "10.00".
    std::size_t wholeLength = text.size() - fractionText.size();
    if (digits == 0) return sign + text;
    return sign + text.substr(0, wholeLength) + "." + text.substr(wholeLength);
}

}  // namespace oxbel::money
