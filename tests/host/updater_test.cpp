/*
 * Tests Updater against an update feed served on loopback. The UpdateFeed fixture answers each
 * request path from the files map, counts requests on the StandIn, and creates minisign keys and
 * signatures in the temporary folder at test time. Each Updater is given the feed's manifest URL,
 * a base64 public key, a staging folder under data/updates and the executable bin/oxbel, which
 * SetUp fills with "old build". Tests call check with a current version, then install the offer,
 * and use nothingWritten to prove that a refusal touched neither the staging folder nor the
 * executable.
 */
#include "host/updater.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "core/text/base64.hpp"
#include "host/http_client.hpp"
#include "tests/host/stand_in.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

namespace fs = std::filesystem;
using testing::StandIn;
using testing::TempFolder;

// Reads in binary mode so the artifact and signature bytes come back unchanged for comparison.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An update feed on loopback: a manifest and artifacts, with keys and signatures made by the
// minisign tool at test time.
class UpdateFeed : public ::testing::Test {
protected:
    TempFolder folder;
    std::map<std::string, std::string> files;  // path → body served
    // feed is built from server() during member initialisation. files is declared before feed, so
    // the map already exists when the server thread starts answering requests.
    StandIn feed{server()};
    HttpPolicy policy;
    std::unique_ptr<CurlHttpClient> http;
    const std::string newBuild = "#!/bin/sh\necho oxbel 0.8.0\n";

    std::unique_ptr<httplib::Server> server() {
        auto s = std::make_unique<httplib::Server>();
        // Every request is counted, including misses. A path not in files gets a 404, which is how
        // a missing manifest is simulated.
        s->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            ++feed.requests;
            const auto it = files.find(req.path);
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        return s;
    }

    void SetUp() override {
        // Only the feed's own origin is allowed, with plain http permitted on loopback, and
        // responses are capped at kArtifactLimit.
        policy.origins = {feed.origin()};
        policy.allowLoopbackHttp = true;
        policy.timeout = std::chrono::seconds(5);
        policy.maxResponseBytes = kArtifactLimit;
        http = std::make_unique<CurlHttpClient>(policy);
        fs::create_directories(folder / "bin");
        std::ofstream(folder / "bin" / "oxbel") << "old build";
    }

    void run(const std::string& command) {
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }
    // Creates a password-less key pair (-W) only on the first use of a name and reuses it
    // afterwards. It returns the whole .pub file in base64, the form Updater takes as its public
    // key.
    std::string key(const std::string& name) {
        const auto pub = folder / (name + ".pub");
        if (!fs::exists(pub)) run("minisign -G -W -p " + pub.string() + " -s " + (folder / (name + ".key")).string());
        return text::encodeBase64(readAll(pub));
    }
    // Signs with the trusted comment 'oxbel 0.8.0' and returns the .minisig file in base64. Each
    // call overwrites the same to-sign files, so a result must be used before the next call.
    std::string signature(const std::string& keyName, const std::string& bytes) {
        key(keyName);
        const auto file = folder / "to-sign";
        { std::ofstream(file, std::ios::binary) << bytes; }
        run("minisign -S -s " + (folder / (keyName + ".key")).string() + " -t 'oxbel 0.8.0' -m " + file.string() +
            " -x " + (folder / "to-sign.minisig").string());
        return text::encodeBase64(readAll(folder / "to-sign.minisig"));
    }
    std::string manifest(const std::string& version, const std::string& url, const std::string& sig) {
        return R"({"version":")" + version + R"(","notes":"Faster","pub_date":"2026-12-01T00:00:00Z",)" +
               R"("platforms":{"linux-x86_64":{"url":")" + url + R"(","signature":")" + sig + R"("}}})";
    }
    Updater updater(const std::string& publicKey) {
        return Updater(*http, {feed.origin() + "/latest.json", publicKey, folder / "data" / "updates",
                               folder / "bin" / "oxbel"});
    }
    // The staging folder must never have been created, and the executable must still hold "old
    // build".
    bool nothingWritten() {
        return !fs::exists(folder / "data" / "updates") && readAll(folder / "bin" / "oxbel") == "old build";
    }
};

