#pragma once
// The headless full backup and restore: `oxbel backup --out FILE` writes the same file the
// Settings page exports, and `oxbel restore FILE` restores one by the page's own rules.
//
// Invariants:
// - A file that is not a backup (not JSON, cut short, without transactions, from a newer version)
//   is refused with the page's message and changes nothing.
// - The backup file is written beside its name and renamed into place: an existing FILE is
//   replaced whole or left as it was.

#include <iosfwd>
#include <string>

#include "api/ledger_session.hpp"

namespace oxbel::app {

// Exit status 0, or 1 with the reason on `err`.
int runBackup(api::LedgerSession& session, const std::string& file, std::ostream& out, std::ostream& err);
int runRestore(api::LedgerSession& session, const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace oxbel::app
