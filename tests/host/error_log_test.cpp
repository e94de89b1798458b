/*
 * Tests the error log kept under a data folder's logs folder. appendErrorLog writes each entry as
 * one line to errors.log, creating the folders on first use. Once the current log is larger than
 * kErrorLogRotateBytes, it first moves that log over errors.old.log, and it refuses entries longer
 * than kMaxErrorLogEntryBytes. exportErrorLog joins the old and current logs into a file in the
 * home folder.
 */
#include <gtest/gtest.h>

#include "host/error_log.hpp"
#include "host/error_log_writer.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

using testing::TempFolder;

TEST(ErrorLog, RotatesOnlyWhenLargerThanTheThreshold) {
    struct Row { std::uintmax_t size; bool rotates; };
    // Exactly the threshold keeps appending; one byte more rotates first, so the new entry starts
    // a fresh log and the earlier "oldest" content is lost.
    for (const Row row : {Row{kErrorLogRotateBytes, false}, Row{kErrorLogRotateBytes + 1, true}}) {
        SCOPED_TRACE(row.size);
        TempFolder temp;
        const std::string full(row.size, 'a');
        testing::writeText(temp / "logs" / "errors.log", full);
        testing::writeText(temp / "logs" / "errors.old.log", "oldest");

        ASSERT_TRUE(appendErrorLog(temp.path(), R"({"msg":"new"})"));
        if (row.rotates) {
            EXPECT_EQ(testing::readText(temp / "logs" / "errors.old.log"), full);
            EXPECT_EQ(testing::readText(temp / "logs" / "errors.log"), "{\"msg\":\"new\"}\n");
        } else {
            EXPECT_EQ(testing::readText(temp / "logs" / "errors.old.log"), "oldest");
            EXPECT_EQ(testing::readText(temp / "logs" / "errors.log"), full + "{\"msg\":\"new\"}\n");
        }
    }
}

TEST(ErrorLog, FirstEntryCreatesTheFolderAndTheLog) {
    TempFolder temp;
    // Neither the data folder nor its logs folder exists before this call.
    ASSERT_TRUE(appendErrorLog(temp / "data", "one"));
    ASSERT_TRUE(appendErrorLog(temp / "data", "two"));
    EXPECT_EQ(testing::readText(temp / "data" / "logs" / "errors.log"), "one\ntwo\n");
}

TEST(ErrorLog, OversizedEntryIsRefusedAndChangesNothing) {
    TempFolder temp;
    // An entry of exactly the limit is accepted. The snapshot is taken after it, so the comparison
    // covers only the refused call.
    EXPECT_TRUE(appendErrorLog(temp.path(), std::string(kMaxErrorLogEntryBytes, 'x')));
    const auto before = testing::snapshot(temp.path());

    Status appended = appendErrorLog(temp.path(), std::string(50 * 1000 * 1000, 'x'));
    ASSERT_FALSE(appended);
    // The message reports both the entry's size and the limit.
    EXPECT_EQ(appended.error(), "log entry too long: 50000000 bytes, at most 65536");
    EXPECT_EQ(testing::snapshot(temp.path()), before);
}

TEST(ErrorLog, ExportJoinsTheOldLogAndTheCurrentOne) {
    testing::TempHome home;
    TempFolder data;
    testing::writeText(data / "logs" / "errors.old.log", "old\n");
    testing::writeText(data / "logs" / "errors.log", "new\n");
    auto exported = exportErrorLog(data.path());
    ASSERT_TRUE(exported) << exported.error();
    EXPECT_EQ(*exported, home / "oxbel-error-log.txt");
    // The old log's content comes first, then the current one's.
    EXPECT_EQ(testing::readText(*exported), "old\nnew\n");
}

TEST(ErrorLog, ExportWithoutLogsSaysSo) {
    testing::TempHome home;
    TempFolder data;
    auto exported = exportErrorLog(data.path());
    ASSERT_TRUE(exported) << exported.error();
    // Even with no logs, a file is written holding a fixed notice.
    EXPECT_EQ(testing::readText(*exported), "no errors logged");
}

}  // namespace
}  // namespace oxbel::host
