/*
 * Tests update support: numeric version comparison, the built-in change log and which release
 * notes to show, and telling an update from a reinstall. It also covers reading an update manifest
 * and checking minisign signatures. The Signatures fixture runs the minisign tool to make real
 * keys and signatures in a temporary folder, so those tests need the tool on the path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/text/base64.hpp"
#include "core/updates/installation.hpp"
#include "core/updates/signed_update.hpp"
#include "core/updates/versions.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::updates {
namespace {

// Keeps only the version strings, so whole note lists can be compared in one assertion.
std::vector<std::string_view> versionsOf(const std::vector<ReleaseNotes>& notes) {
    std::vector<std::string_view> out;
    for (const auto& n : notes) out.push_back(n.version);
    return out;
}

TEST(Versions, CompareNumericallyPartByPart) {
    struct Row { const char* a; const char* b; int order; };
    const Row rows[] = {
        {"0.10.0", "0.9.9", 1}, {"0.7.4", "0.7.4", 0}, {"1.0", "1.0.0", 0}, {"0.7", "0.7.1", -1},
        {"1.x.2", "1.0.2", 0},  {"", "0", 0},          {"2", "10", -1},     {"0.7.10", "0.7.9", 1},
    };
    // Each row is checked both ways, so swapping the arguments must negate the result.
    for (const auto& r : rows) {
        EXPECT_EQ(compareVersions(r.a, r.b), r.order) << r.a << " vs " << r.b;
        EXPECT_EQ(compareVersions(r.b, r.a), -r.order) << r.b << " vs " << r.a;
    }
}

TEST(ReleaseNotes, TheChangeLogHoldsTheFiveReleasesNewestFirst) {
    std::vector<std::pair<std::string_view, std::size_t>> shape;
    for (const auto& entry : changeLog()) shape.emplace_back(entry.version, entry.items.size());
    const std::vector<std::pair<std::string_view, std::size_t>> expected = {
        {"0.7.4", 5}, {"0.7.3", 9}, {"0.7.2", 12}, {"0.7.1", 7}, {"0.7.0", 5}};
    EXPECT_EQ(shape, expected);
}

TEST(ReleaseNotes, WhatIsShownDependsOnTheVersionSeenAndTheUser) {
    using V = std::vector<std::string_view>;
    // With a version seen, the notes are those newer than it up to the running version, newest
    // first. The flag changes nothing in these rows.
    EXPECT_EQ(versionsOf(notesToShow("0.7.1", "0.7.4", true)), (V{"0.7.4", "0.7.3", "0.7.2"}));
    EXPECT_EQ(versionsOf(notesToShow("0.7.1", "0.7.3", false)), (V{"0.7.3", "0.7.2"}));
    EXPECT_EQ(versionsOf(notesToShow("0.7.4", "0.7.4", true)), V{});
    EXPECT_EQ(versionsOf(notesToShow(std::nullopt, "0.7.4", false)), V{}) << "a new user's first start";
    // With nothing seen, the flag alone decides between showing the running version's notes and
    // showing none.
    EXPECT_EQ(versionsOf(notesToShow(std::nullopt, "0.7.4", true)), V{"0.7.4"});
    EXPECT_EQ(versionsOf(notesToShow("0.7.1", "", true)), V{});
    EXPECT_EQ(versionsOf(notesUpTo("0.7.4", 3)), (V{"0.7.4", "0.7.3", "0.7.2"}));
    // notesUpTo returns at most the given count, from the version downward. Here only two come
    // back, as the log ends at 0.7.0.
    EXPECT_EQ(versionsOf(notesUpTo("0.7.1", 3)), (V{"0.7.1", "0.7.0"}));
}

TEST(Installation, StampsAndTheUpdatingMarkTellUpdateFromReinstall) {
    struct Row { std::optional<std::string> current, stored; const char* updatingTo; const char* running; Installation status; };
    const Row rows[] = {
        {std::nullopt, "1", "", "0.7.4", Installation::Unknown},
        {"1", std::nullopt, "", "0.7.4", Installation::First},
        {"1", "1", "0.7.4", "0.7.4", Installation::Same},
        {"2", "1", "0.7.4", "0.7.4", Installation::Updated},
        {"2", "1", "", "0.7.4", Installation::Reinstalled},
        {"2", "1", "0.7.5", "0.7.4", Installation::Reinstalled},
        {"2", "1", "", "", Installation::Reinstalled},
    };
    for (const auto& r : rows) {
        // Compared through installationName, so a failure prints readable names.
        EXPECT_EQ(installationName(installationStatus(r.current, r.stored, r.updatingTo, r.running)),
                  installationName(r.status));
    }
}

// Builds a manifest with one platform entry, by default for kPlatform.
std::string manifest(std::string_view version, std::string_view platform = kPlatform) {
    return R"({"version":")" + std::string(version) + R"(","notes":"Fixes","pub_date":"2026-12-01T00:00:00Z",)" +
           R"("platforms":{")" + std::string(platform) +
           R"(":{"url":"https://updates.example/oxbel-0.8.0","signature":"c2ln"}}})";
}

TEST(Manifest, OnlyAWholeManifestOfferingANewerVersionIsAnOffer) {
    const auto offer = readManifest(manifest("0.8.0"), "0.7.4");
    ASSERT_TRUE(offer.ok()) << offer.error();
    EXPECT_EQ(offer->version, "0.8.0");
    EXPECT_EQ(offer->url, "https://updates.example/oxbel-0.8.0");
    EXPECT_EQ(offer->signature, "c2ln");

    struct Row { std::string text; const char* why; };
    // Padding by kManifestLimit spaces puts the text past the cap, however long the rest is.
    const Row refused[] = {
        {manifest("0.7.4"), "the same version"},
        {manifest("0.7.3"), "an older version"},
        {manifest("0.8.0", "windows-x86_64"), "another platform only"},
        {manifest("0.8.0-beta"), "not a version number"},
        {"{\"version\":\"0.8.0\"", "not JSON"},
        {"[1,2]", "not an object"},
        {manifest("0.8.0") + std::string(kManifestLimit, ' '), "over the size cap"},
    };
    for (const auto& r : refused) EXPECT_FALSE(readManifest(r.text, "0.7.4").ok()) << r.why;
    // The same-version refusal has exactly the kNotNewer error.
    EXPECT_EQ(readManifest(manifest("0.7.4"), "0.7.4").error(), kNotNewer);
}

// Keys and signatures made by the minisign tool itself, so the reader is checked against the
// format as it is written, not as we would write it.
class Signatures : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test gets its own folder.
    testing::TempFolder folder;
    std::string artifact = "#!/bin/sh\necho the new oxbel\n";

    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Output is discarded. A non-zero exit fails the assertion, which returns from run only, so
    // the calling test goes on.
    void run(const std::string& command) { ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command; }
    std::string makeKey(const std::string& name) {
        // -W makes a key without a password. The public key file is returned base64-encoded, which
        // is the form verifySignature takes its key in.
        run("minisign -G -W -p " + (folder / (name + ".pub")).string() + " -s " + (folder / (name + ".key")).string());
        return text::encodeBase64(read(folder / (name + ".pub")));
    }
    std::string sign(const std::string& keyName, bool legacy = false) {
        const auto file = folder / "artifact";
        { std::ofstream(file, std::ios::binary) << artifact; }
        // -l asks for the legacy format and -t sets the trusted comment. Each call rewrites the
        // artifact and the one signature file, so the text is read back straight away.
        run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + (folder / (keyName + ".key")).string() +
            " -t 'oxbel 0.8.0' -m " + file.string() + " -x " + (folder / "artifact.minisig").string());
        return read(folder / "artifact.minisig");
    }
};

TEST_F(Signatures, AGoodSignatureVerifiesInBothFormats) {
    const std::string key = makeKey("a");
    EXPECT_TRUE(verifySignature(key, text::encodeBase64(sign("a")), artifact).ok());
    // The first call uses minisign's default format and the second the legacy one.
    EXPECT_TRUE(verifySignature(key, text::encodeBase64(sign("a", true)), artifact).ok());
}

TEST_F(Signatures, EveryTamperingIsRefused) {
    const std::string keyA = makeKey("a");
    makeKey("b");
    const std::string good = sign("a");
    const std::string byB = sign("b");
    const auto lines = [](std::string_view text) {
        std::vector<std::string> out;
        std::stringstream s{std::string(text)};
        for (std::string line; std::getline(s, line);) out.push_back(line);
        return out;
    };
    const auto join = [](const std::vector<std::string>& ls) {
        std::string out;
        for (const auto& l : ls) out += l + "\n";
        return out;
    };
    // B's signature carrying A's key id: the ids match, the signature does not.
    auto relabelled = lines(byB);
    {
        std::string sig = text::decodeBase64(relabelled[1]).value();
        const std::string aSig = text::decodeBase64(lines(good)[1]).value();
        sig.replace(2, 8, aSig.substr(2, 8));
        relabelled[1] = text::encodeBase64(sig);
    }
    auto forgedComment = lines(good);
    forgedComment[2] = "trusted comment: oxbel 9.9.9";
    std::string flipped = artifact;
    flipped[3] ^= 0x01;

    struct Row { const char* what; std::string signature; std::string data; std::string reason; };
    const Row rows[] = {
        {"a flipped byte in the download", good, flipped, "The update's signature does not match the download."},
        {"a wrong key id", byB, artifact, "The update was signed with another key."},
        {"another key's signature under this key id", join(relabelled), artifact,
         "The update's signature does not match the download."},
        {"a trusted comment changed after signing", join(forgedComment), artifact,
         "The update's trusted comment is not signed."},
        {"not a signature", "hello", artifact, "The update's signature is not a minisign signature."},
    };
    for (const auto& r : rows) {
        const auto status = verifySignature(keyA, text::encodeBase64(r.signature), r.data);
        ASSERT_FALSE(status.ok()) << r.what;
        EXPECT_EQ(status.error(), r.reason) << r.what;
    }
    // An empty key is refused as well.
    EXPECT_FALSE(verifySignature("", text::encodeBase64(good), artifact).ok()) << "no key configured";
}

}  // namespace
}  // namespace oxbel::updates
