/*
 * Pins how JSON values are written and read. Numbers and strings are written as JavaScript's
 * JSON.stringify writes them, and written text parses back to the same bytes. Parsing refuses
 * malformed text with a position in the message but accepts out-of-range numbers. Other tests pin
 * that withMember and withoutMember hand back the very same object when nothing changes, that long
 * strings taken from a parsed container outlive it, and that a failed parse leaves no state
 * behind.
 */
#include "core/json/value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace oxbel::json {
namespace {

// Digits are the shortest that read back to the same double, so 0.1 + 0.2 shows its error;
// exponent form starts at 1e21 and below 1e-6, and negative zero loses its sign.
TEST(JsonNumber, WritesNumbersAsJavaScriptDoes) {
    struct Row { double value; const char* text; };
    const Row rows[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-1, "-1"}, {12.5, "12.5"}, {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"}, {1e21, "1e+21"}, {1e20, "100000000000000000000"},
        {123456789012, "123456789012"}, {1e-7, "1e-7"}, {0.000001, "0.000001"},
        {1.5e-7, "1.5e-7"}, {1e12, "1000000000000"}, {999999999999.99, "999999999999.99"},
        {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-123.456, "-123.456"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(numberToString(row.value), row.text);
    }
    // Values JSON cannot spell are written as null.
    EXPECT_EQ(stringify(Value(std::nan(""))), "null");
    EXPECT_EQ(stringify(Value(std::numeric_limits<double>::infinity())), "null");
}

TEST(JsonText, StringsAreEscapedAsJsonStringifyEscapesThem) {
    using namespace std::string_literals;
    struct Row { std::string text; std::string json; };
    const Row rows[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"\"\\\b\f\n\r\t", R"("\"\\\b\f\n\r\t")"},
        {"\x01\x1f"s + '\0', R"("\u0001\u001f\u0000")"},
        {"\x7f/é😀", "\"\x7f/é😀\""},
        {R"({"id":"t1","n":"a\"b"})", R"("{\"id\":\"t1\",\"n\":\"a\\\"b\"}")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        // Starting from "x" checks that appendQuoted appends rather than overwriting.
        std::string out = "x";
        appendQuoted(out, row.text);
        EXPECT_EQ(out, "x" + row.json);
    }
}

TEST(JsonText, WrittenTextRoundTripsByteForByte) {
    const char* texts[] = {
        R"({"id":"m1abc","amount":12.5,"note":"caf\u00e9 \"quoted\"\n","tags":[],"x":{"b":1,"a":null}})",
        R"({"z":1,"a":2,"z":3})",
        R"(["\u0001","é","😀",true,false,-0.5])",
        R"({"updatedAt":"2024-05-01T09:30:00.000Z","amount":0.30000000000000004})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto parsed = parse(text);
        ASSERT_TRUE(parsed) << parsed.error;
        std::string once = stringify(*parsed.value);
        auto again = parse(once);
        ASSERT_TRUE(again);
        EXPECT_EQ(stringify(*again.value), once);
    }
    // Members keep their order; the last duplicate is the one read.
    auto dup = parse(R"({"z":1,"a":2,"z":3})");
    EXPECT_EQ(stringify(*dup.value), R"({"z":1,"a":2,"z":3})");
    EXPECT_EQ((*dup.value)["z"].asNumber(), 3);
}

// Numbers are rewritten in shortest form, "\/" becomes "/", a surrogate pair becomes one four-byte
// character, and a lone low surrogate is accepted and written as the three bytes shown.
TEST(JsonText, ReadsEscapesAndRewritesForeignSpellingOnce) {
    auto v = parse(R"({"a":1.0,"b":1E2,"c":"\u00e9\/\ud83d\ude00","d":"\udc00"})");
    ASSERT_TRUE(v) << v.error;
    EXPECT_EQ(stringify(*v.value), "{\"a\":1,\"b\":100,\"c\":\"é/😀\",\"d\":\"\xEF\xBF\xBD\"}");
}

TEST(JsonText, RefusesMalformedTextWithAPosition) {
    // Leading zeros, a bare dot or minus, raw control bytes, cut-off or surrogate-encoded UTF-8,
    // single quotes, NaN and unknown escapes are all refused.
    const char* bad[] = {
        "", "{", "{\"a\":}", "[1,]", "01", "1.", "-", "\"abc", "{\"a\" 1}", "tru", "[1] 2",
        "\"\x01\"", "\"\xC3\"", "\"\xED\xA0\x80\"", "{'a':1}", "NaN", "\"\\x\"",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        auto r = parse(text);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("position"), std::string::npos);
    }
    // A hundred thousand open brackets must come back as a failed parse.
    std::string deep(100000, '[');
    EXPECT_FALSE(parse(deep));
}

