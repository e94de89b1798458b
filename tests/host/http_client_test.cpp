/*
 * Runs CurlHttpClient against a local httplib server wrapped in StandIn, whose request counter
 * proves whether the server was reached. The tests cover a normal exchange, addresses the policy
 * refuses before connecting, redirects returned without being followed, response size and timeout
 * limits, and a TLS server with a self-signed certificate. Every handler increments the counter,
 * so a count of zero means no request arrived.
 */
#include "host/http_client.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/host/stand_in.hpp"
#include "tests/host/temp_folder.hpp"

namespace oxbel::host {
namespace {

using testing::StandIn;

using namespace std::chrono_literals;

HttpPolicy loopbackPolicy(const StandIn& standIn) {
    HttpPolicy policy;
    policy.origins = {standIn.origin()};
    policy.allowLoopbackHttp = true;
    policy.timeout = 2s;
    return policy;
}

// The handlers capture `self` by reference because the StandIn they count on is built only after
// this server exists; the caller must point `self` at it before any request arrives.
std::unique_ptr<httplib::Server> echoServer(StandIn*& self) {
    auto server = std::make_unique<httplib::Server>();
    // Replies 201 and echoes both the body and the Authorization header it received, so the test
    // can see what was actually sent.
    server->Post("/echo", [&self](const httplib::Request& req, httplib::Response& res) {
        ++self->requests;
        res.status = 201;
        res.set_header("X-Seen-Auth", req.get_header_value("Authorization"));
        res.set_content(req.body, "application/json");
    });
    server->Get("/moved", [&self](const httplib::Request&, httplib::Response& res) {
        ++self->requests;
        // The redirect points at port 1, an origin no policy here allows, so a client that
        // followed it could not quietly succeed.
        res.set_redirect("http://127.0.0.1:1/elsewhere");
    });
    server->Get("/big", [&self](const httplib::Request&, httplib::Response& res) {
        ++self->requests;
        // At 4096 bytes, this reply exceeds the 1000-byte limit set in the bounds test.
        res.set_content(std::string(4096, 'x'), "text/plain");
    });
    server->Get("/slow", [&self](const httplib::Request&, httplib::Response& res) {
        ++self->requests;
        // The 1500 ms delay exceeds the 300 ms timeout of the bounds test but stays under the
        // default 2 s.
        std::this_thread::sleep_for(1500ms);
        res.set_content("late", "text/plain");
    });
    server->Get("/missing", [&self](const httplib::Request&, httplib::Response& res) {
        ++self->requests;
        res.status = 404;
        res.set_content(R"({"error":"no such thing"})", "application/json");
    });
    return server;
}

class HttpClientTest : public ::testing::Test {
protected:
    // Declared before standIn so that it is already initialised when echoServer binds its handlers
    // to it; members are built in declaration order.
    StandIn* self = nullptr;
    StandIn standIn{echoServer(self)};
    // Points the handlers at the fixture's StandIn before any test body sends a request.
    void SetUp() override { self = &standIn; }
};

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAndReturnsAnyStatus) {
    CurlHttpClient client(loopbackPolicy(standIn));
    const auto reply = client.send({"POST", standIn.origin() + "/echo",
                                    {{"Authorization", "Bearer t0k"}, {"Content-Type", "application/json"}},
                                    R"({"a":1})"});
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->status, 201);
    EXPECT_EQ(reply->body, R"({"a":1})");
    // Header lookup ignores case: "X-SEEN-AUTH" finds the "X-Seen-Auth" header the server set.
    EXPECT_EQ(reply->header("X-SEEN-AUTH"), "Bearer t0k");

    // An error status is still a successful reply; only transport or policy failures make send
    // fail.
    const auto missing = client.send({"GET", standIn.origin() + "/missing", {}, ""});
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, R"({"error":"no such thing"})");
}

