#include "api/commands.hpp"

namespace oxbel::api {

CommandTable makeCommandTable(const Context& context) {
    CommandTable table;
    addHostCommands(table, context);
    addPreferenceCommands(table, context);
    return table;
}

}  // namespace oxbel::api
