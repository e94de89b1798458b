#include "api/commands.hpp"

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
    addShellCommands(table, shared, addOwnerCommands(table, shared));
    return table;
}

}  // namespace oxbel::api
