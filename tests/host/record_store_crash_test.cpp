// A writer killed at any moment leaves a database that opens, passes its integrity check and
// holds exactly the patches committed before the kill: every acknowledged one, and at most the
// one in flight.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "core/json/value.hpp"
#include "host/record_store.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

// Patch n adds rows "n-a" and "n-b", deletes "(n-1)-b", rewrites the row "counter" and the
// setting "applied", with enough padding to span several pages. After patches 1..k the store holds
// exactly: 1-a … k-a, k-b, counter = k, applied = k.
std::string patchText(int n) {
    const std::string pad(3000, 'x');
    const std::string number = std::to_string(n);
    auto row = [&](const std::string& id) {
        return R"({"collection":"transactions","id":")" + id + R"(","data":"{\"n\":)" + number +
               R"(,\"pad\":\")" + pad + R"(\"}","updated_at":"2024-01-01T00:00:00.000Z"})";
    };
    return R"({"upserts":[)" + row(number + "-a") + "," + row(number + "-b") + "," + row("counter") +
           R"(],"deletes":[{"collection":"transactions","id":")" + std::to_string(n - 1) +
           R"(-b"}],"settings":{"applied":")" + number + R"("}})";
}

std::set<std::string> expectedIds(int k) {
    std::set<std::string> ids;
    for (int n = 1; n <= k; ++n) ids.insert(std::to_string(n) + "-a");
    if (k > 0) {
        ids.insert(std::to_string(k) + "-b");
        ids.insert("counter");
    }
    return ids;
}

// Child: applies patches from `first` on, writing each number to `ack` once it is committed.
[[noreturn]] void writeForever(const std::filesystem::path& dataDir, int first, int ack) {
    RecordStore store(dataDir);
    for (int n = first; n < first + 1000000; ++n) {
        auto patch = parsePatch(patchText(n));
        if (!patch || !store.write(*patch)) _exit(2);
        if (::write(ack, &n, sizeof n) != sizeof n) _exit(3);
    }
    _exit(0);
}

std::string integrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

TEST(RecordStoreCrash, KilledWriterLeavesAPrefixOfItsPatches) {
    testing::TempFolder temp;
    int applied = 0;
    // Each round kills the writer at another moment and continues from what survived.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            writeForever(temp.path(), applied + 1, pipeFds[1]);
        }
        ::close(pipeFds[1]);

        int acknowledged = applied, n = 0;
        while (acknowledged < applied + 10 + 5 * round && ::read(pipeFds[0], &n, sizeof n) == sizeof n)
            acknowledged = n;
        std::this_thread::sleep_for(std::chrono::microseconds(round * 700));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with status " << status;
        while (::read(pipeFds[0], &n, sizeof n) == sizeof n) acknowledged = n;
        ::close(pipeFds[0]);

        ASSERT_EQ(integrityCheck(temp / "oxbel.db"), "ok");
        RecordStore store(temp.path());
        auto text = store.readAllText();
        ASSERT_TRUE(text) << text.error();
        json::Value all = *json::parse(*text).value;
        const int k = std::stoi(std::string(all["settings"]["applied"].asString()));
        EXPECT_GE(k, acknowledged) << "an acknowledged patch was lost";
        EXPECT_LE(k, acknowledged + 1) << "a patch that was never sent is stored";
        std::set<std::string> ids;
        for (const json::Value& row : all["records"].asArray()) {
            ids.emplace(row["id"].asString());
            if (row["id"].asString() == "counter") {
                EXPECT_EQ((*json::parse(row["data"].asString()).value)["n"].asNumber(), k);
            }
        }
        EXPECT_EQ(ids, expectedIds(k));
        applied = k;
    }
}

}  // namespace
}  // namespace oxbel::host
