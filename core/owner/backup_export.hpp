#pragma once
// The full backup saved for the user: the whole document as "oxbel.json", in one file.
//
// Invariants:
// - Nothing is exported before the ledger has loaded, so a backup never holds an empty ledger
//   in place of the user's.
// - A failure is worded for the toast that reports it: "Export failed: " and the reason.

#include <string>

#include "core/base/result.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/ports/file_saver.hpp"

namespace oxbel::owner {

// The toast text ("Oxbel data · oxbel.json saved to Downloads"), or why the export failed.
Result<std::string> exportBackup(ports::FileSaver& saver, const LedgerOwner& owner);

}  // namespace oxbel::owner
