#include "host/secret_store.hpp"

#include <libsecret/secret.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace oxbel::host {

namespace {

// Every entry is found by its one attribute, "name".
const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema built{};
        built.name = "org.oxbel.Secret";
        built.flags = SECRET_SCHEMA_NONE;
        built.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return built;
    }();
    return &s;
}

std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "The keyring did not answer.";
    if (error) g_error_free(error);
    return message;
}

class KeyringStore : public ports::SecretStore {
public:
    bool available() override {
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (!service) {
            takeMessage(error);
            return false;
        }
        g_object_unref(service);
        return true;
    }

    std::optional<std::string> read(std::string_view name) override {
        const std::string key(name);
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "name", key.c_str(), nullptr);
        if (!secret) {
            if (error) g_error_free(error);
            return std::nullopt;
        }
        std::string out(secret);
        secret_password_free(secret);
        return out;
    }

    Status write(std::string_view name, std::string_view secret) override {
        const std::string key(name), value(secret);
        const std::string label = "oxbel: " + key;
        GError* error = nullptr;
        if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                                        &error, "name", key.c_str(), nullptr))
            return failure(takeMessage(error));
        return success();
    }

    Status remove(std::string_view name) override {
        const std::string key(name);
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, "name", key.c_str(), nullptr);
        if (error) return failure(takeMessage(error));
        return success();
    }

    std::vector<std::string> names(std::string_view prefix) override {
        std::vector<std::string> out;
        GError* error = nullptr;
        GHashTable* none = g_hash_table_new(g_str_hash, g_str_equal);
        GList* items = secret_password_searchv_sync(schema(), none, SECRET_SEARCH_ALL, nullptr, &error);
        g_hash_table_unref(none);
        if (error) g_error_free(error);
        for (GList* item = items; item; item = item->next) {
            GHashTable* attributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(item->data));
            if (const auto* name = static_cast<const char*>(g_hash_table_lookup(attributes, "name")))
                if (std::string_view(name).starts_with(prefix)) out.emplace_back(name);
            g_hash_table_unref(attributes);
        }
        g_list_free_full(items, g_object_unref);
        return out;
    }
};

class MemoryStore : public ports::SecretStore {
public:
    bool available() override { return true; }
    std::optional<std::string> read(std::string_view name) override {
        std::lock_guard guard(mutex_);
        auto it = entries_.find(std::string(name));
        return it == entries_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    Status write(std::string_view name, std::string_view secret) override {
        std::lock_guard guard(mutex_);
        entries_[std::string(name)] = std::string(secret);
        return success();
    }
    Status remove(std::string_view name) override {
        std::lock_guard guard(mutex_);
        entries_.erase(std::string(name));
        return success();
    }
    std::vector<std::string> names(std::string_view prefix) override {
        std::lock_guard guard(mutex_);
        std::vector<std::string> out;
        for (const auto& entry : entries_)
            if (entry.first.starts_with(prefix)) out.push_back(entry.first);
        return out;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> entries_;
};

}  // namespace

std::unique_ptr<ports::SecretStore> deviceSecretStore() {
    const char* memory = std::getenv("OXBEL_TEST_MEMORY_SECRETS");
    if (memory && std::string_view(memory) == "1") return std::make_unique<MemoryStore>();
    return std::make_unique<KeyringStore>();
}

}  // namespace oxbel::host
