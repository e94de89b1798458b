/*
 * Builds the full command table from one context. The services object is settled first, so every
 * group shares it, and one ledger session is made from it. The account that the account commands
 * return is then handed to the update, feed and receipt groups, which must therefore be added
 * after it.
 */
#include "api/commands.hpp"

#include "api/connection_credentials.hpp"
#include "api/ledger_session.hpp"
#include "api/price_fetch.hpp"
#include "host/secret_store.hpp"

namespace oxbel::api {

std::shared_ptr<HostServices> servicesOf(const Context& context) {
    // Services the caller already made are reused; otherwise a new set is opened on dataDir.
    return context.services ? context.services : std::make_shared<HostServices>(context.dataDir);
}

CommandTable makeCommandTable(const Context& context) {
    // A copy with services filled in, so every add function below sees the same object rather than
    // each making its own.
    Context shared = context;
    shared.services = servicesOf(context);
    CommandTable table;
    addHostCommands(table, shared);
    addPreferenceCommands(table, shared);
    std::shared_ptr<LedgerSession> session = hostSession(shared);
    addOwnerCommands(table, session);
    // The aliasing constructor points at the session's owner while sharing the session's
    // ownership, so the owner lives as long as the shell commands hold it.
    addShellCommands(table, shared, std::shared_ptr<const owner::LedgerOwner>(session, &session->owner));
    addDashboardCommands(table, session);
    addInsightsCommands(table, session);
    addTransactionCommands(table, session);
    addImportCommands(table, session);
    addReviewCommands(table, session);
    addSettingsCommands(table, session);
    addSettingsDataCommands(table, shared, session);
    addTaxCommands(table, session);
    addInvestmentCommands(table, session, quoteClient(quoteHosts()), quoteHosts());
    addSettingsListCommands(table, session);
    // One credentials keeper is passed to both the account settings and the feed commands, so
    // removing a connection in either forgets the same stored secret.
    const auto credentials = std::make_shared<ConnectionCredentials>(host::deviceSecretStore());
    addSettingsAccountsCommands(table, session, credentials);
    addExportCommands(table, session);
    addInboxCommands(table, session);
    addImportReviewCommands(table, session);
    addLoanCommands(table, session);
    addGuideCommands(table, session);
    addYearReviewCommands(table, session);
    const std::shared_ptr<CloudAccount> account = addAccountCommands(table, session);
    addUpdateCommands(table, shared, session, account);
    addFeedCommands(table, shared, session, account, credentials);
    addReceiptCommands(table, session, account);
    return table;
}

}  // namespace oxbel::api
