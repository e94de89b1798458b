#pragma once
// One sentence for a banner or a toast from whatever an account operation failed with.
//
// Invariants:
// - The error is read as the server's JSON error object would be: the message is the first of
//   `message`, `error_description`, `error`, `msg`; the status the first of `status`,
//   `statusCode`, `code` (a number or a text holding one).
// - A known kind of failure always reads the same whatever the server's wording; a message that
//   looks technical is never shown, its status speaks instead; any other message is shown as it is.
// - The answer is never empty: the fallback stands in when nothing better is known.

#include <optional>
#include <string>
#include <string_view>

#include "core/cloud/cloud_error.hpp"
#include "core/json/value.hpp"

namespace oxbel::cloud {

inline constexpr std::string_view kDefaultFallback = "Something went wrong. Please try again.";
inline constexpr std::string_view kAccountExistsText = "There is already an account with that email.";

// `error` may be null (no error), a text, or an object as described above.
std::string friendlyError(const json::Value& error, std::string_view fallback = kDefaultFallback);
std::string friendlyError(const CloudError& error, std::string_view fallback = kDefaultFallback);

// Whether a message reads as a program's text rather than a sentence for a person.
bool looksTechnical(std::string_view message);

// The banner's first sentence (up to the first ".", "!" or "?" followed by white space and a
// capital letter) and the rest, empty when nothing follows.
struct SentenceSplit {
    std::string first;
    std::string rest;
};
SentenceSplit splitFirstSentence(std::string_view message);

}  // namespace oxbel::cloud
