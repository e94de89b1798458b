// The window (here browser mode) and a headless command working on one data directory at once:
// each waits for the other's writes instead of failing, and nothing either wrote is lost.

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "app/commands_cli.hpp"
#include "core/json/value.hpp"
#include "tests/app/serving_process.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel {
namespace {

std::string statement(int rows) {
    std::string text = "Date,Description,Amount\n";
    for (int i = 0; i < rows; ++i) text += "01/07/2024,Shop " + std::to_string(i) + ",-1.00\n";
    return text;
}

int headless(std::vector<std::string> args, const std::filesystem::path& dataDir, std::string* out = nullptr) {
    args.push_back("--data-dir=" + dataDir.string());
    std::ostringstream printed, err;
    const int status = app::runHeadless(args, printed, err);
    if (out) *out = printed.str();
    EXPECT_EQ(err.str(), "");
    return status;
}

TEST(TwoProcesses, AHeadlessImportBesideBrowserModeLosesNothing) {
    testing::TempFolder folder;
    const std::filesystem::path data = folder.path() / "data";
    testing::writeText(folder.path() / "statement.csv", statement(3000));
    ServingProcess oxbel(data);
    httplib::Client client = oxbel.client();
    const httplib::Headers token = {{"X-Oxbel-Token", oxbel.token()}};
    auto loaded = client.Post("/invoke/owner_state", token, "{}", "application/json");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->status, 200) << loaded->body;

    // The window saves again and again while the import runs.
    std::atomic<bool> importing{true};
    std::atomic<int> saves{0};
    std::vector<std::string> refused;
    std::thread window([&] {
        while (importing) {
            const std::string patch = R"({"settings":{"probe":")" + std::to_string(saves) + R"("}})";
            auto res = client.Post("/invoke/db_write", token,
                                   json::stringify(json::Value(json::Object{{"patch", json::Value(patch)}})),
                                   "application/json");
            if (!res || res->status != 200) refused.push_back(res ? res->body : "no answer");
            ++saves;
        }
    });
    const int imported = headless({"import", "--account", "Everyday", (folder.path() / "statement.csv").string()}, data);
    importing = false;
    window.join();

    EXPECT_EQ(imported, 0);
    EXPECT_EQ(refused, std::vector<std::string>{});
    EXPECT_GT(saves.load(), 0);
    EXPECT_EQ(oxbel.stop(), 0);

    // The next start holds both: the imported rows and the window's last save.
    std::string balances;
    ASSERT_EQ(headless({"report", "balances"}, data, &balances), 0);
    EXPECT_NE(balances.find("\"Everyday\",-3000.00"), std::string::npos) << balances;
    ServingProcess again(data);
    auto read = again.client().Post("/invoke/db_read", {{"X-Oxbel-Token", again.token()}}, "{}", "application/json");
    ASSERT_TRUE(read);
    EXPECT_NE(read->body.find("probe"), std::string::npos);
}

}  // namespace
}  // namespace oxbel