// After a successful install the executable holds the new bytes, has its owner-execute bit set,
// and no .part file is left beside it.
TEST_F(UpdateFeed, ASignedNewerVersionIsStagedAndReplacesTheExecutable) {
    files["/oxbel-0.8.0"] = newBuild;
    files["/latest.json"] = manifest("0.8.0", feed.origin() + "/oxbel-0.8.0", signature("a", newBuild));
    Updater up = updater(key("a"));
    const auto offer = up.check("0.7.4");
    ASSERT_TRUE(offer.ok()) << offer.error();
    ASSERT_TRUE(offer->has_value());
    const auto installed = up.install(**offer);
    ASSERT_TRUE(installed.ok()) << installed.error();
    EXPECT_TRUE(installed->replaced);
    EXPECT_EQ(readAll(folder / "bin" / "oxbel"), newBuild);
    EXPECT_TRUE((fs::status(folder / "bin" / "oxbel").permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_FALSE(fs::exists(folder / "bin" / "oxbel.part"));
}

TEST_F(UpdateFeed, EveryRefusalLeavesNothingWritten) {
    const std::string goodSig = signature("a", newBuild);
    std::string flipped = newBuild;
    // XOR with 0x20 flips one bit of byte 5, enough to break the artifact signature.
    flipped[5] ^= 0x20;
    std::string forged = text::decodeBase64(goodSig).value();
    // The replacement has the same 28 characters as the original comment, so only the trusted
    // comment changes, and the signature covering it no longer matches.
    forged.replace(forged.find("trusted comment: oxbel 0.8.0"), 28, "trusted comment: oxbel 9.9.9");
    struct Row { const char* what; std::string artifact; std::string signature; };
    const Row rows[] = {
        {"a flipped byte in the artifact", flipped, goodSig},
        {"a signature from another key", newBuild, signature("b", newBuild)},
        {"a bad global signature", newBuild, text::encodeBase64(forged)},
    };
    Updater up = updater(key("a"));
    for (const auto& row : rows) {
        files["/oxbel-0.8.0"] = row.artifact;
        files["/latest.json"] = manifest("0.8.0", feed.origin() + "/oxbel-0.8.0", row.signature);
        const auto offer = up.check("0.7.4");
        // check accepts every row, even with a bad signature, so each refusal here must come from
        // install.
        ASSERT_TRUE(offer.ok() && offer->has_value()) << row.what;
        EXPECT_FALSE(up.install(**offer).ok()) << row.what;
        EXPECT_TRUE(nothingWritten()) << row.what;
    }
}

TEST_F(UpdateFeed, ManifestsThatOfferNothingOrCannotBeReadAreNotOffers) {
    files["/oxbel-0.8.0"] = newBuild;
    const std::string sig = signature("a", newBuild);
    Updater up = updater(key("a"));
    struct Row { const char* what; std::string manifest; bool fails; };
    const Row rows[] = {
        {"the same version", manifest("0.7.4", feed.origin() + "/oxbel-0.8.0", sig), false},
        {"an older version", manifest("0.7.3", feed.origin() + "/oxbel-0.8.0", sig), false},
        {"malformed", "{\"version\":", true},
        {"over the size cap", manifest("0.8.0", feed.origin() + "/oxbel-0.8.0", sig) +
                                  std::string(updates::kManifestLimit, ' '), true},
        {"an artifact on another origin", manifest("0.8.0", "http://127.0.0.2:1/oxbel-0.8.0", sig), true},
    };
    for (const auto& row : rows) {
        files["/latest.json"] = row.manifest;
        const auto offer = up.check("0.7.4");
        // A same or older version is a successful check with no offer, while a malformed,
        // oversized or cross-origin manifest makes check itself fail.
        EXPECT_EQ(!offer.ok(), row.fails) << row.what;
        if (offer.ok()) {
            EXPECT_FALSE(offer->has_value()) << row.what;
        }
        EXPECT_TRUE(nothingWritten()) << row.what;
    }
    files.erase("/latest.json");
    EXPECT_FALSE(up.check("0.7.4").ok()) << "no manifest at the address";
}

TEST_F(UpdateFeed, NoKeyOrNoFeedMeansNoUpdate) {
    files["/oxbel-0.8.0"] = newBuild;
    files["/latest.json"] = manifest("0.8.0", feed.origin() + "/oxbel-0.8.0", signature("a", newBuild));
    // With an empty key, check still offers 0.8.0, but install refuses.
    Updater keyless = updater("");
    const auto offer = keyless.check("0.7.4");
    ASSERT_TRUE(offer.ok() && offer->has_value());
    EXPECT_FALSE(keyless.install(**offer).ok());
    Updater unconfigured(*http, {"", key("a"), folder / "data" / "updates", folder / "bin" / "oxbel"});
    EXPECT_FALSE(unconfigured.configured());
    const auto none = unconfigured.check("0.7.4");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
    // Only the keyless check fetched the manifest, so the count is 1: install refused without
    // downloading the artifact, and the updater with an empty feed URL sent no request.
    EXPECT_EQ(feed.requests.load(), 1) << "an unconfigured updater asks nothing";
    EXPECT_TRUE(nothingWritten());
}

// The target's folder does not exist, so nothing can be replaced. The outcome is still ok, with
// replaced false and verifiedFile naming the staged file.
TEST(ReplaceExecutable, AnExecutableTheUserMayNotWriteIsLeftAndTheFileIsNamed) {
    TempFolder folder;
    std::ofstream(folder / "staged") << "new";
    const auto outcome = replaceExecutable(folder / "staged", folder / "missing-folder" / "oxbel");
    ASSERT_TRUE(outcome.ok());
    EXPECT_FALSE(outcome->replaced);
    EXPECT_EQ(outcome->verifiedFile, folder / "staged");
}

}  // namespace
}  // namespace oxbel::host
