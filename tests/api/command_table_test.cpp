/*
 * Checks the command table's contract: each invocation answers either one result value or one
 * error text, registering a name twice throws, and the full table built over a data folder
 * registers without clashes. The first two tests use a two-command table from echoTable. The third
 * builds the real table in a temporary folder.
 */
#include "api/command_table.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::api {
namespace {

CommandTable echoTable() {
    CommandTable table;
    // The echo handler returns the text argument unchanged, so any succeeding row can be checked
    // against "hi". A failure from textArg passes through as the reply's error text.
    table.add("echo", [](const json::Value& args) -> Reply {
        auto text = textArg(args, "text");
        if (!text) return Reply::failure(text.error());
        return json::Value(text.value());
    });
    // This handler throws instead of answering, so the row for it exercises how the table turns an
    // exception into "boom failed: kaput".
    table.add("boom", [](const json::Value&) -> Reply { throw std::runtime_error("kaput"); });
    return table;
}

TEST(CommandTable, AnswersOneResultOrOneErrorText) {
    CommandTable table = echoTable();
    struct Row { const char* name; const char* command; const char* args; const char* error; };
    const Row rows[] = {
        {"ok", "echo", R"({"text":"hi"})", ""},
        {"unknown name", "nope", "{}", "unknown command: nope"},
        {"missing argument", "echo", "{}", "missing argument: text"},
        {"wrong kind", "echo", R"({"text":3})", "argument text must be a text"},
        {"not an object", "echo", "[1]", "arguments must be a JSON object"},
        {"not JSON", "echo", "{", "arguments are not JSON: expected a member name at position 1"},
        {"handler throws", "boom", "{}", "boom failed: kaput"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reply reply = table.invokeText(row.command, row.args);
        // An empty error text marks the one row expected to succeed. Any other text is the exact
        // failure wanted.
        if (*row.error) {
            ASSERT_FALSE(reply);
            EXPECT_EQ(reply.error(), row.error);
        } else {
            ASSERT_TRUE(reply) << reply.error();
            EXPECT_EQ(reply->asString(), "hi");
        }
    }
}

TEST(CommandTable, ANameRegisteredTwiceFailsLoudlyAndKeepsTheFirstHandler) {
    CommandTable table = echoTable();
    // The second add must throw std::logic_error and keep the first handler. The invoke that
    // follows confirms this by still getting "hi" rather than "second".
    EXPECT_THROW(table.add("echo", [](const json::Value&) -> Reply { return json::Value("second"); }), std::logic_error);
    Reply reply = table.invokeText("echo", R"({"text":"hi"})");
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->asString(), "hi");
}

TEST(CommandTable, TheFullTableNamesEveryCommandOnce) {
    testing::TempFolder data;
    // makeCommandTable would throw out of add if two command groups registered the same name, so
    // not throwing is the whole check.
    EXPECT_NO_THROW(makeCommandTable({data.path()}));
}

}  // namespace
}  // namespace oxbel::api
