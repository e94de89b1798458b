/*
 * Turns raw account-server failures into short messages a user can read. A message is first
 * matched against a fixed list of known failure phrases, each with its own wording. If none
 * matches and the message is empty or looks technical, wording chosen from the HTTP status is
 * used, or else the caller's fallback; any other message is shown as it stands. JSON error values
 * and CloudError both reach this path through fromParts. splitFirstSentence separately cuts a
 * message after its first sentence.
 */
#include "core/cloud/friendly_error.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>
#include <utility>

#include "core/text/text.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::cloud {

namespace {

// ECMAScript syntax, case-insensitive. All patterns use it except the last three technical signs,
// which stay case-sensitive.
constexpr auto kIcase = std::regex::ECMAScript | std::regex::icase;

struct KnownFailure {
    std::regex pattern;
    std::string_view shown;
};

// Built once, on first call. The first match wins, so "refresh token expired" hits the session
// entry before the broader "expired" one.
const std::array<KnownFailure, 8>& knownFailures() {
    static const std::array<KnownFailure, 8> table{{
        {std::regex(R"(error sending|smtp|mail(er)? (failure|error))", kIcase),
         "We could not send that email. This one is on us. Try again in a few minutes."},
        {std::regex(R"(rate limit|too many)", kIcase), "Too many attempts. Wait a few minutes, then try again."},
        {std::regex(R"(invalid login credentials|incorrect|wrong password)", kIcase),
         "That email and password do not match an account."},
        {std::regex(R"(refresh token|session (not found|expired))", kIcase), "Your session has ended. Sign in again."},
        {std::regex(R"(token has expired|expired|invalid.*(token|code)|otp.*(expired|invalid))", kIcase),
         "That code has expired or was already used. Send a new one."},
        {std::regex(R"(network|fetch failed|failed to fetch|timeout|timed out)", kIcase),
         "Could not reach the server. Check your connection and try again."},
        {std::regex(R"(not signed in|jwt|unauthor)", kIcase), "Your session has ended. Sign in again."},
        {std::regex(R"(already registered|already exists|duplicate)", kIcase),
         "There is already an account with that email."},
    }};
    return table;
}

// Any single match marks a message as technical. "status 500" matches the first sign, "500 error"
// the second, a snake_case word the tenth, and a whole message such as "AUTH_FAILED" the last.
const std::array<std::regex, 11>& technicalSigns() {
    static const std::array<std::regex, 11> table{{
        std::regex(R"(\b(returned|error|status|code)[^A-Za-z0-9]{0,3}[1-5][0-9]{2}(?![0-9]))", kIcase),
        std::regex(R"((^|[^0-9])[1-5][0-9]{2}[^A-Za-z0-9]{0,3}(error|status)\b)", kIcase),
        std::regex(R"(\b(null|undefined|nan)\b)", kIcase),
        std::regex(R"([{}\[\]<>]|=>|\b(function|object)\b)", kIcase),
        std::regex(R"(\b(pgrst|postgres|sql|supabase|jwt|cors|http|api[ _]?key|service[ _]role)\b)", kIcase),
        std::regex(R"(\bsign[- ]?(ups?|ins?)\b.*\b(not allowed|disabled)\b)", kIcase),
        std::regex(R"(\b(database error|autherror|authapierror)\b)", kIcase),
        std::regex(R"(\b(row-level security|policy|policies|constraint|relation|schema|table|column|edge function|bucket|rpc|endpoint)\b)",
                   kIcase),
        std::regex(R"(\bviolates\b|\bTypeError\b|\bReferenceError\b|\bSyntaxError\b|\bECONN[A-Za-z0-9_]*|\bENOTFOUND\b)"),
        std::regex(R"(\b[a-z]+_[A-Za-z0-9])"),
        std::regex(R"(^[A-Z0-9_]{4,}$)"),
    }};
    return table;
}

// Placeholder texts that empty or unserialisable values turn into also count as blank.
bool isBlankMessage(std::string_view m) {
    const std::string_view t = text::trim(m);
    return t.empty() || t == "{}" || t == "[]" || t == "null" || t == "undefined" || t == "[object Object]";
}

// Numbers are truncated to int. Strings count only if they are one to three digits after trimming:
// "404" gives 404, while "E42" gives none.
std::optional<int> statusOf(const json::Value& v) {
    if (v.isNumber()) return static_cast<int>(v.asNumber());
    if (v.isString()) {
        const std::string_view s = text::trim(v.asString());
        if (!s.empty() && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return std::stoi(std::string(s));
    }
    return std::nullopt;
}

// Statuses without their own wording, such as 409, fall back to `fallback`.
std::string statusText(std::optional<int> status, std::string_view fallback) {
    if (!status) return std::string(fallback);
    const int s = *status;
    if (s == 429) return "Too many attempts. Wait a minute and try again.";
    if (s == 401 || s == 403) return "Your session has ended. Sign in again.";
    if (s == 404) return "That is no longer there. Refresh and try again.";
    if (s == 408) return "That took too long. Check your connection and try again.";
    if (s == 400 || s == 422) return "The server would not accept that. Check what you entered.";
    if (s >= 500 && s <= 599) return "The server is having trouble. Try again shortly.";
    return std::string(fallback);
}

// Known phrases are checked before the technical test. "network error 503" looks technical, yet it
// shows the connection message rather than the 5xx wording.
std::string fromParts(std::string message, std::optional<int> status, std::string_view fallback) {
    for (const KnownFailure& known : knownFailures())
        if (std::regex_search(message, known.pattern)) return std::string(known.shown);
    if (message.empty() || looksTechnical(message)) return statusText(status, fallback);
    return message;
}

}  // namespace

// More than 200 code points counts as technical. Text that is not valid UTF-8 skips the length
// test and goes straight to the patterns.
bool looksTechnical(std::string_view message) {
    const auto points = text::decodeUtf8(message);
    if (points && points->size() > 200) return true;
    const std::string m(message);
    return std::any_of(technicalSigns().begin(), technicalSigns().end(),
                       [&](const std::regex& sign) { return std::regex_search(m, sign); });
}

// A string error is returned trimmed, without the known-phrase or technical checks.
std::string friendlyError(const json::Value& error, std::string_view fallback) {
    if (error.isNull()) return std::string(fallback);
    if (error.isString()) {
        const std::string_view t = text::trim(error.asString());
        return t.empty() ? std::string(fallback) : std::string(t);
    }
    std::string message;
    // Only the first key present is read. If it holds a number or blank text, later keys are not
    // tried and the message stays empty.
    for (std::string_view key : {"message", "error_description", "error", "msg"}) {
        if (const json::Value* v = error.find(key)) {
            if (v->isString() && !isBlankMessage(v->asString())) message = std::string(v->asString());
            break;
        }
    }
    std::optional<int> status;
    // Again only the first key present counts: "status": "abc" leaves the status unset even when
    // "code" holds a number.
    for (std::string_view key : {"status", "statusCode", "code"}) {
        if (const json::Value* v = error.find(key)) {
            status = statusOf(*v);
            break;
        }
    }
    return fromParts(std::move(message), status, fallback);
}

std::string friendlyError(const CloudError& error, std::string_view fallback) {
    // Blank texts such as "{}" become empty, so the status or fallback decides.
    return fromParts(isBlankMessage(error.message) ? std::string() : error.message, error.status, fallback);
}

// A sentence ends at ., ! or ? followed by whitespace and a capital letter. "Too many attempts.
// Wait a few minutes." splits after "attempts."; with no such break, the whole message comes back
// with an empty rest.
SentenceSplit splitFirstSentence(std::string_view message) {
    static const std::regex end(R"([.!?](?=\s+[A-Z]))");
    const std::string m(message);
    std::smatch match;
    if (!std::regex_search(m, match, end)) return {m, ""};
    // The cut falls just after the punctuation mark; the rest is trimmed of its leading
    // whitespace.
    const std::size_t cut = static_cast<std::size_t>(match.position(0)) + 1;
    return {m.substr(0, cut), std::string(text::trim(std::string_view(m).substr(cut)))};
}

}  // namespace oxbel::cloud
