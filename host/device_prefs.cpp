/*
 * Keeps device preferences as a sorted text map loaded once from device-prefs.json at
 * construction; every change rewrites the whole file through writeOut. Reading keeps only valid
 * keys with text values, so a missing or malformed file yields an empty map.
 */
#include "host/device_prefs.hpp"

#include "core/json/value.hpp"
#include "host/files.hpp"

namespace oxbel::host {

namespace {

constexpr std::string_view kKeyPrefix = "oxbel_";

std::map<std::string, std::string, std::less<>> readPrefs(const std::filesystem::path& file) {
    std::map<std::string, std::string, std::less<>> values;
    Result<std::string> text = readFile(file);
    if (!text) return values;
    auto parsed = json::parse(*text);
    if (!parsed) return values;
    for (const auto& [key, value] : parsed.value->asObject())
        if (DevicePrefs::isKey(key) && value.isString()) values[key.str()] = value.asString();
    return values;
}

}  // namespace

DevicePrefs::DevicePrefs(const std::filesystem::path& dataDir)
    : file_(dataDir / "device-prefs.json"), values_(readPrefs(file_)) {}

bool DevicePrefs::isKey(std::string_view key) {
    // The key must be longer than the prefix, so "oxbel_" alone is not a key.
    return key.size() > kKeyPrefix.size() && key.starts_with(kKeyPrefix);
}

std::optional<std::string> DevicePrefs::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

Status DevicePrefs::set(std::string_view key, std::optional<std::string> value) {
    if (value) values_.insert_or_assign(std::string(key), std::move(*value));
    else if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return writeOut();
}

std::size_t DevicePrefs::removeStartingWith(std::string_view prefix, Status& saved) {
    const std::size_t removed = std::erase_if(values_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
    // When nothing matched, the file is left alone and success is answered.
    saved = removed > 0 ? writeOut() : success();
    return removed;
}

Status DevicePrefs::writeOut() {
    json::Object members;
    // The map's order makes the file's keys sorted; the folder is ensured on every write.
    for (const auto& [k, v] : values_) members.emplace_back(k, json::Value(v));
    if (Status folder = ensureFolder(file_.parent_path()); !folder) return folder;
    return writeFileReplacing(file_, json::stringify(json::Value(std::move(members))));
}

}  // namespace oxbel::host
