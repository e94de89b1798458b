/*
 * Builds the updater from the build's feed and key, or from the OXBEL_UPDATE_FEED and
 * OXBEL_UPDATE_KEY environment values, and runs each check or install on a single worker thread
 * while callers read a copy of the shared state. check and install take the mutex, refuse while
 * either operation runs, set their flag and hand a lambda to run. run joins the previous thread
 * before starting the next one. Each lambda clears its flag and records its result under the same
 * mutex. The destructor joins the last worker, so no lambda outlives the object it reaches through
 * this.
 */
#include "api/update_service.hpp"

#include <cstdlib>

#include "core/text/url.hpp"
#include "host/http_client.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {
namespace {

namespace fs = std::filesystem;

// A test or a self-built copy may point the updater at its own feed and key; loopback http is
// allowed only for such a feed.
std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

UpdateService::UpdateService(const fs::path& dataDir) {
    const std::string feedOverride = fromEnvironment("OXBEL_UPDATE_FEED");
    const std::string keyOverride = fromEnvironment("OXBEL_UPDATE_KEY");
    const std::string feed = feedOverride.empty() ? settings::kUpdaterEndpoint : feedOverride;
    host::HttpPolicy policy;
    if (!feed.empty()) policy.origins = {text::originOf(feed)};
    // Loopback http is allowed only when the feed came from the environment, even when that
    // override equals the build's own address.
    policy.allowLoopbackHttp = !feedOverride.empty();
    policy.timeout = std::chrono::minutes(2);
    policy.maxResponseBytes = host::kArtifactLimit;
    http_ = std::make_unique<host::CurlHttpClient>(std::move(policy));
    std::error_code ec;
    // /proc/self/exe names the running program. When it cannot be read, the path is cleared and
    // the updater receives an empty path.
    executable_ = fs::read_symlink("/proc/self/exe", ec);
    if (ec) executable_.clear();
    updater_ = std::make_unique<host::Updater>(
        *http_, host::UpdaterSettings{feed, keyOverride.empty() ? settings::kUpdaterPublicKey : keyOverride,
                                      dataDir / "updates", executable_});
    state_.configured = updater_->configured();
}

UpdateService::~UpdateService() {
    if (worker_.joinable()) worker_.join();
}

UpdateService::State UpdateService::state() {
    std::lock_guard<std::mutex> held(mutex_);
    return state_;
}

void UpdateService::run(std::function<void()> work) {
    // A worker clears its flag just before its lambda returns and releases mutex_. check and
    // install reach this only after seeing both flags off, so the join waits at most for that
    // lambda to finish.
    if (worker_.joinable()) worker_.join();  // the previous operation has ended: its flag is off
    worker_ = std::thread(std::move(work));
}

void UpdateService::check(long long nowMs) {
    std::lock_guard<std::mutex> held(mutex_);
    if (!state_.configured || state_.checking || state_.installing) return;
    state_.checking = true;
    state_.lastCheckMs = nowMs;
    run([this] {
        auto found = updater_->check(settings::kVersion);
        std::lock_guard<std::mutex> done(mutex_);
        state_.checking = false;
        if (found.ok() && found->has_value()) state_.offer = **found;  // a failed check keeps what was found
    });
}

bool UpdateService::install() {
    std::lock_guard<std::mutex> held(mutex_);
    if (!state_.offer || state_.checking || state_.installing) return false;
    state_.installing = true;
    state_.error.clear();
    state_.installed.reset();
    // The offer is copied into the lambda, so the worker never reads state_.offer without holding
    // the lock.
    run([this, offer = *state_.offer] {
        auto installed = updater_->install(offer);
        std::lock_guard<std::mutex> done(mutex_);
        state_.installing = false;
        if (installed.ok()) {
            state_.installed = installed.value();
        } else {
            state_.error = installed.error();
        }
    });
    return true;
}

}  // namespace oxbel::api
