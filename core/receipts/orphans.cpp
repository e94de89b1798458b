/*
 * Keeps the receipt orphan list in a device preference and decides which orphan files a sweep may
 * delete. readOrphans and writeOrphans convert between the stored JSON array and a list of names.
 * markOrphan and markRemovedRowReceipt add to that list by reading it, appending and writing it
 * back. sweepOrphans splits a list into deleted, held and failed names; remaining() gives the list
 * the caller should store next.
 */
#include "core/receipts/orphans.hpp"

#include <algorithm>

#include "core/json/value.hpp"
#include "core/receipts/receipt_names.hpp"

namespace oxbel::receipts {

std::vector<std::string> readOrphans(ports::DevicePreferences& preferences) {
    std::vector<std::string> names;
    const std::optional<std::string> stored = preferences.get(kOrphansKey);
    if (!stored) return names;
    const json::ParseResult parsed = json::parse(*stored);
    // A value that does not parse, or is not an array, reads as an empty list, so the next mark
    // replaces it.
    if (!parsed || !parsed.value->isArray()) return names;
    for (const json::Value& entry : parsed.value->asArray()) {
        const json::Value* n = entry.isObject() ? entry.find("n") : nullptr;
        // Entries that are not objects, lack a text "n" or hold an invalid name are skipped.
        // Duplicates pass through here and are dropped only when the list is written.
        if (n && n->isString() && isValidName(n->asString())) names.emplace_back(n->asString());
    }
    return names;
}

Status writeOrphans(ports::DevicePreferences& preferences, const std::vector<std::string>& names) {
    // An empty list removes the key instead of storing "[]".
    if (names.empty()) return preferences.remove(kOrphansKey);
    // Keeps the first occurrence of each name and the original order: ["a.jpg", "b.jpg", "a.jpg"]
    // is stored as two entries. The views in `seen` point into `names`, which outlives the loop.
    std::set<std::string_view> seen;
    json::Array entries;
    for (const std::string& name : names)
        if (seen.insert(name).second) entries.push_back(json::Object{{"n", name}});
    return preferences.set(kOrphansKey, json::stringify(json::Value(std::move(entries))));
}

void markOrphan(ports::DevicePreferences& preferences, std::string_view reference) {
    std::optional<std::string> name = nameOfReference(reference);
    if (!name) return;
    std::vector<std::string> names = readOrphans(preferences);
    names.push_back(std::move(*name));
    writeOrphans(preferences, names);
}

void markRemovedRowReceipt(ports::DevicePreferences& preferences, const ledger::LedgerData& document,
                           std::string_view reference) {
    const std::optional<std::string> name = nameOfReference(reference);
    // Searches every transaction of the document, so a merge that moved the reference onto the
    // surviving row keeps the file off the list.
    if (!name || referencedNames(document.transactions).contains(*name)) return;
    markOrphan(preferences, reference);
}

std::set<std::string> referencedNames(const ledger::Collection<ledger::Transaction>& list) {
    std::set<std::string> names;
    for (const auto& tx : ledger::items(list))
        if (auto name = nameOfReference(tx->receipt)) names.insert(std::move(*name));
    return names;
}

std::vector<std::string> SweepOutcome::remaining() const {
    std::vector<std::string> names = held;
    names.insert(names.end(), failed.begin(), failed.end());
    return names;
}

SweepOutcome sweepOrphans(const SweepInput& input, const SweepActions& actions) {
    SweepOutcome outcome;
    auto inUse = [&](const std::string& n) { return input.live.contains(n) || input.restorable.contains(n); };
    // The barrier runs only when at least one orphan is neither live nor restorable. If it fails,
    // every orphan is held, including any that could have been deleted.
    const bool anyToDelete = std::ranges::any_of(input.orphans, [&](const std::string& n) { return !inUse(n); });
    if (anyToDelete && !actions.barrier()) {
        outcome.held = input.orphans;
        return outcome;
    }
    for (const std::string& name : input.orphans) {
        if (input.live.contains(name)) {
            // A live name is held only while redo is possible; otherwise it goes in no outcome
            // list, and remaining() drops it from the stored list.
            if (input.redoPossible) outcome.held.push_back(name);
        } else if (input.restorable.contains(name)) {
            outcome.held.push_back(name);
        } else if (actions.deleteFile(name)) {
            outcome.deleted.push_back(name);
        } else {
            outcome.failed.push_back(name);
        }
    }
    return outcome;
}

}  // namespace oxbel::receipts
