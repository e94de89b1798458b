#pragma once
// A device of the app for sync tests: its own data directory, record store and ledger owner, and
// its own client of the shared sync stack, signed in and unlocked. Two of them in one test are
// two devices of one user.
//
// Invariants:
// - Every device of a test reads one clock that moves on by a millisecond at every reading, so
//   no two changes anywhere share a stamp and "the newer edit" always has one meaning.
// - A request can be made to fail (`failNext`): the HTTP client then answers the chosen request
//   with no reply, as a dropped connection would, and passes every other one through.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "api/cloud_sync.hpp"
#include "api/ledger_session.hpp"
#include "core/cloud/backend_client.hpp"
#include "core/cloud/key_vault.hpp"
#include "core/owner/ledger_owner.hpp"
#include "host/device_prefs.hpp"
#include "host/http_client.hpp"
#include "host/owner_ports.hpp"
#include "host/record_store.hpp"
#include "tests/core/cloud/cloud_fakes.hpp"

namespace oxbel::devicesync {

class TickingClock : public ports::Clock {
public:
    TickingClock()
        : ms_(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count()) {}
    std::int64_t nowMs() override { return ms_++; }
    std::string today() override { return "2026-01-01"; }

private:
    std::atomic<std::int64_t> ms_;
};

class QuietNotices : public ports::Notices {
public:
    void toast(std::string_view) override {}
    void console(std::string_view) override {}
};

// Passes requests to the real client, except the one `failNext` picks; `rewriteReplies` changes
// every answer before the client reads it (another server's way of writing the same data).
class FaultyHttp : public ports::HttpClient {
public:
    using Rewrite = std::function<void(const ports::HttpRequest&, ports::HttpResponse&)>;
    explicit FaultyHttp(ports::HttpClient& real) : real_(real) {}
    Result<ports::HttpResponse> send(const ports::HttpRequest& request) override {
        if (fail_ && fail_(request)) {
            fail_ = nullptr;
            return Result<ports::HttpResponse>::failure("Connection reset by peer");
        }
        auto reply = real_.send(request);
        if (reply && rewrite_) rewrite_(request, reply.value());
        return reply;
    }
    void failNext(std::function<bool(const ports::HttpRequest&)> which) { fail_ = std::move(which); }
    void rewriteReplies(Rewrite rewrite) { rewrite_ = std::move(rewrite); }

private:
    ports::HttpClient& real_;
    std::function<bool(const ports::HttpRequest&)> fail_;
    Rewrite rewrite_;
};

struct Device {
    Device(const std::filesystem::path& dir, TickingClock& clock, const std::string& baseUrl, const std::string& anonKey);

    // Signs in with the account's stored secret and unlocks (or creates) the data key.
    void signIn(const std::string& email, const std::string& password);
    // The current document (the owner's state).
    ledger::LedgerPtr document();
    // Applies a change through the owner's update path, as a command would.
    void change(const owner::LedgerOwner::Update& update);

    std::filesystem::path dir;
    TickingClock& clock;
    host::RecordStore store;
    host::DevicePrefs prefs;
    host::RecordStorePort storePort{store};
    host::PreferencesPort prefsPort{prefs};
    host::DeviceFilesPort files{dir, store};
    host::SystemRandom random;
    QuietNotices notices;
    owner::LedgerOwner owner;
    std::mutex lock;
    api::LedgerSession session;
    host::CurlHttpClient realHttp;
    FaultyHttp http{realHttp};
    cloud::testing::MemorySecrets secrets;
    cloud::BackendClient backend;
    cloud::KeyVault vault;
    api::CloudSync sync;
};

}  // namespace oxbel::devicesync
