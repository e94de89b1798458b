/*
 * Tests the URL helpers. originOf reduces an http or https URL to a lowercase scheme and host,
 * with the port kept only when it is not the scheme's default, and gives empty text when it
 * refuses. parseUrl gives the request target, isLoopbackHost checks hosts and percentEncode
 * escapes query values.
 */
#include "core/text/url.hpp"

#include <gtest/gtest.h>

namespace oxbel::text {
namespace {

TEST(Urls, OriginsAreReadStrictly) {
    struct Row { const char* url; const char* origin; };
    const Row rows[] = {
        {"https://api.example.com/v1/x?a=1", "https://api.example.com"},
        {"HTTPS://API.Example.COM:443/", "https://api.example.com"},
        {"https://api.example.com:8443", "https://api.example.com:8443"},
        {"http://127.0.0.1:5432/rest?x", "http://127.0.0.1:5432"},
        {"http://[::1]:80/", "http://[::1]"},
        {"https://api.example.com?q=1#frag", "https://api.example.com"},
        // Refused: anything two readers could take for different hosts, or not a web address.
        {"https://api.example.com@evil.example/", ""},
        {"https://evil.example\\@api.example.com/", ""},
        {"https://api.example.com /", ""},
        {"https://ex\xc3\xa4mple.com/", ""},
        {"https://api.example.com:/", ""},
        {"https://api.example.com:99999/", ""},
        {"https://api.example.com:8x/", ""},
        {"ftp://api.example.com/", ""},
        {"javascript:alert(1)", ""},
        {"https:///path", ""},
        {"//api.example.com/", ""},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(originOf(std::string_view(row.url)), row.origin) << row.url;
}

TEST(Urls, TheTargetKeepsPathAndQueryButNotTheFragment) {
    EXPECT_EQ(parseUrl("https://a.example/x/y?z=1#f")->target, "/x/y?z=1");
    // A missing path becomes "/", even when a query follows straight after the host.
    EXPECT_EQ(parseUrl("https://a.example")->target, "/");
    EXPECT_EQ(parseUrl("https://a.example?z=1")->target, "/?z=1");
}

TEST(Urls, LoopbackHostsAreTheLoopbackRangeOnly) {
    for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "[::1]"}) EXPECT_TRUE(isLoopbackHost(host)) << host;
    // The whole host must match: four IPv4 parts of at most 255 each, starting with 127, the exact
    // name localhost, or bracketed ::1. Prefixes and suffixes fail.
    for (const char* host : {"127.0.0.1.evil.example", "128.0.0.1", "127.0.0", "127.0.0.256", "localhost.example",
                             "[::2]", "0.0.0.0"}) {
        EXPECT_FALSE(isLoopbackHost(host)) << host;
    }
}

TEST(Urls, PercentEncodingLeavesOnlyUnreservedCharacters) {
    // Letters, digits, dots and hyphens stay as they are. Every other byte, including each byte of
    // a multi-byte UTF-8 character, becomes '%' plus uppercase hex.
    EXPECT_EQ(percentEncode("BHP.AX"), "BHP.AX");
    EXPECT_EQ(percentEncode("^AXJO"), "%5EAXJO");
    EXPECT_EQ(percentEncode("A/B C"), "A%2FB%20C");
    EXPECT_EQ(percentEncode("2024-01-01T00:00:00+10:00"), "2024-01-01T00%3A00%3A00%2B10%3A00");
    EXPECT_EQ(percentEncode("\xc3\xa9"), "%C3%A9");
}

}  // namespace
}  // namespace oxbel::text
