#pragma once
// One line of the error log, as the page reports an unexpected error.
//
// Invariants:
// - The entry is a JSON object with the keys ts, v, source, msg and stack, in that order, written
//   on one line: the log is read line by line, and the host's crash lines share its shape.
// - msg holds at most 2000 characters ("unknown" when there is no message) and stack at most
//   4000 (empty when there is none), so one runaway error cannot crowd the log out.
// - Building an entry never fails: reporting must not become a second error.

#include <optional>
#include <string>
#include <string_view>

namespace oxbel::shell {

inline constexpr std::size_t kMessageLimit = 2000;
inline constexpr std::size_t kStackLimit = 4000;

// Sources of entries: uncaught errors, promises nobody handled, and drawing errors the crash
// screen caught. Exports report as "export:" and the export's name.
inline constexpr std::string_view kUncaughtSource = "window.onerror";
inline constexpr std::string_view kUnhandledRejectionSource = "unhandledrejection";
inline constexpr std::string_view kCrashScreenSource = "crash-screen";

struct ErrorReport {
    std::string source;
    std::optional<std::string> message;  // none or empty: "unknown"
    std::optional<std::string> stack;
};

// `ts` is the ISO time of the report; `version` the application's version.
std::string errorEntry(std::string_view ts, std::string_view version, const ErrorReport& report);

}  // namespace oxbel::shell
