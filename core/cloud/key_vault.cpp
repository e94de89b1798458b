/*
 * Keeps the account's data key in memory together with its owner, the salt it was opened with and
 * a generation counter, and lets the mutex guard only that state. unlockOrCreateKey reads the
 * `crypto_meta` row and either unwraps the stored key with a key derived from the password and
 * salt, or creates and uploads a new one. Both paths end in hold, which stores the key, saves the
 * salt in device preferences and calls remember to copy the key into the secret store under a
 * per-owner name while the lock is off. restoreKey reads that entry back on start, and forgetKey
 * and forgetAllKeys delete it.
 */
#include "core/cloud/key_vault.hpp"

#include "core/records/versions.hpp"

namespace oxbel::cloud {

namespace {

constexpr const char* kCryptoMeta = "crypto_meta";
constexpr const char* kWrongPassword = "Wrong password. Could not unlock your encrypted data.";

// The data key wrapped under the wrapping key: the JSON string of its base64.
Result<Key> unwrap(const Key& wrapping, const json::Value& wrapped) {
    // The opened payload has to be a JSON string, the key's base64 export; any other JSON kind
    // counts as malformed.
    auto opened = openJson(wrapping, wrapped);
    if (!opened) return Result<Key>::failure(opened.error());
    if (!opened->isString()) return Result<Key>::failure("Malformed wrapped key.");
    return importKey(opened->asString());
}

}  // namespace

// Owner "u1" gives "oxbel_e2ee_key_u1"; forgetAllKeys relies on this prefix and underscore.
std::string KeyVault::rememberedName(const std::string& owner) { return std::string(kLegacyKeyName) + "_" + owner; }
std::string KeyVault::saltPreference(const std::string& owner) { return "oxbel_e2ee_salt_" + owner; }

Outcome<std::string> KeyVault::signedInUserId() {
    auto user = backend_.currentUser();
    // A 401 from the server becomes the "Not signed in." error with its status kept; any other
    // failure is passed on unchanged.
    if (!user) return user.error().status == 401 ? Outcome<std::string>(cloudError("Not signed in.", 401))
                                                 : Outcome<std::string>(user.error());
    // A user with an empty id is also treated as not signed in, but this error carries no 401.
    if (user->id.empty()) return cloudError("Not signed in.");
    return user->id;
}

void KeyVault::hold(Key key, std::string owner, std::string salt) {
    {
        std::lock_guard guard(mutex_);
        // Taking a key moves the generation, so a remember that took its snapshot earlier will
        // find the generation changed and write nothing.
        held_ = Held{std::move(key), owner, salt, ++generation_};
    }
    (void)preferences_.set(saltPreference(owner), salt);
    // This is called after the guard is released because remember takes the same non-recursive
    // mutex and would deadlock otherwise.
    remember();
}

Outcome<Key> KeyVault::unlockOrCreateKey(const std::string& password) {
    auto userId = signedInUserId();
    if (!userId) return userId.error();
    auto rows = backend_.select(kCryptoMeta, "salt,wrapped_key", {{"user_id", *userId}});
    if (!rows) return rows.error();
    // No row, or a row whose wrapped_key is null, means the account has no key yet; a failed
    // select has already returned above.
    if (rows->empty() || (*rows)[0]["wrapped_key"].isNull()) return createKey(*userId, password);

    const json::Value& row = (*rows)[0];
    const std::string salt(row["salt"].asString());
    auto wrapping = deriveWrappingKey(password, salt);
    // A failed derivation and a failed unwrap both report the wrong password, and in either case
    // memory stays untouched.
    if (!wrapping) return cloudError(kWrongPassword);
    auto key = unwrap(*wrapping, row["wrapped_key"]);
    if (!key) return cloudError(kWrongPassword);
    hold(*key, *userId, salt);
    return std::move(key.value());
}

Outcome<Key> KeyVault::createKey(const std::string& userId, const std::string& password) {
    // Each new key gets a fresh salt; the key is stored sealed under the wrapping key as its
    // exported text.
    const std::string salt = newSalt(random_);
    auto wrapping = deriveWrappingKey(password, salt);
    if (!wrapping) return cloudError(wrapping.error());
    Key key = newDataKey(random_);
    const json::Value row = json::Object{
        {"user_id", userId}, {"salt", salt}, {"wrapped_key", sealJson(*wrapping, exportKey(key), random_)}};
    // The key is held only after the upsert on user_id has succeeded, so a failed save leaves
    // memory and the remembered key as they were.
    if (Done saved = backend_.upsert(kCryptoMeta, {row}, "user_id"); !saved) return saved.error();
    hold(key, userId, salt);
    return key;
}

Done KeyVault::rewrapKey(const std::string& newPassword) {
    auto userId = signedInUserId();
    if (!userId) return userId.error();
    auto held = keyAndOwner();
    if (!held) return cloudError("Unlock first. Your password is needed to re-wrap the key.");
    // Re-wrapping needs the signed-in user's own key, which is already in memory; the password
    // itself is not checked again.
    if (held->owner != *userId) return cloudError("Unlock first. This key belongs to another account.");

    const std::string salt = newSalt(random_);
    auto wrapping = deriveWrappingKey(newPassword, salt);
    if (!wrapping) return cloudError(wrapping.error());
    const json::Value row = json::Object{{"user_id", *userId},
                                         {"salt", salt},
                                         {"wrapped_key", sealJson(*wrapping, exportKey(held->key), random_)},
                                         {"updated_at", records::isoTime(clock_.nowMs())}};
    // If the upload fails, the held salt and the saved preference keep their old value.
    if (Done saved = backend_.upsert(kCryptoMeta, {row}, "user_id"); !saved) return saved;
    {
        std::lock_guard guard(mutex_);
        // Memory is checked again under the lock because another thread may have dropped or
        // replaced the key during the upsert. The generation stays the same, since the key has not
        // changed.
        if (held_ && held_->owner == *userId) held_->salt = salt;
    }
    (void)preferences_.set(saltPreference(*userId), salt);
    return done();
}

Outcome<Key> KeyVault::resetEncryption(const std::string& newPassword) {
    auto userId = signedInUserId();
    if (!userId) return userId.error();
    // Records go first, then settings, and the key is forgotten only after both deletes succeed; a
    // failure returns with the old key still held.
    if (Done gone = backend_.remove("records", {{"user_id", *userId}}); !gone) return gone.error();
    if (Done gone = backend_.remove("user_settings", {{"user_id", *userId}}); !gone) return gone.error();
    forgetKey();
    return createKey(*userId, newPassword);
}

std::optional<Key> KeyVault::restoreKey() {
    (void)secrets_.remove(kLegacyKeyName);
    // While the password lock is on, nothing is read from the secret store, so the password has to
    // be entered.
    if (isPasswordLockOn()) return std::nullopt;
    std::string userId;
    // The stored user is preferred; the server is asked only when none is stored.
    if (auto stored = backend_.storedUser()) userId = stored->id;
    else if (auto asked = backend_.currentUser()) userId = asked->id;
    if (userId.empty()) return std::nullopt;
    {
        std::lock_guard guard(mutex_);
        // A key already held for this user is returned as is. Otherwise any other owner's key is
        // dropped and the generation moves, so a pending remember of that key writes nothing.
        if (held_ && held_->owner == userId) return held_->key;
        held_.reset();
        ++generation_;
    }
    auto remembered = secrets_.read(rememberedName(userId));
    if (!remembered) return std::nullopt;
    auto key = importKey(*remembered);
    // The exported text is wiped whether or not the import succeeded.
    wipe(*remembered);
    if (!key) {
        (void)secrets_.remove(rememberedName(userId));
        return std::nullopt;
    }
    std::lock_guard guard(mutex_);
    // The salt comes from the preference saved by hold or rewrapKey, or is empty when none was
    // saved.
    held_ = Held{*key, userId, preferences_.get(saltPreference(userId)).value_or(""), ++generation_};
    return std::move(key.value());
}

void KeyVault::forgetKey() {
    std::string owner;
    {
        std::lock_guard guard(mutex_);
        if (held_) owner = held_->owner;
        held_.reset();
        ++generation_;
    }
    // Only the entry of the owner who was held is removed; other accounts' entries remain until
    // forgetAllKeys.
    if (!owner.empty()) (void)secrets_.remove(rememberedName(owner));
    (void)secrets_.remove(kLegacyKeyName);
}

void KeyVault::forgetAllKeys() {
    forgetKey();
    // Matches the exact legacy name or the name plus "_": "oxbel_e2ee_key_u1" is removed, while
    // "oxbel_e2ee_keyring" is kept.
    for (const std::string& name : secrets_.names(kLegacyKeyName))
        if (name == kLegacyKeyName || name.starts_with(std::string(kLegacyKeyName) + "_")) (void)secrets_.remove(name);
}

void KeyVault::setPasswordLock(bool on) {
    (void)preferences_.set(kLockPreference, on ? "1" : "0");
    if (on) {
        (void)secrets_.remove(kLegacyKeyName);
        if (auto held = keyAndOwner()) (void)secrets_.remove(rememberedName(held->owner));
    } else {
        remember();
    }
}

// Only "1" counts as on; a missing preference reads as off.
bool KeyVault::isPasswordLockOn() { return preferences_.get(kLockPreference).value_or("0") == "1"; }

bool KeyVault::hasKey() {
    std::lock_guard guard(mutex_);
    return held_.has_value();
}

std::optional<KeyAndOwner> KeyVault::keyAndOwner() {
    std::lock_guard guard(mutex_);
    // A held key without an owner is never handed out.
    if (!held_ || held_->owner.empty()) return std::nullopt;
    return KeyAndOwner{held_->key, held_->owner, held_->generation};
}

void KeyVault::remember() {
    std::optional<Held> snapshot;
    {
        std::lock_guard guard(mutex_);
        snapshot = held_;
    }
    // The lock is checked first to skip the export when nothing would be written.
    if (!snapshot || snapshot->owner.empty() || isPasswordLockOn()) return;
    std::string exported = exportKey(snapshot->key);
    // The lock is read again after the export, since setPasswordLock may have run in between.
    const bool lockOn = isPasswordLockOn();
    std::lock_guard guard(mutex_);
    if (!lockOn && held_ && held_->generation == snapshot->generation)
        (void)secrets_.write(rememberedName(snapshot->owner), exported);  // a failure only means asking again
    wipe(exported);
}

bool KeyVault::forgetIfResetElsewhere() {
    std::string owner, salt;
    {
        std::lock_guard guard(mutex_);
        if (!held_) return false;
        owner = held_->owner;
        salt = held_->salt;
    }
    auto rows = backend_.select(kCryptoMeta, "salt", {{"user_id", owner}});
    // A failed read, a missing row or the same salt all keep the key; only a readable, different
    // salt forgets it.
    if (!rows || rows->empty() || (*rows)[0]["salt"].asString() == salt) return false;
    forgetKey();
    return true;
}

}  // namespace oxbel::cloud
