/*
 * Builds one error-log line as a JSON object. It fills in "unknown" for a missing or empty message
 * and an empty stack when there is none, and cuts each to its limit with text::firstCharacters.
 */
#include "core/shell/error_entry.hpp"

#include "core/json/value.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::shell {

std::string errorEntry(std::string_view ts, std::string_view version, const ErrorReport& report) {
    // An empty message is treated like a missing one.
    const std::string_view message =
        report.message && !report.message->empty() ? std::string_view(*report.message) : "unknown";
    const std::string_view stack = report.stack ? std::string_view(*report.stack) : "";
    return json::stringify(json::Value(json::Object{
        {"ts", json::Value(ts)},
        {"v", json::Value(version)},
        {"source", json::Value(report.source)},
        {"msg", json::Value(text::firstCharacters(message, kMessageLimit))},
        {"stack", json::Value(text::firstCharacters(stack, kStackLimit))},
    }));
}

}  // namespace oxbel::shell
