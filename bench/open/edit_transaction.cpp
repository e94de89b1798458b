// Opens a data directory the way the window does, then times, inside the one process, what the
// user waits for once the ledger is open: the transactions screen's first page over every year
// (`transactions_view`: the filter, the totals of every listed row, 100 rows), and one edited
// transaction saved (`transaction_save` of the newest row's form with a new note: the edit, the
// pair check, stamping, undo and the write to the store).
// bench/compare runs it beside the other tools; the load before is not timed here.
//
// It checks its answer before printing: the page lists rows, the save was stored (its toast is not
// the save-failed text) and the row's detail shows the new note. Prints two lines,
// "page_ms WALL CPU" and "edit_ms WALL CPU".
//
//   edit_transaction DATA_DIR

#include <time.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <span>
#include <string>

#include "api/commands.hpp"
#include "core/json/value.hpp"
#include "core/owner/ledger_owner.hpp"

namespace {

using namespace oxbel;

double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Timed {
    api::Reply reply;
    double wallMs;
    double cpuMs;
};

Timed timed(const std::function<api::Reply()>& command) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuMs();
    api::Reply reply = command();
    const double cpu = cpuMs() - cpuStart;
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - wallStart;
    return {std::move(reply), wall.count(), cpu};
}

int fail(const std::string& what) {
    std::cerr << "edit_transaction: " << what << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: edit_transaction DATA_DIR\n";
        return 2;
    }
    api::Context context{argv[1]};
    api::CommandTable table = api::makeCommandTable(context);
    if (api::Reply opened = table.invoke("owner_state", json::Object{}); !opened) return fail(opened.error());

    const json::Value allYears = json::Object{{"changes", json::Object{{"fy", json::Value("")}}}};
    const Timed page = timed([&] { return table.invoke("transactions_view", allYears); });
    if (!page.reply) return fail(page.reply.error());
    const std::span<const json::Value> rows = (*page.reply)["rows"].asArray();
    if (rows.empty()) return fail("the first page lists no rows");
    const std::string id(rows.front()["id"].asString());

    api::Reply editor = table.invoke("transaction_editor", json::Object{{"id", json::Value(id)}});
    if (!editor) return fail(editor.error());
    const std::string note = "edited at " + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    const json::Value form = json::withMember((*editor)["form"], "notes", json::Value(note));
    const Timed edit = timed([&] { return table.invoke("transaction_save", json::Object{{"form", form}}); });
    if (!edit.reply) return fail(edit.reply.error());
    if ((*edit.reply)["toast"].asString() == owner::kSaveFailed) return fail("the edit was not stored");
    api::Reply detail = table.invoke("transaction_detail", json::Object{{"id", json::Value(id)}});
    if (!detail || json::stringify(*detail).find(note) == std::string::npos) return fail("the edit is not shown");

    std::cout << "page_ms " << page.wallMs << ' ' << page.cpuMs << '\n'
              << "edit_ms " << edit.wallMs << ' ' << edit.cpuMs << '\n';
    return 0;
}
