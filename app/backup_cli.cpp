/*
 * Runs the command-line backup and restore against a session. Backup writes the owner's exported
 * JSON through a replacing write and reports the transaction count. Restore reads the file and
 * builds the restored ledger from the current state. It then applies that ledger through the
 * session and prints how many transactions it added.
 */
#include "app/backup_cli.hpp"

#include <ostream>

#include "core/owner/restore.hpp"
#include "host/files.hpp"

namespace oxbel::app {

namespace {

std::size_t transactionCount(const api::LedgerSession& session) {
    return ledger::items(session.owner.state()->transactions).size();
}

}  // namespace

int runBackup(api::LedgerSession& session, const std::string& file, std::ostream& out, std::ostream& err) {
    if (Status written = host::writeFileReplacing(file, session.owner.exportJSON()); !written) {
        err << "oxbel: could not write " << file << ": " << written.error() << '\n';
        return 1;
    }
    out << "wrote " << file << " (" << transactionCount(session) << " transactions)\n";
    return 0;
}

int runRestore(api::LedgerSession& session, const std::string& file, std::ostream& out, std::ostream& err) {
    Result<std::string> text = host::readFile(file);
    if (!text) {
        err << "oxbel: " << owner::kUnreadableBackup << text.error() << '\n';
        return 1;
    }
    auto restored = owner::restoreBackupText(session.owner.state(), *text, session.random);
    if (!restored) {
        err << "oxbel: " << restored.error() << '\n';
        return 1;
    }
    // The count is read before apply, so the printed figure is the growth: 40 before and 52 after
    // prints "restored 12 transactions".
    const std::size_t before = transactionCount(session);
    if (!session.apply([&](const ledger::LedgerPtr&) { return *restored; })) return 1;
    out << "restored " << transactionCount(session) - before << " transactions\n";
    return 0;
}

}  // namespace oxbel::app
