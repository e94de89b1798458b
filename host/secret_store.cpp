/*
 * Gives the device a secret store, either the desktop keyring reached through libsecret loaded at
 * run time or an in-process map chosen by an environment variable. Every keyring entry carries one
 * string attribute, "name", under a single schema. Each keyring call builds a temporary attribute
 * table, calls the matching synchronous libsecret function and frees whatever it returned. When
 * the library cannot be loaded, availability is false, reads and listings come back empty, and
 * writes and removals fail with one fixed message.
 */
#include "host/secret_store.hpp"

#include <libsecret/secret.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "host/modules.hpp"

namespace oxbel::host {

namespace {

// Returned as the failure text by write and remove when secretLibrary() yields null.
constexpr std::string_view kNoKeyring = "The keyring cannot be reached: libsecret is not installed.";

// libsecret's and GLib's functions the store calls. The library (with GLib, GIO and D-Bus) is
// loaded at the store's first use rather than linked: a process that never reaches the keyring,
// such as a headless report, never maps it.
struct Secret {
    decltype(&secret_service_get_sync) serviceGet;
    decltype(&secret_password_lookupv_sync) lookup;
    decltype(&secret_password_storev_sync) store;
    decltype(&secret_password_clearv_sync) clear;
    decltype(&secret_password_searchv_sync) search;
    decltype(&secret_password_free) passwordFree;
    decltype(&secret_retrievable_get_attributes) attributesOf;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_error_free) errorFree;
    decltype(&g_hash_table_new) tableNew;
    decltype(&g_hash_table_insert) tableInsert;
    decltype(&g_hash_table_lookup) tableLookup;
    decltype(&g_hash_table_unref) tableUnref;
    decltype(&g_str_hash) strHash;
    decltype(&g_str_equal) strEqual;
    decltype(&g_list_free_full) listFreeFull;
};

// Loaded once; null when the library is missing or is not libsecret 1.
const Secret* secretLibrary() {
    // The function-local static is initialised once, even with concurrent first calls. A failed
    // load is remembered too, so a missing library is never retried within the process.
    static const Secret* const loaded = []() -> const Secret* {
        // RTLD_NOW resolves every symbol of the library at load time, so a broken install fails
        // here; RTLD_LOCAL keeps its symbols from resolving references of libraries loaded later.
        void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static Secret s;
        // The && chain stops at the first symbol that does not bind. The whole library then counts
        // as missing, so a partly filled table is never handed out.
        const bool bound = bindSymbol(library, "secret_service_get_sync", s.serviceGet) &&
                           bindSymbol(library, "secret_password_lookupv_sync", s.lookup) &&
                           bindSymbol(library, "secret_password_storev_sync", s.store) &&
                           bindSymbol(library, "secret_password_clearv_sync", s.clear) &&
                           bindSymbol(library, "secret_password_searchv_sync", s.search) &&
                           bindSymbol(library, "secret_password_free", s.passwordFree) &&
                           bindSymbol(library, "secret_retrievable_get_attributes", s.attributesOf) &&
                           bindSymbol(library, "g_object_unref", s.objectUnref) &&
                           bindSymbol(library, "g_error_free", s.errorFree) &&
                           bindSymbol(library, "g_hash_table_new", s.tableNew) &&
                           bindSymbol(library, "g_hash_table_insert", s.tableInsert) &&
                           bindSymbol(library, "g_hash_table_lookup", s.tableLookup) &&
                           bindSymbol(library, "g_hash_table_unref", s.tableUnref) &&
                           bindSymbol(library, "g_str_hash", s.strHash) &&
                           bindSymbol(library, "g_str_equal", s.strEqual) &&
                           bindSymbol(library, "g_list_free_full", s.listFreeFull);
        return bound ? &s : nullptr;
    }();
    return loaded;
}

// Every entry is found by its one attribute, "name".
const SecretSchema* schema() {
    // Zero-initialising leaves every attribute after "name" with a null name, and libsecret reads
    // a schema's attributes up to the first unnamed entry.
    static const SecretSchema s = [] {
        SecretSchema built{};
        built.name = "org.oxbel.Secret";
        built.flags = SECRET_SCHEMA_NONE;
        built.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return built;
    }();
    return &s;
}

// The attributes that find one entry by its name, or none (every entry); freed when it goes.
class Attributes {
public:
    // The table is made without destroy functions: it owns neither keys nor values, and unref
    // frees only the table itself.
    explicit Attributes(const Secret& lib) : lib_(lib), table_(lib.tableNew(lib.strHash, lib.strEqual)) {}
    Attributes(const Secret& lib, const std::string& name) : Attributes(lib) {
        // The table keeps a pointer into `name` without copying it, so the string must outlive
        // this object. Each caller passes a local `key` that lives for the whole call.
        lib.tableInsert(table_, const_cast<char*>("name"), const_cast<char*>(name.c_str()));
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    ~Attributes() { lib_.tableUnref(table_); }
    GHashTable* table() const { return table_; }

private:
    const Secret& lib_;
    GHashTable* table_;
};

// Frees the error it is given. A null error yields a fixed message instead.
std::string takeMessage(const Secret& lib, GError* error) {
    std::string message = error ? error->message : "The keyring did not answer.";
    if (error) lib.errorFree(error);
    return message;
}

class KeyringStore : public ports::SecretStore {
public:
    bool available() override {
        const Secret* library = lib();
        if (!library) return false;
        GError* error = nullptr;
        SecretService* service = library->serviceGet(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (!service) {
            // Called only to free the error; the message is dropped because availability is
            // reported as a bare false.
            takeMessage(*library, error);
            return false;
        }
        library->objectUnref(service);
        return true;
    }

    std::optional<std::string> read(std::string_view name) override {
        const Secret* library = lib();
        if (!library) return std::nullopt;
        const std::string key(name);
        GError* error = nullptr;
        // The temporary Attributes lives until the end of this full expression, after lookup
        // returns. A null result means either no such entry or a failure, and both read as absent.
        gchar* secret = library->lookup(schema(), Attributes(*library, key).table(), nullptr, &error);
        if (!secret) {
            if (error) library->errorFree(error);
            return std::nullopt;
        }
        std::string out(secret);
        library->passwordFree(secret);
        return out;
    }

    Status write(std::string_view name, std::string_view secret) override {
        const Secret* library = lib();
        if (!library) return failure(std::string(kNoKeyring));
        const std::string key(name), value(secret);
        const std::string label = "oxbel: " + key;
        GError* error = nullptr;
        // The entry is labelled "oxbel: " followed by its name, for example "oxbel: token". A
        // false return with the error set becomes a failure carrying libsecret's message.
        if (!library->store(schema(), Attributes(*library, key).table(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                         value.c_str(), nullptr, &error))
            return failure(takeMessage(*library, error));
        return success();
    }

    Status remove(std::string_view name) override {
        const Secret* library = lib();
        if (!library) return failure(std::string(kNoKeyring));
        const std::string key(name);
        GError* error = nullptr;
        // The boolean result is ignored. Only a set error counts as failure, so removing a name
        // that has no entry still succeeds.
        library->clear(schema(), Attributes(*library, key).table(), nullptr, &error);
        if (error) return failure(takeMessage(*library, error));
        return success();
    }

    std::vector<std::string> names(std::string_view prefix) override {
        std::vector<std::string> out;
        const Secret* library = lib();
        if (!library) return out;
        GError* error = nullptr;
        // A table with no attributes matches every entry of the schema, and SECRET_SEARCH_ALL
        // returns all matches, not only the first. After a search error the list is null, so no
        // names come back.
        GList* items = library->search(schema(), Attributes(*library).table(), SECRET_SEARCH_ALL, nullptr, &error);
        if (error) library->errorFree(error);
        for (GList* item = items; item; item = item->next) {
            // The attributes come back as a new reference, which is released below once the name
            // is checked.
            GHashTable* attributes = library->attributesOf(static_cast<SecretRetrievable*>(item->data));
            if (const auto* name = static_cast<const char*>(library->tableLookup(attributes, "name")))
                if (std::string_view(name).starts_with(prefix)) out.emplace_back(name);
            library->tableUnref(attributes);
        }
        // Each listed item is unreferenced through objectUnref as the list itself is freed.
        library->listFreeFull(items, library->objectUnref);
        return out;
    }

private:
    // Looked up at each call (once loaded, kept): making the store maps nothing.
    static const Secret* lib() { return secretLibrary(); }
};

// Keeps secrets only as long as the store object lives. Writing an existing name overwrites it,
// and removing an absent one succeeds. Because std::map is ordered, names come back sorted.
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

// Only the exact value "1" selects the memory store. Unset or any other value gives the keyring
// store, which loads libsecret only at its first call.
std::unique_ptr<ports::SecretStore> deviceSecretStore() {
    const char* memory = std::getenv("OXBEL_TEST_MEMORY_SECRETS");
    if (memory && std::string_view(memory) == "1") return std::make_unique<MemoryStore>();
    return std::make_unique<KeyringStore>();
}

}  // namespace oxbel::host
