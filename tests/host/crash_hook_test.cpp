/*
 * Tests the crash hook. After installCrashHook has been given a logs folder, a fatal error must
 * append exactly one JSON line to errors.log and still end the process by the same signal. The
 * fatal error can be an uncaught exception, a fatal signal, or a stack overflow, on the main
 * thread or a worker. crashLine, which builds that line from a timestamp and a description, is
 * checked on its own for the escaping and clamping it applies.
 */
#include "host/crash_hook.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <thread>

#include "core/json/value.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

namespace fs = std::filesystem;

// The line must parse, hold exactly ts, source and msg in that order, and answer msg.
std::string messageOf(const std::string& line) {
    // Each failure here returns an empty string early, so the caller's search fails cleanly
    // instead of indexing into bad data.
    auto parsed = json::parse(line);
    EXPECT_TRUE(parsed) << parsed.error << " in " << line;
    if (!parsed) return {};
    std::span<const json::Member> members = parsed.value->asObject();
    EXPECT_EQ(members.size(), 3u);
    if (members.size() != 3) return {};
    EXPECT_EQ(members[0].first, "ts");
    EXPECT_GT(members[0].second.asNumber(), 1.7e9);
    EXPECT_EQ(members[1].first, "source");
    EXPECT_EQ(members[1].second.asString(), "host-crash");
    EXPECT_EQ(members[2].first, "msg");
    return std::string(members[2].second.asString());
}

void onOtherThread(const std::function<void()>& crash) {
    // Joining keeps the main thread waiting, so the crash happens on the worker while the process
    // is still running.
    startThread(crash).join();
}

// Deep enough to run off any thread's stack; the frame is kept, so it cannot become a loop.
volatile bool gDeeper = true;
// Every call keeps a 4096-byte volatile frame and uses it after the recursive call returns.
// Because of this the call cannot be made a tail call, and the volatile flag stops the compiler
// from treating the recursion as endless and removing it.
int overflowStack(int depth) {
    if (!gDeeper) return depth;
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return overflowStack(depth + 1) + frame[0];
}

TEST(CrashHook, AFatalErrorOnAnyThreadLeavesOneValidLineAndEndsTheProcessAsBefore) {
    // The default death-test style forks here; the crashing threads start only in the child.
    struct Row {
        const char* name;
        std::function<void()> crash;
        int signal;
        std::string message;  // expected text within msg
        // Size of an errors.log written before the crash, with 0 meaning none; the same number is
        // the expected size of errors.old.log afterwards.
        std::uintmax_t earlierLogBytes;
    };
    const std::vector<Row> rows = {
        {"uncaught exception with quotes and several lines",
         [] { onOtherThread([] { throw std::runtime_error("He said \"no\"\nthen\nleft"); }); }, SIGABRT,
         "uncaught exception std::runtime_error: He said 'no' then left", 0},
        {"backslash, tab and a stray byte stay valid JSON",
         [] { onOtherThread([] { throw std::runtime_error("C:\\temp\tfile \xff end"); }); }, SIGABRT,
         "uncaught exception std::runtime_error: C:\\temp\tfile \xef\xbf\xbd end", 0},
        {"segmentation fault on a worker", [] { onOtherThread([] { std::raise(SIGSEGV); }); }, SIGSEGV,
         "fatal signal SIGSEGV (invalid memory access)", 0},
        {"stack overflow on a worker", [] { onOtherThread([] { overflowStack(0); }); }, SIGSEGV,
         "fatal signal SIGSEGV (invalid memory access)", 0},
        {"abort", [] { std::abort(); }, SIGABRT, "fatal signal SIGABRT (abort)", 0},
        {"log past the limit rotates first", [] { std::raise(SIGFPE); }, SIGFPE, "fatal signal SIGFPE", 500001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::TempFolder data;
        const fs::path logs = data.path() / "logs";
        if (row.earlierLogBytes) {
            testing::writeText(logs / "errors.log", std::string(row.earlierLogBytes, 'x'));
        }

        // The hook is installed only inside the death-test child, so the test process itself keeps
        // its own handlers. KilledBySignal requires the child to die by the row's signal rather
        // than exit normally after logging.
        EXPECT_EXIT(
            {
                installCrashHook(logs);
                row.crash();
            },
            ::testing::KilledBySignal(row.signal), "");

        const std::string log = testing::readText(logs / "errors.log");
        ASSERT_FALSE(log.empty());
        ASSERT_EQ(log.back(), '\n');
        // The first line feed must be the final byte, which proves the log holds exactly one line.
        ASSERT_EQ(log.find('\n'), log.size() - 1) << "exactly one line: " << log;
        EXPECT_NE(messageOf(log.substr(0, log.size() - 1)).find(row.message), std::string::npos) << log;
        // With no earlier log, errors.old.log must either be absent or empty.
        EXPECT_EQ(fs::exists(logs / "errors.old.log") ? fs::file_size(logs / "errors.old.log") : 0,
                  row.earlierLogBytes);
    }
}

TEST(CrashHook, LineEscapesWhatTheReplacementsLeave) {
    struct Row { const char* name; std::string description; std::string line; };
    const std::vector<Row> rows = {
        {"quotes and line feeds", "a \"b\"\nc", R"({"ts":12,"source":"host-crash","msg":"a 'b' c"})"},
        {"control characters", std::string("x\r\x01y", 4), R"({"ts":12,"source":"host-crash","msg":"x\r\u0001y"})"},
        {"text that is not UTF-8", "\xe2\x82\xac \xe2\x82 \xc0\xaf",
         R"({"ts":12,"source":"host-crash","msg":"€ \ufffd\ufffd \ufffd\ufffd"})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(crashLine(12, row.description), row.line);
    }
    // A negative timestamp is written as 0.
    EXPECT_EQ(crashLine(-5, "x"), R"({"ts":0,"source":"host-crash","msg":"x"})");
}

}  // namespace
}  // namespace oxbel::host
