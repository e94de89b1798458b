#pragma once
// The update feed's manifest and the signature every update must carry.
//
// Invariants:
// - An offer is only ever a newer version for this platform, from a manifest that parsed whole.
// - An artifact is accepted only when its minisign signature verifies under the built-in public
//   key: the key ids match, the signature is "Ed" over the file or "ED" over its BLAKE2b-512 hash,
//   and the global signature over the signature and its trusted comment verifies too. Anything
//   else is refused with a reason, and the caller writes nothing.

#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::updates {

inline constexpr std::string_view kPlatform = "linux-x86_64";
inline constexpr std::size_t kManifestLimit = 64 * 1024;

struct UpdateOffer {
    std::string version;
    std::string notes;
    std::string pubDate;
    std::string url;        // the artifact's address
    std::string signature;  // base64 of the whole .minisig text
};

// The offer in `manifest` when it is newer than `runningVersion`; a failure says why not (also
// "no newer version", which the caller treats as nothing to offer).
Result<UpdateOffer> readManifest(std::string_view manifest, std::string_view runningVersion);

inline constexpr std::string_view kNotNewer = "No newer version is offered.";

// `publicKey`: base64 of the two-line minisign public key file (or the key line itself).
// `signature`: base64 of the four-line .minisig file.
Status verifySignature(std::string_view publicKey, std::string_view signature, std::string_view artifact);

}  // namespace oxbel::updates
