#pragma once
// The account's data key on this device: unlocked in memory for its owner, remembered in the
// credential store while the password lock is off, and kept wrapped under the password in the
// server's `crypto_meta` row.
//
// Invariants:
// - Memory holds a key only together with its owner's user id and the salt it was opened with;
//   a key is never used for another account.
// - A failed operation leaves memory and the remembered key as they were (only an unreadable
//   remembered key is deleted).
// - A key is created only when the `crypto_meta` read succeeded and found no wrapped key: a
//   failed read is passed on, never taken for a new account.
// - Remembering writes only if, after the export, memory still holds the same key for the same
//   owner and the lock is still off: a sign-out or an account switch meanwhile leaves nothing.
// - The old single entry "oxbel_e2ee_key" is never written and is deleted whenever keys are.
// - Thread-safe: the vault is shared by every worker that reads or writes the cloud.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/cloud/backend_client.hpp"
#include "core/cloud/crypto.hpp"
#include "core/ports/device_preferences.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::cloud {

inline constexpr const char* kLegacyKeyName = "oxbel_e2ee_key";
inline constexpr const char* kLockPreference = "oxbel_e2ee_lock";

struct KeyAndOwner {
    Key key;
    std::string owner;
    // Moves on whenever memory takes, drops or replaces its key: equal generations, same key.
    std::uint64_t generation = 0;
};

class KeyVault {
public:
    KeyVault(BackendClient& backend, ports::SecretStore& secrets, ports::DevicePreferences& preferences,
             ports::RandomSource& random, ports::Clock& clock)
        : backend_(backend), secrets_(secrets), preferences_(preferences), random_(random), clock_(clock) {}

    Outcome<Key> unlockOrCreateKey(const std::string& password);
    Done rewrapKey(const std::string& newPassword);
    Outcome<Key> resetEncryption(const std::string& newPassword);
    std::optional<Key> restoreKey();
    void forgetKey();
    void forgetAllKeys();
    void setPasswordLock(bool on);
    bool isPasswordLockOn();

    bool hasKey();
    std::optional<KeyAndOwner> keyAndOwner();

    // After a record failed to decrypt: when the account's salt is no longer the one this key was
    // opened with (another device reset the encryption), forgets the key and answers true, so the
    // user is asked for the password instead of every pass failing unseen.
    bool forgetIfResetElsewhere();

    // Remembers the key in memory under its owner when the lock is off (see the invariants).
    void remember();

private:
    struct Held {
        Key key;
        std::string owner;
        std::string salt;
        std::uint64_t generation = 0;
    };
    Outcome<std::string> signedInUserId();
    Outcome<Key> createKey(const std::string& userId, const std::string& password);
    void hold(Key key, std::string owner, std::string salt);
    static std::string rememberedName(const std::string& owner);
    static std::string saltPreference(const std::string& owner);

    BackendClient& backend_;
    ports::SecretStore& secrets_;
    ports::DevicePreferences& preferences_;
    ports::RandomSource& random_;
    ports::Clock& clock_;

    std::mutex mutex_;
    std::optional<Held> held_;
    std::uint64_t generation_ = 0;
};

}  // namespace oxbel::cloud
