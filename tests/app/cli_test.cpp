/*
 * Feeds parseArguments tables of argument lists and checks either the mode, data folder, port and
 * no-open flag it returns or the exact error it names.
 */
#include "app/cli.hpp"

#include <gtest/gtest.h>

namespace oxbel::app {
namespace {

TEST(Cli, ReadsModesAndOptions) {
    using Mode = Options::Mode;
    struct Row {
        std::vector<std::string> args;
        Mode mode;
        std::optional<std::string> dataDir;
        int port;
        bool noOpen;
    };
    // With no arguments the mode is Window and the port 0; --help wins over serve, and --version
    // is returned even with a bad --port after it.
    const std::vector<Row> rows = {
        {{}, Mode::Window, std::nullopt, 0, false},
        {{"serve", "--data-dir", "/tmp/x", "--port", "8123", "--no-open"}, Mode::Serve, "/tmp/x", 8123, true},
        {{"--data-dir=/d", "serve"}, Mode::Serve, "/d", 0, false},
        {{"--no-open", "--port=0"}, Mode::Window, std::nullopt, 0, true},
        {{"serve", "--help"}, Mode::Help, std::nullopt, 0, false},
        {{"--version", "--port", "x"}, Mode::Version, std::nullopt, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        Result<Options> options = parseArguments(row.args);
        ASSERT_TRUE(options) << options.error();
        EXPECT_EQ(options->mode, row.mode);
        EXPECT_EQ(options->dataDir, row.dataDir);
        EXPECT_EQ(options->port, row.port);
        EXPECT_EQ(options->noOpen, row.noOpen);
    }
}

TEST(Cli, NamesWhatIsWrong) {
    struct Row { std::vector<std::string> args; const char* error; };
    // serve may appear only once, the port must be plain digits no greater than 65535, --data-dir=
    // with nothing after it is refused, and --smoke-test goes only with the window mode.
    const std::vector<Row> rows = {
        {{"open"}, "unknown command: open"},
        {{"serve", "serve"}, "unknown command: serve"},
        {{"--verbose"}, "unknown option: --verbose"},
        {{"--port"}, "option --port needs a value"},
        {{"--port", "65536"}, "invalid port: 65536"},
        {{"--port", "80x"}, "invalid port: 80x"},
        {{"--data-dir="}, "option --data-dir needs a folder"},
        {{"--no-open=yes"}, "option --no-open takes no value"},
        {{"serve", "--smoke-test", "a.png"}, "--smoke-test is for the window only"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        Result<Options> options = parseArguments(row.args);
        ASSERT_FALSE(options);
        EXPECT_EQ(options.error(), row.error);
    }
}

}  // namespace
}  // namespace oxbel::app
