/*
 * Checks the shell commands. Error reports must become one JSON line each in logs/errors.log under
 * the data folder. shell_state must answer the badges of the app frame. shellTable registers only
 * the shell commands, while the last test uses the full command table so that shell_state counts
 * rows restored into the same owner.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "api/commands.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::api {
namespace {

// The third argument is nullptr here. With it, shell_state answers no unassigned badge, as the
// next test shows.
CommandTable shellTable(const std::filesystem::path& dataDir) {
    CommandTable table;
    addShellCommands(table, Context{dataDir}, nullptr);
    return table;
}

TEST(ShellCommands, ReportErrorAppendsOneEntryBuiltByTheCore) {
    testing::TempFolder data;
    CommandTable table = shellTable(data.path());
    // 5000 characters, more than the 2000 the log keeps, as the check on msg below shows.
    const std::string message(5000, 'x');
    ASSERT_TRUE(table.invokeText("report_error", R"({"source":"window.onerror","message":")" + message +
                                                     R"(","stack":null})"));
    // A number as the message is still accepted. It is logged as "unknown".
    ASSERT_TRUE(table.invokeText("report_error", R"({"source":"unhandledrejection","message":42})"));
    // A report without a source is refused and writes nothing, so the log holds exactly two lines.
    EXPECT_FALSE(table.invokeText("report_error", R"({"message":"no source"})"));

    std::istringstream lines(testing::readText(data / "logs" / "errors.log"));
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_FALSE(std::getline(lines, third)) << "one line per report";
    auto entry = json::parse(first);
    ASSERT_TRUE(entry) << first;
    std::string keys;
    // Keys are collected in the order they appear in the line, so the expectation also pins their
    // order.
    for (const auto& [key, value] : entry.value->asObject()) keys += key.str() + " ";
    EXPECT_EQ(keys, "ts v source msg stack ");
    EXPECT_EQ((*entry.value)["msg"].asString(), std::string(2000, 'x'));
    EXPECT_EQ((*entry.value)["v"].asString(), "0.7.4");
    // 24 characters matches an ISO time such as YYYY-MM-DDTHH:MM:SS.sssZ: 10 for the date, 1 for
    // T, 8 for the time, 4 for the milliseconds and 1 for Z.
    EXPECT_EQ((*entry.value)["ts"].asString().size(), 24u) << "ISO time with milliseconds";
    auto rejected = json::parse(second);
    ASSERT_TRUE(rejected);
    EXPECT_EQ((*rejected.value)["msg"].asString(), "unknown") << "a message that is no text reads as missing";
}

TEST(ShellCommands, ShellStateAnswersEveryBadgeOfTheFrame) {
    testing::TempFolder data;
    CommandTable table = shellTable(data.path());
    Reply state = table.invokeText("shell_state", "{}");
    ASSERT_TRUE(state);
    // The whole reply is compared as text, so key order and explicit nulls are part of what is
    // checked.
    EXPECT_EQ(json::stringify(*state),
              R"({"unassigned":{"badge":null,"amber":false,"tooltip":"Transactions still waiting for a profile",)"
              R"("press":"unassigned-rows"},"inboxBadge":null,"drawerLabel":"More","pending":false,)"
              R"("updateAvailable":false})");
    EXPECT_EQ(json::stringify(*table.invokeText("app_version", "{}")), R"("0.7.4")");
}

TEST(ShellCommands, TheUnassignedEntryCountsTheLoadedLedger) {
    testing::TempFolder data;
    // Uses the full table so owner_restore and shell_state act on one owner.
    const CommandTable table = makeCommandTable({data.path()});
    auto unassigned = [&] { return json::stringify((*table.invokeText("shell_state", "{}"))["unassigned"]); };
    EXPECT_EQ(unassigned(), R"({"badge":null,"amber":false,"tooltip":"Transactions still waiting for a profile",)"
                            R"("press":"unassigned-rows"})");

    // Row a has a profile but an account named Unassigned, and row b has the Unassigned profile.
    ASSERT_TRUE(table.invokeText("owner_restore", R"({"text": "{\"transactions\": [)"
        R"({\"id\":\"a\",\"date\":\"2024-07-01\",\"type\":\"expense\",\"amount\":5,\"account\":\"Unassigned\",\"profile\":\"personal\"},)"
        R"({\"id\":\"b\",\"date\":\"2024-07-02\",\"type\":\"expense\",\"amount\":7,\"profile\":\"Unassigned\"}]}"})"));
    // After the restore the badge reads "2" and turns amber. The press target switches from
    // unassigned-rows to account-triage.
    EXPECT_EQ(unassigned(), R"({"badge":"2","amber":true,"tooltip":"Transactions still waiting for a profile",)"
                            R"("press":"account-triage"})");
    // The drawer label gains the same count.
    EXPECT_EQ(json::stringify((*table.invokeText("shell_state", "{}"))["drawerLabel"]), R"("More, 2 to look at")");
}

}  // namespace
}  // namespace oxbel::api
