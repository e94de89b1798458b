/*
 * Brings an earlier installation's data into the data directory when that directory has none.
 * adoptLegacyData decides whether to act and calls copyThenMove. copyThenMove clears a staging
 * folder, copies the legacy tree into it with copyTree, moves the files out with moveTree, and
 * removes the staging folder whatever happened. reportAdoption turns the outcome into one line on
 * the given stream.
 */
#include "host/legacy_adoption.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include "host/data_dir.hpp"
#include "host/files.hpp"

namespace oxbel::host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDatabaseName = "oxbel.db";
// Inside the data directory, so moving out of it is a rename on the same file system.
constexpr const char* kStagingName = ".adopting";

// Copies the tree under `from` into `to`, files over files; the first failure is the answer.
Status copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return failure(describeFailure("cannot create", to, ec));
    // increment(ec) sets ec instead of throwing. The error test therefore opens each pass, and it
    // also catches a failed construction.
    for (fs::directory_iterator it(from, ec), end;; it.increment(ec)) {
        if (ec) return failure(describeFailure("cannot list", from, ec));
        if (it == end) break;
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        // symlink_status does not follow links, so a link to a folder is not descended into; it is
        // handed to copy_file instead.
        const fs::file_status status = it->symlink_status(ec);
        if (ec) return failure(describeFailure("cannot read", source, ec));
        if (fs::is_directory(status)) {
            if (Status copied = copyTree(source, target); !copied) return copied;
            continue;
        }
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
        if (ec) return failure(describeFailure("cannot copy", source, ec));
    }
    return success();
}

// Moves every file under `from` to the same place under `to`, over same-named files; the files
// directly in `from` named `last` go after all the others.
Status moveTree(const fs::path& from, const fs::path& to, const fs::path& last) {
    std::error_code ec;
    std::vector<fs::path> files;
    // All paths are gathered before any rename, so the walk is not disturbed by files leaving the
    // folder. Folders are not listed, so empty ones are not recreated.
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec)) files.push_back(fs::relative(it->path(), from, ec));
    if (ec) return failure(describeFailure("cannot list", from, ec));
    // The paths are relative, so only "oxbel.db" directly in the staging folder matches last and
    // moves to the end; the rest keep their order.
    std::stable_partition(files.begin(), files.end(), [&](const fs::path& f) { return f != last; });
    for (const fs::path& file : files) {
        fs::create_directories((to / file).parent_path(), ec);
        if (!ec) fs::rename(from / file, to / file, ec);
        if (ec) return failure(describeFailure("cannot move", to / file, ec));
    }
    return success();
}

Status copyThenMove(const fs::path& legacy, const fs::path& dataDir) {
    const fs::path staging = dataDir / kStagingName;
    std::error_code ec;
    fs::remove_all(staging, ec);  // what a stopped earlier attempt left
    Status done = copyTree(legacy, staging);
    if (done) done = moveTree(staging, dataDir, kDatabaseName);
    fs::remove_all(staging, ec);
    return done;
}

}  // namespace

AdoptionOutcome adoptLegacyData(const Result<fs::path>& dataDir) {
    using Kind = AdoptionOutcome::Kind;
    if (!dataDir) return {Kind::Failed, dataDir.error()};
    std::error_code ec;
    // An existing database means adoption already happened or the directory is already in use.
    if (fs::exists(*dataDir / kDatabaseName, ec)) return {};
    const fs::path parent = dataDir->parent_path();
    // A root data directory is its own parent and has no sibling to adopt from.
    if (parent.empty() || parent == *dataDir) return {};
    const fs::path legacy = parent / kLegacyIdentifier;
    if (!fs::exists(legacy / kDatabaseName, ec)) return {};
    if (Status adopted = copyThenMove(legacy, *dataDir); !adopted) return {Kind::Failed, adopted.error()};
    return {Kind::Adopted, {}};
}

void reportAdoption(const AdoptionOutcome& outcome, std::ostream& err) {
    switch (outcome.kind) {
        case AdoptionOutcome::Kind::NothingToAdopt:
            return;
        case AdoptionOutcome::Kind::Adopted:
            err << "oxbel: adopted data from " << kLegacyIdentifier << '\n';
            return;
        case AdoptionOutcome::Kind::Failed:
            err << "oxbel: could not adopt " << kLegacyIdentifier << ": " << outcome.error << '\n';
            return;
    }
}

}  // namespace oxbel::host
