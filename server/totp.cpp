/*
 * Computes time-based one-time codes and the otpauth URI used to enrol them. `totpCode` derives a
 * code for one time step from the HMAC-SHA1 of the step counter, using dynamic truncation.
 * `matchingTotpStep` accepts a code from the previous, current or next step, and only from a step
 * later than the last one used. The caller must store the step it returns so that the same code
 * cannot be accepted twice. `totpUri` puts the issuer, account and secret into a URI that
 * authenticator apps read.
 */
#include "server/totp.hpp"

#include "server/crypto.hpp"

namespace oxbel::sync {

namespace {

// Letters, digits, `-._~` and `@` pass through, and every other byte becomes `%` plus two
// uppercase hex digits. For example, a space becomes `%20` and `:` becomes `%3A`, so a colon in
// the issuer cannot split the label.
std::string uriEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '@';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace

std::string totpCode(std::string_view secret, std::int64_t step, int digits) {
    // The step becomes an 8-byte big-endian counter: step 1 is seven zero bytes followed by 0x01.
    std::string counter(8, '\0');
    for (int i = 7; i >= 0; --i) {
        counter[i] = static_cast<char>(step & 0xff);
        step >>= 8;
    }
    std::string mac = hmacSha1(secret, counter);
    // The offset comes from the low four bits of the last byte, so it lies between 0 and 15, and
    // the four bytes read from it stay inside the 20-byte SHA-1 result.
    int offset = mac.back() & 0x0f;
    // The top bit of the first byte is masked off, so the value stays within 31 bits.
    std::uint32_t binary = (static_cast<std::uint32_t>(mac[offset] & 0x7f) << 24) |
                           (static_cast<std::uint32_t>(static_cast<unsigned char>(mac[offset + 1])) << 16) |
                           (static_cast<std::uint32_t>(static_cast<unsigned char>(mac[offset + 2])) << 8) |
                           static_cast<std::uint32_t>(static_cast<unsigned char>(mac[offset + 3]));
    std::uint32_t modulus = 1;
    for (int i = 0; i < digits; ++i) modulus *= 10;
    // The value is reduced modulo 10 to the power of `digits` and left-padded with zeros: with 6
    // digits, a remainder of 42 becomes "000042".
    std::string code = std::to_string(binary % modulus);
    return std::string(static_cast<std::size_t>(digits) - code.size(), '0') + code;
}

std::optional<std::int64_t> matchingTotpStep(std::string_view secret, std::string_view code,
                                             std::int64_t nowSeconds, std::int64_t lastUsedStep) {
    if (code.size() != 6) return std::nullopt;
    std::int64_t current = nowSeconds / kTotpStepSeconds;
    // Only a step greater than `lastUsedStep` can match, so a code that was already accepted
    // cannot be used again within the window.
    for (std::int64_t step = current - 1; step <= current + 1; ++step) {
        if (step > lastUsedStep && sameSecret(totpCode(secret, step), code)) return step;
    }
    return std::nullopt;
}

// The secret is inserted as given and only the issuer and account are escaped. The issuer appears
// twice, once as the label prefix and once as a parameter.
std::string totpUri(std::string_view issuer, std::string_view account, std::string_view base32Secret) {
    return "otpauth://totp/" + uriEscape(issuer) + ":" + uriEscape(account) + "?secret=" +
           std::string(base32Secret) + "&issuer=" + uriEscape(issuer) + "&algorithm=SHA1&digits=6&period=30";
}

}  // namespace oxbel::sync
