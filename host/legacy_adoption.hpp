#pragma once
// Adopting the data of an earlier installation that used the identifier "com.mirel.oxbel".
//
// Invariants:
// - Adoption happens at most once per data directory: it runs only while the data directory has
//   no "oxbel.db" and the legacy folder beside it has one, and the copy brings that file in.
// - The legacy folder is only read, never changed or removed.
// - The legacy tree is copied into a staging folder inside the data directory first, and only a
//   whole copy is moved into place, "oxbel.db" last. A copy that fails leaves the data directory
//   as it was; a move that fails leaves no "oxbel.db". Either way the next start tries again.
// - Moving into place overwrites same-named files in the data directory and keeps the others.

#include <filesystem>
#include <ostream>
#include <string>

#include "core/base/result.hpp"

namespace oxbel::host {

struct AdoptionOutcome {
    enum class Kind { NothingToAdopt, Adopted, Failed };
    Kind kind = Kind::NothingToAdopt;
    std::string error;  // set when Failed
};

// `dataDir` is the resolved data directory, or the error of resolving it.
AdoptionOutcome adoptLegacyData(const Result<std::filesystem::path>& dataDir);

// Writes the outcome's line to `err` (standard error at start-up); nothing when there was nothing
// to adopt.
void reportAdoption(const AdoptionOutcome& outcome, std::ostream& err);

}  // namespace oxbel::host
