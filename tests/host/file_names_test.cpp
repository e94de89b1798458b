/*
 * Checks three name validators (receipt names, export file names and backup dates) against one
 * table of inputs. Each rule must accept its own shape and refuse path separators, dot runs,
 * spaces or control bytes where its rule forbids them, as well as empty input and malformed text.
 */
#include "host/file_names.hpp"

#include <gtest/gtest.h>

namespace oxbel::host {
namespace {

TEST(FileNames, EachRuleAcceptsItsOwnShapeAndNothingElse) {
    using namespace std::string_literals;
    // Each row pairs a validator with an input and the expected verdict, so one loop can drive all
    // three rules.
    struct Row { bool (*rule)(std::string_view); std::string name; bool valid; };
    const Row rows[] = {
        {isValidReceiptName, "0lq2x8w1k3ab.jpg", true},
        {isValidReceiptName, "a-b_c.d", true},
        {isValidReceiptName, "../x.jpg", false},
        {isValidReceiptName, "a..b", false},
        {isValidReceiptName, "a b.jpg", false},
        {isValidReceiptName, "", false},
        {isValidReceiptName, "a/b", false},
        {isValidReceiptName, "caf\xc3\xa9", false},
        {isValidExportFileName, "report.csv", true},
        {isValidExportFileName, "Résumé 2024-25.pdf", true},
        {isValidExportFileName, "a/b.csv", false},
        {isValidExportFileName, "a\\b.csv", false},
        {isValidExportFileName, "c:report.csv", false},
        {isValidExportFileName, "..hidden", false},
        {isValidExportFileName, "", false},
        {isValidExportFileName, "tab\there", false},
        {isValidExportFileName, "nul\0here"s, false},
        {isValidExportFileName, "del\x7f", false},
        {isValidExportFileName, "c1\xc2\x85" "control", false},
        {isValidExportFileName, "bad\xff utf8", false},
        {isValidBackupDate, "2024-07-05", true},
        {isValidBackupDate, "2024-7-5", false},
        {isValidBackupDate, "2024/07/05", false},
        {isValidBackupDate, "2024-0a-05", false},
        {isValidBackupDate, "2024-07-055", false},
    };
    for (const Row& row : rows) {
        // The trace prints the failing name, which is otherwise invisible because every row shares
        // one expectation line.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.rule(row.name), row.valid);
    }
}

}  // namespace
}  // namespace oxbel::host
