#pragma once
// The updater: fetches the update feed's manifest, downloads an offered version, and installs it
// only once its signature verifies under the built-in key.
//
// Invariants:
// - It fails closed: the manifest must parse whole and offer a strictly newer version, and the
//   download's signature must verify, before anything is written. Nothing is ever written outside
//   "<data dir>/updates", except the final replacement of the executable itself.
// - The manifest and the download come from the feed's own origin only (the HTTP client's policy),
//   each under a size cap.
// - Installing replaces the executable in one rename, so the file at its path is always a whole
//   executable, the old or the new. When the user may not write there (an install for all users),
//   nothing is replaced and the caller is told where the verified file is.

#include <filesystem>
#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "core/ports/http_client.hpp"
#include "core/updates/signed_update.hpp"

namespace oxbel::host {

inline constexpr std::size_t kArtifactLimit = 256u << 20;

struct UpdaterSettings {
    std::string manifestUrl;  // empty: no feed configured, nothing is ever checked
    std::string publicKey;    // base64 of the minisign public key file; empty refuses every update
    std::filesystem::path stagingFolder;
    std::filesystem::path executable;
};

struct Installed {
    bool replaced = false;               // the executable was replaced; a restart runs the new one
    std::filesystem::path verifiedFile;  // where the verified download is
};

class Updater {
public:
    Updater(ports::HttpClient& http, UpdaterSettings settings);

    bool configured() const;
    // The newer version on offer, none when there is none; a failure says what went wrong.
    Result<std::optional<updates::UpdateOffer>> check(const std::string& runningVersion);
    // Downloads and verifies `offer`, then stages and installs it.
    Result<Installed> install(const updates::UpdateOffer& offer);

private:
    ports::HttpClient& http_;
    UpdaterSettings settings_;
};

// The staged file replaces `executable` in one rename when its folder is writable; otherwise it
// stays where it is.
Result<Installed> replaceExecutable(const std::filesystem::path& staged, const std::filesystem::path& executable);

}  // namespace oxbel::host
