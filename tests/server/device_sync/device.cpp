/*
 * Builds one test device by constructing its members in declaration order, from the record store
 * and preferences up through the ledger owner, session, HTTP stack, backend client, key vault and
 * sync object. Every access to the owner or session goes through the device's mutex, which the
 * constructor also holds while the session loads its saved state. Signing in first signs in to the
 * backend and then unlocks the vault with the same password.
 */
#include "tests/server/device_sync/device.hpp"

#include <gtest/gtest.h>

#include "core/text/url.hpp"

namespace oxbel::devicesync {

Device::Device(const std::filesystem::path& dir_, TickingClock& clock_, const std::string& baseUrl, const std::string& anonKey)
    : dir(dir_),
      clock(clock_),
      store(dir_),
      prefs(dir_),
      owner({storePort, prefsPort, files, clock_, random, notices}),
      session(owner, clock_, prefsPort, random, lock),
      realHttp(host::HttpPolicy{{text::originOf(baseUrl)}, true, std::chrono::milliseconds(60000)}),
      backend(cloud::BackendConfig{baseUrl, anonKey}, http, clock_, secrets),
      vault(backend, secrets, prefsPort, random, clock_),
      sync(backend, vault, session) {
    std::lock_guard held(lock);
    session.ensureLoaded();
}

void Device::signIn(const std::string& email, const std::string& password) {
    cloud::Done signedIn = backend.signInWithPassword(email, password);
    // ASSERT_TRUE in a void function only returns from signIn, so a failed sign-in skips the key
    // unlock but does not stop the caller.
    ASSERT_TRUE(signedIn) << signedIn.error().message;
    auto key = vault.unlockOrCreateKey(password);
    ASSERT_TRUE(key) << key.error().message;
}

ledger::LedgerPtr Device::document() {
    std::lock_guard held(lock);
    return owner.state();
}

void Device::change(const owner::LedgerOwner::Update& update) {
    std::lock_guard held(lock);
    session.apply(update);
}

}  // namespace oxbel::devicesync
