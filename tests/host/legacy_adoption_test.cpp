#include "host/legacy_adoption.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/host/temp_dir.hpp"

namespace oxbel::host {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;  // relative path → content

void writeTree(const fs::path& root, const Tree& tree) {
    for (const auto& [path, content] : tree) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary) << content;
    }
}

Tree readTree(const fs::path& root) {
    Tree tree;
    if (!fs::exists(root)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        tree[fs::relative(entry.path(), root).string()] = content.str();
    }
    return tree;
}

std::string reported(const AdoptionOutcome& outcome) {
    std::ostringstream err;
    reportAdoption(outcome, err);
    return err.str();
}

const Tree kLegacyInstall = {
    {"oxbel.db", "legacy db"},
    {"logs/errors.log", "old line\n"},
    {"backups/oxbel-backup-2024-07-01.json", "{}"},
    {"receipts/r1.jpg", "jpeg bytes"},
};

TEST(LegacyAdoption, CopiesOnceAndOnlyFromAnInstallWithADatabase) {
    struct Row {
        const char* name;
        Tree legacy;
        Tree data;
        const char* line;
        Tree dataAfter;
    };
    const std::vector<Row> rows = {
        {"whole legacy tree is copied", kLegacyInstall, {}, "oxbel: adopted data from com.mirel.oxbel\n",
         kLegacyInstall},
        {"same-named files are replaced, others kept", kLegacyInstall, {{"logs/errors.log", "new"}, {"mine.txt", "x"}},
         "oxbel: adopted data from com.mirel.oxbel\n",
         [] { Tree t = kLegacyInstall; t["mine.txt"] = "x"; return t; }()},
        {"legacy without a database is ignored", {{"logs/errors.log", "old"}}, {}, "", {}},
        {"no legacy folder", {}, {}, "", {}},
        {"existing database is never overwritten", kLegacyInstall, {{"oxbel.db", "current"}}, "",
         {{"oxbel.db", "current"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir parent;
        const fs::path legacy = parent.path() / "com.mirel.oxbel";
        const fs::path data = parent.path() / "com.tarnwell.oxbel";
        writeTree(legacy, row.legacy);
        writeTree(data, row.data);

        AdoptionOutcome outcome = adoptLegacyData(data);

        EXPECT_EQ(reported(outcome), row.line);
        EXPECT_EQ(readTree(data), row.dataAfter);
        EXPECT_EQ(readTree(legacy), row.legacy);
    }
}

TEST(LegacyAdoption, SecondRunCopiesNothingEvenWhenTheLegacyFolderChanged) {
    TempDir parent;
    const fs::path legacy = parent.path() / "com.mirel.oxbel";
    const fs::path data = parent.path() / "com.tarnwell.oxbel";
    writeTree(legacy, kLegacyInstall);
    ASSERT_EQ(adoptLegacyData(data).kind, AdoptionOutcome::Kind::Adopted);

    writeTree(legacy, {{"oxbel.db", "changed later"}, {"receipts/r2.jpg", "another"}});
    AdoptionOutcome again = adoptLegacyData(data);

    EXPECT_EQ(again.kind, AdoptionOutcome::Kind::NothingToAdopt);
    EXPECT_EQ(readTree(data), kLegacyInstall);
}

TEST(LegacyAdoption, FailureIsReportedAndKeepsWhatWasCopied) {
    TempDir parent;
    const fs::path legacy = parent.path() / "com.mirel.oxbel";
    const fs::path data = parent.path() / "com.tarnwell.oxbel";
    writeTree(legacy, {{"oxbel.db", "db"}, {"notes.txt", "legacy notes"}});
    fs::create_directories(data / "notes.txt");  // a folder where the file must go

    AdoptionOutcome outcome = adoptLegacyData(data);

    ASSERT_EQ(outcome.kind, AdoptionOutcome::Kind::Failed);
    EXPECT_EQ(reported(outcome).rfind("oxbel: could not adopt com.mirel.oxbel: cannot copy ", 0), 0u)
        << reported(outcome);
    EXPECT_TRUE(fs::is_directory(data / "notes.txt"));
}

TEST(LegacyAdoption, UnresolvedDataDirectoryFailsWithItsError) {
    AdoptionOutcome outcome = adoptLegacyData(Result<fs::path>::failure("no home folder: HOME is not set"));
    EXPECT_EQ(reported(outcome), "oxbel: could not adopt com.mirel.oxbel: no home folder: HOME is not set\n");
}

}  // namespace
}  // namespace oxbel::host
