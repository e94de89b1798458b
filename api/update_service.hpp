#pragma once
// The update check and install, run on a thread of their own so the command thread never waits
// on the network; the page asks for the state.
//
// Invariants:
// - With no feed configured (the build's address and OXBEL_UPDATE_FEED both empty) nothing is
//   ever fetched and no update is offered.
// - One operation at a time: a check or install asked for while one runs is ignored.
// - Destroying the service waits for the running operation's thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/updates/signed_update.hpp"
#include "host/updater.hpp"

namespace oxbel::api {

class UpdateService {
public:
    explicit UpdateService(const std::filesystem::path& dataDir);
    ~UpdateService();
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    struct State {
        bool configured = false;
        bool checking = false;
        bool installing = false;
        std::optional<updates::UpdateOffer> offer;
        std::optional<long long> lastCheckMs;
        std::string error;                         // the last install's failure, "" when none
        std::optional<host::Installed> installed;  // the last install's outcome
    };
    State state();
    // Starts a check; `nowMs` stamps it.
    void check(long long nowMs);
    // Starts installing the offered version; false when there is none or one runs.
    bool install();
    // The executable's path as it was at start: after an update it names the new program.
    const std::filesystem::path& executable() const { return executable_; }

private:
    void run(std::function<void()> work);

    std::filesystem::path executable_;
    std::unique_ptr<ports::HttpClient> http_;
    std::unique_ptr<host::Updater> updater_;
    std::mutex mutex_;
    State state_;
    std::thread worker_;
};

}  // namespace oxbel::api
