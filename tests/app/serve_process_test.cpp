// `oxbel serve` as scripts and browsers see it: the first line, the token, the guards, and the
// command table behind POST /invoke.

#include <gtest/gtest.h>

#include <regex>

#include "core/json/value.hpp"
#include "tests/app/serving_process.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel {
namespace {

// Each test starts a real serving child on a data directory whose name contains a space. Members
// are built in declaration order, so the folder exists before the child starts and the child has
// printed its port before `client` is made.
class ServeProcess : public ::testing::Test {
protected:
    testing::TempFolder data;
    ServingProcess oxbel{data.path() / "new data"};
    httplib::Client client = oxbel.client();

    // `httplib::Headers` is a multimap, so the token is added beside any headers the caller passes
    // in.
    httplib::Headers withToken(httplib::Headers headers = {}) const {
        headers.emplace("X-Oxbel-Token", oxbel.token());
        return headers;
    }
    httplib::Result invoke(const std::string& command, const std::string& body) {
        return client.Post(("/invoke/" + command).c_str(), withToken(), body, "application/json");
    }
};

TEST_F(ServeProcess, FirstLineGivesTheAddressWithALongRandomToken) {
    // The child was started with `--port 0`, so the address carries the port the system chose, and
    // the token has at least 32 characters from the URL-safe alphabet.
    EXPECT_TRUE(std::regex_match(oxbel.firstLine(), std::regex(R"(oxbel: serving at http://127\.0\.0\.1:[0-9]+/\?token=[A-Za-z0-9_-]{32,})")))
        << oxbel.firstLine();
    EXPECT_NE(oxbel.port(), 0);
}

TEST_F(ServeProcess, WithoutTheTokenNothingIsDone) {
    // Without the token both the page and a command answer 401, and the refused write never
    // creates the database file.
    auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 401);
    auto command = client.Post("/invoke/db_write", R"({"patch":"{}"})", "application/json");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->status, 401);
    EXPECT_FALSE(std::filesystem::exists(data.path() / "new data" / "oxbel.db"));
}

TEST_F(ServeProcess, TokenInTheAddressBecomesACookieAndARedirect) {
    // The token in the query is answered with a 303 to the bare address and a cookie whose name
    // carries the port; `rfind(..., 0) == 0` checks that the cookie text starts with name=token;.
    auto res = client.Get(("/?token=" + oxbel.token()).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 303);
    EXPECT_EQ(res->get_header_value("Location"), "http://127.0.0.1:" + std::to_string(oxbel.port()) + "/");
    const std::string cookie = res->get_header_value("Set-Cookie");
    const std::string name = "oxbel_token_" + std::to_string(oxbel.port());
    EXPECT_EQ(cookie.rfind(name + "=" + oxbel.token() + ";", 0), 0u) << cookie;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;

    // The cookie alone, with no token header, now opens the page.
    auto page = client.Get("/", {{"Cookie", name + "=" + oxbel.token()}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>oxbel</title>"), std::string::npos);
}

TEST_F(ServeProcess, CommandsAnswerTheirResultOrTheirErrorText) {
    auto empty = invoke("db_is_empty", "{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->body, "true");

    // An unknown command still answers a JSON body, with status 422 and the text under "error".
    auto unknown = invoke("no_such_command", "{}");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 422);
    auto error = json::parse(unknown->body);
    ASSERT_TRUE(error) << unknown->body;
    EXPECT_EQ((*error.value)["error"].asString(), "unknown command: no_such_command");
}

TEST_F(ServeProcess, ForeignOriginOrHostIsRefusedEvenWithTheToken) {
    struct Row { const char* name; httplib::Headers headers; int status; };
    const std::string own = "127.0.0.1:" + std::to_string(oxbel.port());
    const std::vector<Row> rows = {
        {"foreign origin", {{"Origin", "http://evil.example"}}, 403},
        {"foreign host", {{"Host", "evil.example"}}, 403},
        {"host on another port", {{"Host", "127.0.0.1:1"}}, 403},
        {"own origin", {{"Origin", "http://" + own}}, 200},
        {"localhost origin", {{"Origin", "http://localhost:" + std::to_string(oxbel.port())}}, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto res = client.Post("/invoke/db_is_empty", withToken(row.headers), "{}", "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, row.status);
    }
}

TEST_F(ServeProcess, EveryResponseCarriesTheContentPolicy) {
    // The policy header is checked on the page, on a command reached by GET and on a missing file.
    for (const char* path : {"/", "/invoke/db_is_empty", "/no-such-file"}) {
        SCOPED_TRACE(path);
        auto res = client.Get(path, withToken());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->get_header_value("Content-Security-Policy"),
                  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
                  "img-src 'self' data: blob:; connect-src 'self'");
    }
    // Even a response refused for lack of the token carries the policy.
    auto refused = client.Get("/");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->has_header("Content-Security-Policy"));
}

TEST_F(ServeProcess, WrittenRowsReadBack) {
    // The record travels as JSON text inside the row, and `db_read` must return that text
    // unchanged.
    const std::string record = R"({"id":"t1","amount":12.5,"updatedAt":"2024-07-01T00:00:00.000Z"})";
    json::Value row(json::Object{{"collection", json::Value("transactions")}, {"id", json::Value("t1")},
                                 {"data", json::Value(record)}, {"updated_at", json::Value("2024-07-01T00:00:00.000Z")}});
    json::Value patch(json::Object{{"upserts", json::Value(json::Array{row})},
                                   {"settings", json::Value(json::Object{{"theme", json::Value(R"("dark")")}})}});
    // The patch is itself passed as a string, and each settings value is JSON text, here the
    // quoted word dark.
    json::Value args(json::Object{{"patch", json::Value(json::stringify(patch))}});
    auto write = invoke("db_write", json::stringify(args));
    ASSERT_TRUE(write);
    ASSERT_EQ(write->status, 200) << write->body;
    EXPECT_EQ(write->body, "null");

    auto read = invoke("db_read", "{}");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->status, 200) << read->body;
    // `db_read` answers a JSON string whose content is the stored JSON, so it is parsed twice.
    auto text = json::parse(read->body);
    ASSERT_TRUE(text && text.value->isString()) << read->body;
    auto stored = json::parse(text.value->asString());
    ASSERT_TRUE(stored) << text.value->asString();
    std::span<const json::Value> records = (*stored.value)["records"].asArray();
    ASSERT_EQ(records.size(), 1u) << text.value->asString();
    EXPECT_EQ(records[0]["collection"].asString(), "transactions");
    EXPECT_EQ(records[0]["id"].asString(), "t1");
    EXPECT_EQ(records[0]["data"].asString(), record);
    EXPECT_TRUE(records[0]["deleted_at"].isNull());
    EXPECT_EQ((*stored.value)["settings"]["theme"].asString(), R"("dark")");
}

TEST(NoDisplay, OxbelSaysSoAndServesInTheBrowser) {
    testing::TempFolder data;
    // An empty mode with DISPLAY and WAYLAND_DISPLAY removed leaves oxbel to choose, and it falls
    // back to the browser and says so on standard error.
    ServingProcess oxbel(data.path() / "data", "");
    auto empty = oxbel.client().Post("/invoke/db_is_empty", {{"X-Oxbel-Token", oxbel.token()}}, "{}", "application/json");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->body, "true");
    EXPECT_EQ(testing::readText(oxbel.errorFile()), "oxbel: no display found; serving in the browser instead\n");
}

TEST_F(ServeProcess, EndsCleanlyOnSigterm) {
    // `stop` sends SIGTERM, and a clean shutdown exits normally with status 0.
    const int status = oxbel.stop();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace oxbel
