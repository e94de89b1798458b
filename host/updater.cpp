/*
 * Checks an update feed and installs a signed download over the running executable. `check`
 * fetches the manifest through the shared HTTP client, turns a not-newer answer into no offer and
 * refuses an offer from another origin. `install` repeats the origin test, downloads under a size
 * cap, verifies the signature and only then writes the file into the staging folder and makes it
 * executable. It then hands the file to `replaceExecutable`, which copies it to a part file,
 * flushes it to disk and renames it over the target, removing the part file when a step fails.
 */
#include "host/updater.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "core/text/url.hpp"
#include "host/files.hpp"

namespace oxbel::host {
namespace {

namespace fs = std::filesystem;

// Sends a GET with no headers and an empty body. Any status but 200 fails, and so does a body
// longer than `limit` bytes, measured once the whole reply is in. `what` names the download in
// each failure message.
Result<std::string> fetch(ports::HttpClient& http, const std::string& url, std::size_t limit, const char* what) {
    const auto reply = http.send({"GET", url, {}, ""});
    if (!reply.ok()) return Result<std::string>::failure(reply.error());
    if (reply->status != 200) {
        return Result<std::string>::failure(std::string("The ") + what + " could not be downloaded (HTTP " +
                                            std::to_string(reply->status) + ").");
    }
    if (reply->body.size() > limit) return Result<std::string>::failure(std::string("The ") + what + " is too large.");
    return reply->body;
}

// Opens the file read-only just to fsync it, so the copied bytes are on disk before the rename
// makes them visible at the executable's path.
Status syncFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure(describeFailure("cannot open", file, std::error_code(errno, std::generic_category())));
    const bool synced = ::fsync(fd) == 0;
    // errno is saved before `close`, which may change it, so a failure reports fsync's own reason.
    const int error = errno;
    ::close(fd);
    if (!synced) return failure(describeFailure("cannot flush", file, std::error_code(error, std::generic_category())));
    return success();
}

}  // namespace

// `http` is held by reference and must outlive the updater.
Updater::Updater(ports::HttpClient& http, UpdaterSettings settings) : http_(http), settings_(std::move(settings)) {}

bool Updater::configured() const { return !settings_.manifestUrl.empty(); }

Result<std::optional<updates::UpdateOffer>> Updater::check(const std::string& runningVersion) {
    using Answer = Result<std::optional<updates::UpdateOffer>>;
    // Without a feed, the answer is "no update" rather than a failure, so callers can check
    // unconditionally.
    if (!configured()) return Answer(std::nullopt);
    const auto manifest = fetch(http_, settings_.manifestUrl, updates::kManifestLimit, "update manifest");
    if (!manifest.ok()) return Answer::failure(manifest.error());
    auto offer = updates::readManifest(manifest.value(), runningVersion);
    if (!offer.ok()) {
        // A manifest that offers nothing newer than `runningVersion` is the normal no-update case,
        // not an error.
        if (offer.error() == updates::kNotNewer) return Answer(std::nullopt);
        return Answer::failure(offer.error());
    }
    // Whatever `text::originOf` yields for the offered file must equal what it yields for the
    // manifest's URL, so a manifest cannot point the download at another host.
    if (text::originOf(offer->url) != text::originOf(settings_.manifestUrl)) {
        return Answer::failure("The update is offered from another address than the update feed.");
    }
    return Answer(std::optional<updates::UpdateOffer>(std::move(offer).value()));
}

Result<Installed> Updater::install(const updates::UpdateOffer& offer) {
    using Answer = Result<Installed>;
    if (!configured()) return Answer::failure("No update feed is configured.");
    if (settings_.publicKey.empty()) return Answer::failure("This build has no key to check updates with.");
    // The origin is compared again because `install` accepts any offer, not only one returned by
    // `check`.
    if (text::originOf(offer.url) != text::originOf(settings_.manifestUrl)) {
        return Answer::failure("The update is offered from another address than the update feed.");
    }
    // The cap is kArtifactLimit, 256 << 20 = 268,435,456 bytes.
    const auto artifact = fetch(http_, offer.url, kArtifactLimit, "update");
    if (!artifact.ok()) return Answer::failure(artifact.error());
    // Nothing touches the disk until the signature has verified against the built-in key.
    if (const Status verified = updates::verifySignature(settings_.publicKey, offer.signature, artifact.value());
        !verified.ok()) {
        return Answer::failure(verified.error());
    }
    if (const Status folder = ensureFolder(settings_.stagingFolder); !folder.ok()) return Answer::failure(folder.error());
    // The staged name carries the offered version, e.g. version 2.1.0 gives "oxbel-2.1.0" inside
    // the staging folder.
    const fs::path staged = settings_.stagingFolder / ("oxbel-" + offer.version);
    if (const Status written = writeFileReplacing(staged, artifact.value()); !written.ok()) {
        return Answer::failure(written.error());
    }
    std::error_code ec;
    // Mode 0755: the owner may read, write and run the file, group and others may read and run it.
    fs::permissions(staged, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec, ec);
    if (ec) return Answer::failure(describeFailure("cannot make executable", staged, ec));
    // A target the user may not write is still a success here, with `replaced` false and the
    // staged path reported.
    return replaceExecutable(staged, settings_.executable);
}

// Starts from "not replaced, file is at `staged`". An empty executable path, or an executable or
// folder this process may not write (access W_OK), returns that outcome as a success. Otherwise
// the staged file is copied to `partPath(executable)`, given the staged permissions, flushed and
// renamed over the executable.
Result<Installed> replaceExecutable(const fs::path& staged, const fs::path& executable) {
    using Answer = Result<Installed>;
    Installed outcome{false, staged};
    if (executable.empty() || ::access(executable.parent_path().c_str(), W_OK) != 0 ||
        ::access(executable.c_str(), W_OK) != 0) {
        return outcome;
    }
    const fs::path part = partPath(executable);
    std::error_code ec;
    fs::copy_file(staged, part, fs::copy_options::overwrite_existing, ec);
    // The permissions are copied only when the copy worked; both steps share `ec`, so one test
    // covers either failure.
    if (!ec) fs::permissions(part, fs::status(staged).permissions(), ec);
    if (ec) {
        fs::remove(part, ec);
        return Answer::failure(describeFailure("cannot write", part, ec));
    }
    if (const Status synced = syncFile(part); !synced.ok()) {
        fs::remove(part, ec);
        return Answer::failure(synced.error());
    }
    fs::rename(part, executable, ec);
    if (ec) {
        // A separate error code keeps the rename's error in `ec` for the message.
        std::error_code ignored;
        fs::remove(part, ignored);
        return Answer::failure(describeFailure("cannot replace", executable, ec));
    }
    // Set only after the rename has succeeded.
    outcome.replaced = true;
    return outcome;
}

}  // namespace oxbel::host