TEST_F(HttpClientTest, RefusedAddressesAreNeverContacted) {
    struct Row { const char* why; HttpPolicy policy; std::string url; };
    HttpPolicy noHttp = loopbackPolicy(standIn);
    noHttp.allowLoopbackHttp = false;
    HttpPolicy otherOrigin = loopbackPolicy(standIn);
    otherOrigin.origins = {"http://127.0.0.1:1"};
    const Row rows[] = {
        {"plain http without the test allowance", noHttp, standIn.origin() + "/missing"},
        {"an origin not configured", otherOrigin, standIn.origin() + "/missing"},
        {"user information hiding the host", loopbackPolicy(standIn),
         "http://127.0.0.1:" + std::to_string(standIn.port()) + "@evil.example/missing"},
        {"not a web address", loopbackPolicy(standIn), "file:///etc/passwd"},
    };
    for (const auto& row : rows) {
        CurlHttpClient client(row.policy);
        const auto reply = client.send({"GET", row.url, {}, ""});
        EXPECT_FALSE(reply.ok()) << row.why;
    }
    // A count of zero shows that every refusal happened before any connection was made.
    EXPECT_EQ(standIn.requests.load(), 0);

    CurlHttpClient client(loopbackPolicy(standIn));
    // A CR LF inside a header value would inject a second header line, so the whole request is
    // refused unsent.
    EXPECT_FALSE(client.send({"GET", standIn.origin() + "/missing", {{"X-A", "1\r\nX-B: 2"}}, ""}).ok());
    EXPECT_EQ(standIn.requests.load(), 0);
}

TEST_F(HttpClientTest, RedirectsSizeAndTimeAreBounded) {
    HttpPolicy policy = loopbackPolicy(standIn);
    policy.maxResponseBytes = 1000;
    policy.timeout = 300ms;
    CurlHttpClient client(policy);

    const auto moved = client.send({"GET", standIn.origin() + "/moved", {}, ""});
    ASSERT_TRUE(moved.ok());
    // The 302 comes back as the answer instead of being followed.
    EXPECT_EQ(moved->status, 302);
    EXPECT_EQ(moved->header("location"), "http://127.0.0.1:1/elsewhere");

    const auto big = client.send({"GET", standIn.origin() + "/big", {}, ""});
    ASSERT_FALSE(big.ok());
    EXPECT_EQ(big.error(), "The reply was larger than allowed.");

    const auto slow = client.send({"GET", standIn.origin() + "/slow", {}, ""});
    ASSERT_FALSE(slow.ok());
    EXPECT_EQ(slow.error(), "The server took too long to answer.");
}

// openssl makes a throwaway self-signed certificate for 127.0.0.1. The origin is allowed, so only
// certificate verification can refuse the request, and the handler must never run.
TEST(HttpClientTls, AnUntrustedCertificateIsRefused) {
    testing::TempFolder folder;
    const auto key = folder.path() / "key.pem";
    const auto cert = folder.path() / "cert.pem";
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                             "subjectAltName=IP:127.0.0.1 -keyout " + key.string() + " -out " + cert.string() +
                             " >/dev/null 2>&1";
    // Requires the openssl command on the PATH; the key and certificate land in the temporary
    // folder.
    ASSERT_EQ(std::system(make.c_str()), 0);
    StandIn* self = nullptr;
    auto server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    ASSERT_TRUE(server->is_valid());
    server->Get("/", [&self](const httplib::Request&, httplib::Response& res) {
        ++self->requests;
        res.set_content("secret", "text/plain");
    });
    StandIn standIn(std::move(server));
    // Set only now because the handler cannot run before the StandIn exists.
    self = &standIn;
    HttpPolicy policy;
    policy.origins = {standIn.origin("https")};
    policy.timeout = 2s;
    CurlHttpClient client(policy);
    const auto reply = client.send({"GET", standIn.origin("https") + "/", {}, ""});
    ASSERT_FALSE(reply.ok());
    EXPECT_NE(reply.error().find("certificate"), std::string::npos) << reply.error();
    EXPECT_EQ(standIn.requests.load(), 0);
}

}  // namespace
}  // namespace oxbel::host
