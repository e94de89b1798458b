/*
 * Classifies top-level document keys, reads a document's tombstone list with an empty fallback
 * when it is null, and builds shared immutable tombstone lists and deletion checks for records.
 */
#include "core/records/collections.hpp"

#include <algorithm>

namespace oxbel::records {

bool isCollectionName(std::string_view name) {
    return std::find(kCollectionNames.begin(), kCollectionNames.end(), name) !=
           kCollectionNames.end();
}

bool isVersionedSetting(std::string_view key) {
    // A key is versioned only when it is none of the six collection names and none of the three
    // bookkeeping keys, so "transactions" and "_deleted" are not, but any other member is.
    return !isCollectionName(key) && key != kDeletedKey && key != kSchemaVersionKey &&
           key != kSettingsUpdatedAtKey;
}

const std::vector<ledger::Tombstone>& tombstonesOf(const ledger::LedgerData& doc) {
    // A function-local static, so the returned reference stays valid after the call when `deleted`
    // is null.
    static const std::vector<ledger::Tombstone> kNone;
    return doc.deleted ? *doc.deleted : kNone;
}

std::shared_ptr<const std::vector<ledger::Tombstone>> makeTombstones(
    std::vector<ledger::Tombstone> tombstones) {
    return std::make_shared<const std::vector<ledger::Tombstone>>(std::move(tombstones));
}

std::string_view deletedAtOf(const json::Value& data) { return data["deletedAt"].asString(); }

}  // namespace oxbel::records
