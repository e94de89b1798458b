/*
 * Reads the update feed's manifest into an offer for this platform, and checks a downloaded
 * artifact against its minisign signature with libsodium. readManifest parses the JSON, picks this
 * platform's entry under "platforms", then checks the version's form and that it is newer through
 * compareVersions. verifySignature turns the configured key into raw bytes and splits the decoded
 * .minisig into its four lines. It then checks the key id, the file signature for its algorithm,
 * and the global signature, returning at the first failure with a message.
 */
#include "core/updates/signed_update.hpp"

#include <sodium.h>

#include <vector>

#include "core/json/value.hpp"
#include "core/text/base64.hpp"
#include "core/updates/versions.hpp"

namespace oxbel::updates {
namespace {

// The third line of a signature file must begin with this; the text after it is the trusted
// comment that the global signature covers.
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// Two algorithm bytes, then an eight-byte key id, then the key or signature itself; the offsets 2
// and 10 used below rest on this layout.
constexpr std::size_t kKeyBytes = 2 + 8 + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureBytes = 2 + 8 + crypto_sign_BYTES;

// Splits at newlines and drops one trailing carriage return per line; a final newline yields no
// empty last line, but blank lines inside the text are kept, so line indexes stay positional.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The 42 bytes of a public key, from the key file's base64 or the bare key line.
Result<std::string> publicKeyBytes(std::string_view setting) {
    const auto decoded = text::decodeBase64(setting);
    if (!decoded.ok()) return Result<std::string>::failure("The update key is not valid base64.");
    // A decoded value of exactly kKeyBytes is the bare key line; anything else is read as the key
    // file, whose second line is the key's own base64.
    if (decoded->size() == kKeyBytes) return decoded.value();
    const auto lines = linesOf(decoded.value());
    if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:")) {
        return Result<std::string>::failure("The update key is not a minisign public key.");
    }
    auto key = text::decodeBase64(lines[1]);
    if (!key.ok() || key->size() != kKeyBytes) {
        return Result<std::string>::failure("The update key is not a minisign public key.");
    }
    return key;
}

std::string stringMember(const json::Value& object, std::string_view name) {
    const json::Value* v = object.find(name);
    return v && v->isString() ? std::string(v->asString()) : std::string();
}

}  // namespace

Result<UpdateOffer> readManifest(std::string_view manifest, std::string_view runningVersion) {
    using Failure = Result<UpdateOffer>;
    if (manifest.size() > kManifestLimit) return Failure::failure("The update manifest is too large.");
    const auto parsed = json::parse(manifest);
    if (!parsed || !parsed.value->isObject()) return Failure::failure("The update manifest is not valid JSON.");
    const json::Value& root = *parsed.value;
    UpdateOffer offer;
    offer.version = stringMember(root, "version");
    offer.notes = stringMember(root, "notes");
    offer.pubDate = stringMember(root, "pub_date");
    const json::Value& platform = root["platforms"][kPlatform];
    offer.url = stringMember(platform, "url");
    offer.signature = stringMember(platform, "signature");
    // Notes and pub_date may be empty; only version, url and signature are required.
    if (offer.version.empty() || offer.url.empty() || offer.signature.empty()) {
        return Failure::failure("The update manifest has no version, address or signature for this platform.");
    }
    // Only digits and dots, with no leading or trailing dot: "1.2.3" passes, while "v1.2" and
    // "1.2." fail. The emptiness test above keeps front() and back() valid.
    const bool versionReadable = offer.version.find_first_not_of("0123456789.") == std::string::npos &&
                                 offer.version.front() != '.' && offer.version.back() != '.';
    if (!versionReadable) return Failure::failure("The update manifest's version is not a version number.");
    // An equal or older version returns kNotNewer's text, which the caller tells apart from a real
    // failure.
    if (compareVersions(offer.version, runningVersion) <= 0) return Failure::failure(std::string(kNotNewer));
    return offer;
}

Status verifySignature(std::string_view publicKey, std::string_view signature, std::string_view artifact) {
    if (sodium_init() < 0) return failure("The signature checker could not start.");
    const auto key = publicKeyBytes(publicKey);
    if (!key.ok()) return failure(key.error());
    const auto file = text::decodeBase64(signature);
    if (!file.ok()) return failure("The update's signature is not valid base64.");
    const auto lines = linesOf(file.value());
    if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(kTrustedPrefix)) {
        return failure("The update's signature is not a minisign signature.");
    }
    const auto sig = text::decodeBase64(lines[1]);
    const auto global = text::decodeBase64(lines[3]);
    if (!sig.ok() || sig->size() != kSignatureBytes || !global.ok() || global->size() != crypto_sign_BYTES) {
        return failure("The update's signature is not a minisign signature.");
    }
    // The first two bytes name the algorithm and bytes 2 to 9 hold the key id, which is compared
    // before any signature work.
    const std::string_view algorithm = std::string_view(sig.value()).substr(0, 2);
    if (std::string_view(sig.value()).substr(2, 8) != std::string_view(key.value()).substr(2, 8)) {
        return failure("The update was signed with another key.");
    }
    const unsigned char* pk = bytes(key.value()) + 10;
    const unsigned char* signatureBytes = bytes(sig.value()) + 10;
    int verified = -1;
    if (algorithm == "Ed") {
        verified = crypto_sign_verify_detached(signatureBytes, bytes(artifact), artifact.size(), pk);
    } else if (algorithm == "ED") {
        unsigned char digest[crypto_generichash_BYTES_MAX];
        // The prehashed form signs the 64-byte BLAKE2b digest of the file instead of the file
        // itself.
        crypto_generichash(digest, sizeof digest, bytes(artifact), artifact.size(), nullptr, 0);
        verified = crypto_sign_verify_detached(signatureBytes, digest, sizeof digest, pk);
    } else {
        return failure("The update's signature uses an unknown algorithm.");
    }
    if (verified != 0) return failure("The update's signature does not match the download.");
    // The global signature covers the 64 raw signature bytes followed by the trusted comment's
    // text, so the comment can be neither altered nor moved onto another signature.
    std::string signedComment(reinterpret_cast<const char*>(signatureBytes), crypto_sign_BYTES);
    signedComment += lines[2].substr(kTrustedPrefix.size());
    if (crypto_sign_verify_detached(bytes(global.value()), bytes(signedComment), signedComment.size(), pk) != 0) {
        return failure("The update's trusted comment is not signed.");
    }
    return success();
}

}  // namespace oxbel::updates
