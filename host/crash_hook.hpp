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
// - The alternate signal stack is set up for the installing thread only; a stack overflow on
//   another thread ends the process without a line.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace oxbel::host {

// Installs the hook for the life of the process, writing into `logFolder` (created with its
// parents when a crash happens). Call once, from the main thread.
void installCrashHook(const std::filesystem::path& logFolder);

// The line the hook writes for `description` at `seconds`, without the final line feed.
std::string crashLine(std::int64_t seconds, std::string_view description);

}  // namespace oxbel::host
