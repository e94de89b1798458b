// Opens a data directory the way the window does and builds the Overview's view model once: the
// first command loads the ledger through the owner, `dashboard_view` derives the model. Prints
// the model's "Spent" figure so a caller can see the answer is real. bench/compare times it as a
// whole process beside the other tools. Like a headless command, it ends without freeing the
// ledger record by record: that teardown is no part of an open (a tenth of the process at
// 1,000,000 transactions), and the window never does it while the ledger is open.
//
//   open_dashboard DATA_DIR

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "api/commands.hpp"
#include "core/json/value.hpp"

int main(int argc, char** argv) {
    using namespace oxbel;
    if (argc != 2) {
        std::cerr << "usage: open_dashboard DATA_DIR\n";
        return 2;
    }
    api::Context context{argv[1]};
    api::CommandTable table = api::makeCommandTable(context);
    api::Reply view = table.invoke("dashboard_view", json::Object{});
    if (!view) {
        std::cerr << "open_dashboard: " << view.error() << '\n';
        return 1;
    }
    for (const json::Value& metric : (*view)["metrics"].asArray())
        if (metric["label"].asString() == "Spent") std::cout << "Spent " << metric["value"].asString() << '\n';
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(0);
}
