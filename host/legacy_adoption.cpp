#include "host/legacy_adoption.hpp"

#include <system_error>

#include "host/data_dir.hpp"
#include "host/files.hpp"

namespace oxbel::host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDatabaseName = "oxbel.db";

// Copies the tree under `from` into `to`, files over files; the first failure is the answer.
Status copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return failure(describeFailure("cannot create", to, ec));
    for (fs::directory_iterator it(from, ec), end;; it.increment(ec)) {
        if (ec) return failure(describeFailure("cannot list", from, ec));
        if (it == end) break;
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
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

}  // namespace

AdoptionOutcome adoptLegacyData(const Result<fs::path>& dataDir) {
    using Kind = AdoptionOutcome::Kind;
    if (!dataDir) return {Kind::Failed, dataDir.error()};
    std::error_code ec;
    if (fs::exists(*dataDir / kDatabaseName, ec)) return {};
    const fs::path parent = dataDir->parent_path();
    if (parent.empty() || parent == *dataDir) return {};
    const fs::path legacy = parent / kLegacyIdentifier;
    if (!fs::exists(legacy / kDatabaseName, ec)) return {};
    if (Status copied = copyTree(legacy, *dataDir); !copied) return {Kind::Failed, copied.error()};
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
