// Every command that takes a number, over the real command table: a number out of any sane range,
// a fraction where a whole number is meant and a text each answer an error text, or the answer
// the command documents for them, and never reach a conversion out of range.

#include <gtest/gtest.h>

#include <string>

#include "api/commands.hpp"
#include "core/text/base64.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::api {
namespace {

constexpr const char* kAnswered = "";  // the command answers rather than refuses

struct Row {
    const char* command;
    const char* args;    // "@" stands for the number under test
    const char* number;
    const char* error;   // kAnswered, or the error text
};

std::string withNumber(std::string_view args, std::string_view number) {
    std::string text(args);
    text.replace(text.find('@'), 1, number);
    return text;
}

// Fault: the quick view cast a page-supplied year of 1e10 to int (undefined behaviour).
TEST(NumericArguments, OutOfRangeFractionalAndTextNumbersAreRefusedOrClampedNeverCast) {
    testing::TempFolder data;
    CommandTable table = makeCommandTable({data.path()});
    ASSERT_TRUE(table.invoke("import_open", json::Object{{"name", "s.csv"}, {"type", "text/csv"},
                                                         {"bytes", text::encodeBase64("Date,Description,Amount\n01/03/2025,Tea,-4\n")}}));

    const char* year = R"({"kind":"profile","key":"Personal","year":@})";
    const char* yearError = "argument year must be a whole number from 1 to 9999";
    const char* offset = R"({"offset":@})";
    const char* offsetError = "argument offset must be a whole number from 0 to 9007199254740992";
    const char* limit = R"({"limit":@})";
    const char* limitError = "argument limit must be a whole number from 0 to 9007199254740992";
    const char* window = R"({"window":@,"includeTyped":false})";
    const char* windowError = "Match within 3, 7, 14 or 30 days.";
    const char* column = R"({"hasHeader":true,"profile":"Personal","account":"A","columns":{"date":@}})";
    const char* columnError = "The date column is not one of this file's columns.";
    const char* hue = R"({"hue":@})";
    const Row rows[] = {
        {"dashboard_quick_view", year, "1e10", yearError},
        {"dashboard_quick_view", year, "-1e10", yearError},
        {"dashboard_quick_view", year, "2024.5", yearError},
        {"dashboard_quick_view", year, R"("2024")", "argument year must be a number"},
        {"dashboard_quick_view", year, "2024", kAnswered},
        {"transactions_view", offset, "1e10", kAnswered},  // a page past the end
        {"transactions_view", offset, "1e300", offsetError},
        {"transactions_view", offset, "-1e10", offsetError},
        {"transactions_view", offset, "1.5", offsetError},
        {"transactions_view", offset, R"("2")", "argument offset must be a number"},
        {"transactions_view", limit, "1e10", kAnswered},  // lowered to a page's most rows
        {"transactions_view", limit, "-1e10", limitError},
        {"transactions_view", limit, "1.5", limitError},
        {"transactions_view", limit, R"("2")", "argument limit must be a number"},
        {"transfer_review", window, "1e10", windowError},
        {"transfer_review", window, "-1e10", windowError},
        {"transfer_review", window, "7.5", windowError},
        {"transfer_review", window, R"("7")", windowError},
        {"import_preview", column, "1e10", columnError},
        {"import_preview", column, "-1e10", columnError},
        {"import_preview", column, "1.5", columnError},
        {"import_preview", column, R"("0")", columnError},
        {"set_accent_hue", hue, "1e10", kAnswered},  // a hue wraps round the colour wheel
        {"set_accent_hue", hue, "-1e10", kAnswered},
        {"set_accent_hue", hue, "1.5", kAnswered},
        {"set_accent_hue", hue, R"("12")", "argument hue must be a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " " + row.number);
        Reply reply = table.invokeText(row.command, withNumber(row.args, row.number));
        if (*row.error) {
            ASSERT_FALSE(reply);
            EXPECT_EQ(reply.error(), row.error);
        } else {
            EXPECT_TRUE(reply) << reply.error();
        }
    }
}

}  // namespace
}  // namespace oxbel::api
