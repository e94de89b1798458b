/*
 * Turns a whole ledger document into one JSON object and back again. Writing walks the collections
 * in their fixed order, appends the tombstones under `_deleted`, then copies the settings members.
 * Reading rebuilds each collection from its array and the tombstones from `_deleted`. It keeps
 * every other top-level member as settings, so unknown keys survive a round trip.
 */
#include "core/records/document_json.hpp"

#include "core/records/collections.hpp"

namespace oxbel::records {

using ledger::LedgerData;
using ledger::Tombstone;

namespace {

json::Value tombstoneJson(const Tombstone& t) {
    json::Object members{{"collection", t.collection}, {"id", t.id}};
    // Empty times are left out of the output rather than written as empty texts.
    if (!t.updatedAt.empty()) members.emplace_back("updatedAt", t.updatedAt);
    if (!t.deletedAt.empty()) members.emplace_back("deletedAt", t.deletedAt);
    return json::Value(std::move(members));
}

Tombstone tombstoneFrom(const json::Value& v) {
    return Tombstone{std::string(v["collection"].asString()), std::string(v["id"].asString()),
                     std::string(v["updatedAt"].asString()), std::string(v["deletedAt"].asString())};
}

}  // namespace

json::Value documentToJson(const LedgerData& doc) {
    json::Object members;
    forEachCollection(doc, [&](std::string_view name, const auto& collection) {
        json::Array list;
        list.reserve(ledger::items(collection).size());
        // Each record is written as its own `data` value, so fields the record parser does not
        // know are kept.
        for (const auto& record : ledger::items(collection)) list.push_back(record->data);
        members.emplace_back(std::string(name), json::Value(std::move(list)));
    });
    json::Array deleted;
    for (const Tombstone& t : tombstonesOf(doc)) deleted.push_back(tombstoneJson(t));
    members.emplace_back(std::string(kDeletedKey), json::Value(std::move(deleted)));
    // Settings go last, giving the order collections, `_deleted`, then settings.
    for (const auto& member : doc.settings.asObject()) members.push_back(member);
    return json::Value(std::move(members));
}

ledger::LedgerPtr documentFromJson(const json::Value& value) {
    auto doc = std::make_shared<LedgerData>();
    forEachCollection(*doc, [&](std::string_view name, auto& collection) {
        using Ptr = typename std::decay_t<decltype(*collection)>::value_type;
        std::vector<Ptr> list;
        // Entries that are not objects are skipped. `makeAs` picks the transaction, account or
        // plain-record builder from the collection's element type.
        for (const json::Value& entry : value[name].asArray())
            if (entry.isObject()) list.push_back(makeAs<typename Ptr::element_type>(entry));
        collection = ledger::makeCollection(std::move(list));
    });
    std::vector<Tombstone> tombstones;
    for (const json::Value& entry : value[kDeletedKey].asArray())
        if (entry.isObject()) tombstones.push_back(tombstoneFrom(entry));
    // The list is always set, even when empty, so a read document never has a null `deleted`.
    doc->deleted = makeTombstones(std::move(tombstones));

    json::Object settings;
    for (const auto& [key, member] : value.asObject()) {
        // An `accounts` member that is an object is not a list of records, so it falls through
        // into the settings instead of being skipped.
        bool legacyAccounts = key == kCollectionNames[1] && member.isObject();
        if ((isCollectionName(key) || key == kDeletedKey) && !legacyAccounts) continue;
        settings.emplace_back(key, member);
    }
    doc->settings = json::Value(std::move(settings));
    return doc;
}

}  // namespace oxbel::records
