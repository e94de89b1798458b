#pragma once
// The crash hook: a fatal internal error on any thread (std::terminate, so an uncaught exception
// too, or SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) appends one line to the error log, then the
// process ends as it would have without the hook.
//
// Invariants:
// - The line is one JSON object without spaces, keys in the order `ts` (whole seconds since the
//   epoch, 0 before it), `source` ("host-crash") and `msg`. In `msg` double quotes become single
//   quotes and line feeds spaces; what remains is escaped as JSON (backslashes, control
//   characters, bytes that are not UTF-8), so every line parses. Long descriptions are cut.
// - The log rotates as every append does (host/error_log.hpp).
// - Writing a line uses only async-signal-safe calls on buffers prepared at installation: no
//   allocation, no locks, no stdio. Only the first fatal error writes a line; a second thread
//   crashing meanwhile waits briefly for it, then dies.
// - Failures while writing are ignored: the hook never stands in the way of the process ending.
// - Every thread the process starts gets an alternate signal stack of its own (startThread, or
//   prepareThreadForCrashes first thing on a thread made otherwise), so a stack overflow on any
//   of them still leaves its line. The installing thread uses a static one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace oxbel::host {

// Installs the hook for the life of the process, writing into `logFolder` (created with its
// parents when a crash happens). Call once, from the main thread.
void installCrashHook(const std::filesystem::path& logFolder);

// Gives the calling thread an alternate signal stack, released when the thread ends. Calling it
// again on the same thread does nothing.
void prepareThreadForCrashes();

// A new thread that runs `work` on a prepared stack: the way the process starts its threads.
std::thread startThread(std::function<void()> work);

// The line the hook writes for `description` at `seconds`, without the final line feed.
std::string crashLine(std::int64_t seconds, std::string_view description);

}  // namespace oxbel::host
