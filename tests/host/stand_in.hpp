#pragma once
// A loopback HTTP server for one test, standing in for an outside service.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace oxbel::testing {

// A loopback server for one test: plain http, or https with a certificate made for the test.
class StandIn {
public:
    explicit StandIn(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() before the loop runs would be lost and the join would wait for ever.
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StandIn() {
        server_->stop();
        thread_.join();
    }
    httplib::Server& server() { return *server_; }
    int port() const { return port_; }
    std::string origin(const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }
    std::atomic<int> requests{0};

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace oxbel::testing
