#include "host/owner_ports.hpp"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "core/json/value.hpp"
#include "host/backups.hpp"
#include "host/receipts.hpp"

namespace oxbel::host {

Result<bool> RecordStorePort::isEmpty() { return store_.isEmpty(); }

Result<ports::StoredRows> RecordStorePort::read() {
    auto text = store_.readAllText();
    if (!text) return Result<ports::StoredRows>::failure(text.error());
    return parseStoredRows(*text);
}

Status RecordStorePort::write(const ports::Patch& patch) {
    Patch hostPatch;
    hostPatch.upserts.reserve(patch.upserts.size());
    for (const auto& row : patch.upserts)
        hostPatch.upserts.push_back({row.collection, row.id, row.data, row.updatedAt, row.deletedAt});
    for (const auto& key : patch.deletes) hostPatch.deletes.push_back({key.collection, key.id});
    hostPatch.settings = patch.settings;
    hostPatch.settingsRemoved = patch.settingsRemoved;
    return store_.write(hostPatch);
}

Result<ports::StoredRows> parseStoredRows(std::string_view text) {
    using R = Result<ports::StoredRows>;
    auto parsed = json::parse(text);
    if (!parsed) return R::failure(parsed.error);
    const json::Value& all = *parsed.value;
    ports::StoredRows rows;
    rows.records.reserve(all["records"].asArray().size());
    auto optionalText = [](const json::Value& v) {
        return v.isString() ? std::optional<std::string>(v.asString()) : std::nullopt;
    };
    for (const json::Value& row : all["records"].asArray())
        rows.records.push_back({row["collection"].asString(), row["id"].asString(), row["data"].asString(),
                                optionalText(row["updated_at"]), optionalText(row["deleted_at"])});
    for (const auto& [key, value] : all["settings"].asObject()) rows.settings.emplace_back(key, value.asString());
    return rows;
}

std::optional<std::string> PreferencesPort::get(std::string_view key) { return prefs_.get(key); }

Status PreferencesPort::set(std::string_view key, std::string_view value) {
    return prefs_.set(key, std::string(value));
}

Status PreferencesPort::remove(std::string_view key) { return prefs_.set(key, std::nullopt); }

Result<std::string> DeviceFilesPort::saveBackup(std::string_view content, std::string_view date) {
    auto path = host::saveBackup(dataDir_, content, date);
    if (!path) return Result<std::string>::failure(path.error());
    return path->string();
}

Status DeviceFilesPort::purgeReceipts() { return host::purgeReceipts(dataDir_, store_); }

std::int64_t SystemClock::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string SystemClock::today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

void SystemRandom::fill(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(std::string("no random source: ") + std::strerror(errno));
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace oxbel::host
