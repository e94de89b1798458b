#pragma once
// The host's side of the ledger owner's ports: the record store, the device preferences, the
// backup and receipt folders, the export folder, the clock and the random source, as the core
// asks for them.
//
// Invariants:
// - The adapters own nothing: they call the host services the command table shares, so the owner
//   and the host commands see one store connection and one set of preferences.
// - Rows cross as the record store's own shapes; nothing here reads or changes a record.

#include <filesystem>

#include "core/ports/clock.hpp"
#include "core/ports/device_files.hpp"
#include "core/ports/device_preferences.hpp"
#include "core/ports/file_saver.hpp"
#include "core/ports/random_source.hpp"
#include "core/ports/row_store.hpp"
#include "host/device_prefs.hpp"
#include "host/record_store.hpp"

namespace oxbel::host {

class RecordStorePort : public ports::RowStore {
public:
    explicit RecordStorePort(host::RecordStore& store) : store_(store) {}
    Result<bool> isEmpty() override;
    Status read(ports::StoredRowReader& reader) override;
    Status write(const ports::Patch& patch) override;
    bool replacedSinceLastUse() override { return store_.replacedSinceLastUse(); }

private:
    host::RecordStore& store_;
};

class PreferencesPort : public ports::DevicePreferences {
public:
    explicit PreferencesPort(DevicePrefs& prefs) : prefs_(prefs) {}
    std::optional<std::string> get(std::string_view key) override;
    Status set(std::string_view key, std::string_view value) override;
    Status remove(std::string_view key) override;

private:
    DevicePrefs& prefs_;
};

class DeviceFilesPort : public ports::DeviceFiles {
public:
    DeviceFilesPort(std::filesystem::path dataDir, RecordStore& store)
        : dataDir_(std::move(dataDir)), store_(store) {}
    Result<std::string> saveBackup(std::string_view content, std::string_view date) override;
    Status purgeReceipts() override;
    // Checkpoints the store's log into its main file first. Tests stop the process at that point
    // (after the checkpoint, before any file goes) by setting OXBEL_TEST_KILL_BEFORE_RECEIPT_REMOVAL.
    Status deleteReceipts(const std::vector<std::string>& names) override;
    Result<std::string> saveReceipt(std::string_view name, std::string_view dataUrl) override;
    Status deleteReceipt(std::string_view name) override;
    Result<std::string> readReceipt(std::string_view name) override;
    bool hasReceipt(std::string_view name) override;
    Status flushStore() override;

private:
    std::filesystem::path dataDir_;
    host::RecordStore& store_;
};

// Files for the user, in the export folder (Downloads, else home).
class FileSaverPort : public ports::FileSaver {
public:
    Result<std::string> saveFile(std::string_view content, std::string_view fileName) override;
};

// The system clock; today is the local calendar day.
class SystemClock : public ports::Clock {
public:
    std::int64_t nowMs() override;
    std::string today() override;
};

// The operating system's cryptographic generator.
class SystemRandom : public ports::RandomSource {
public:
    void fill(std::span<std::uint8_t> out) override;
};

// Hands memory freed by the allocator back to the system: loading parses the whole ledger once,
// and its scratch would otherwise stay resident for the life of the process.
void returnFreedMemory();

}  // namespace oxbel::host
