#include "api/commands.hpp"

#include "api/owner_host.hpp"

namespace oxbel::api {

std::shared_ptr<HostServices> servicesOf(const Context& context) {
    return context.services ? context.services : std::make_shared<HostServices>(context.dataDir);
}

CommandTable makeCommandTable(const Context& context) {
    Context shared = context;
    shared.services = servicesOf(context);
    CommandTable table;
    addHostCommands(table, shared);
    addPreferenceCommands(table, shared);
    std::shared_ptr<OwnerHost> owner = addOwnerCommands(table, shared);
    addShellCommands(table, shared, std::shared_ptr<const owner::LedgerOwner>(owner, &owner->owner));
    addDashboardCommands(table, owner);
    addTransactionCommands(table, owner);
    addImportCommands(table, owner);
    addReviewCommands(table, owner);
    return table;
}

}  // namespace oxbel::api