// Plain text is read eight bytes at a time; a byte that needs a look must be seen at every place
// within those eight, and only there.
TEST(JsonText, EveryByteThatNeedsALookIsSeenWhereverItFalls) {
    struct Row { const char* name; std::string byte; std::optional<std::string> read; };
    const Row rows[] = {
        {"quote escape", "\\\"", "\""}, {"unicode escape", "\\u00e9", "é"}, {"two-byte character", "é", "é"},
        {"four-byte character", "😀", "😀"}, {"control character", "\x1f", std::nullopt},
        {"broken character", "\xC3(", std::nullopt}, {"delete, plain", "\x7f", "\x7f"},
    };
    for (const Row& row : rows) {
        // Offsets 0 to 16 put the byte at each place in two eight-byte blocks and one past them,
        // while the padding always totals 17; the second string makes the parser carry on past the
        // first. Rows with no read value must fail at every offset.
        for (std::size_t at = 0; at < 17; ++at) {
            SCOPED_TRACE(std::string(row.name) + " after " + std::to_string(at));
            const std::string before(at, 'a'), after(17 - at, 'b');
            auto r = parse("[\"" + before + row.byte + after + "\",\"ccccccccc\"]");
            ASSERT_EQ(bool(r), row.read.has_value()) << r.error;
            if (r) {
                EXPECT_EQ(r.value->asArray()[0].asString(), before + *row.read + after);
            }
        }
    }
}

// Overflow reads as a signed infinity and underflow as zero, not as errors.
TEST(JsonText, OutOfRangeNumbersReadAsJavaScriptDoes) {
    EXPECT_TRUE(std::isinf((*parse("1e309").value).asNumber()));
    EXPECT_EQ((*parse("-1e309").value).asNumber(), -HUGE_VAL);
    EXPECT_EQ((*parse("1e-400").value).asNumber(), 0.0);
}

TEST(JsonObject, WithMemberKeepsIdentityWhenNothingChanges) {
    Value obj = *parse(R"({"a":1,"b":"x"})").value;
    // An equal value leaves nothing to change, so the very same object comes back; a real change
    // builds a new object and leaves the source untouched.
    Value same = withMember(obj, "a", Value(1));
    EXPECT_TRUE(same.sameObject(obj));
    Value changed = withMember(obj, "a", Value(2));
    EXPECT_FALSE(changed.sameObject(obj));
    EXPECT_EQ(stringify(changed), R"({"a":2,"b":"x"})");
    EXPECT_EQ(stringify(obj), R"({"a":1,"b":"x"})");
    // A new member goes at the end.
    EXPECT_EQ(stringify(withMember(obj, "c", Value(true))), R"({"a":1,"b":"x","c":true})");
    EXPECT_TRUE(withoutMember(obj, "zz").sameObject(obj));
    EXPECT_EQ(stringify(withoutMember(obj, "a")), R"({"b":"x"})");
}

// Texts longer than a Value holds inline are kept inside the block of the object or array that was
// parsed around them; one taken out must stay readable after its container is gone.
TEST(JsonText, LongTextsOutliveTheContainerTheyWereReadIn) {
    struct Row { const char* name; const char* json; Value (*take)(const Value&); const char* text; };
    const Row rows[] = {
        {"member of an object", R"({"id":"0123456789abcdefghij","n":1})",
         [](const Value& v) { return v["id"]; }, "0123456789abcdefghij"},
        {"item of an array", R"([1,"0123456789abcdefghij",true])",
         [](const Value& v) { return v.asArray()[1]; }, "0123456789abcdefghij"},
        {"escaped, in a nested object", R"({"a":{"b":"0123456789\"bcdefghij"},"c":"short"})",
         [](const Value& v) { return v["a"]["b"]; }, "0123456789\"bcdefghij"},
        {"the whole text", R"("0123456789abcdefghij")", [](const Value& v) { return v; },
         "0123456789abcdefghij"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Value text;
        {
            auto parsed = parse(row.json);
            ASSERT_TRUE(parsed) << parsed.error;
            EXPECT_EQ(stringify(*parsed.value), row.json);
            // The parsed result goes out of scope at the closing brace, so the text read after it
            // must not depend on that result.
            text = row.take(*parsed.value);
        }
        EXPECT_EQ(text.asString(), row.text);
        // It must also equal a Value built directly from the same text.
        EXPECT_EQ(text, Value(row.text));
    }
}

TEST(JsonValue, AccessorsOfTheWrongKindAreNeutral) {
    Value text("12");
    // The string "12" is not turned into a number.
    EXPECT_EQ(text.asNumber(), 0);
    EXPECT_TRUE(text.asObject().empty());
    EXPECT_TRUE(text["x"].isNull());
    EXPECT_EQ(Value(3).asString(), "");
}

TEST(JsonText, IndentsAsJsonStringifyWithTwoSpaces) {
    auto v = parse(R"({"a":[1,{"b":null}],"e":[],"o":{},"s":"x"})");
    ASSERT_TRUE(v);
    // Empty arrays and objects stay on one line, and each key is followed by ": ".
    EXPECT_EQ(stringifyIndented(*v.value, 2),
              "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"e\": [],\n"
              "  \"o\": {},\n  \"s\": \"x\"\n}");
    EXPECT_EQ(stringifyIndented(Value(3), 2), "3");
}

}  // namespace
}  // namespace oxbel::json

namespace oxbel::json {
namespace {

// A parse that fails halfway leaves items on the parser's scratch stack; the next parse on the
// same thread must not see them.
TEST(JsonText, AFailedParseLeavesNothingForTheNext) {
    // The text breaks off three levels deep, after items have been read.
    EXPECT_FALSE(parse(R"([1,{"a":[2,{"b":3,)"));
    auto next = parse(R"({"c":[4]})");
    ASSERT_TRUE(next) << next.error;
    EXPECT_EQ(stringify(*next.value), R"({"c":[4]})");
}

}  // namespace
}  // namespace oxbel::json
