/*
 * Builds the in-memory ledger and its snapshot from the store's whole text, which is a JSON object
 * with a "records" array of rows and a "settings" object of JSON-encoded values. Each row is
 * sorted into a tombstone or into the list of its collection. Each kept row is also remembered in
 * the snapshot under its collection-and-id key. The document is then assembled from those lists.
 * The saved document is adopted as well only when every kept record sat under its own id, so that
 * the snapshot's rows and the document agree exactly.
 */
#include "core/owner/stored_document.hpp"

#include "core/records/collections.hpp"

namespace oxbel::owner {

using ledger::LedgerData;

namespace {

// Appends the record of a live row; false when the record is kept under an id other than its
// row's, so the rows are not exactly the document's.
// One row of the store's text.
struct Row {
    // The members refer into the parsed JSON, so a Row must not outlive `parsed` in
    // buildFromStoredText.
    const std::string& collection;
    const std::string& id;
    const json::Value& data;
};

template <typename T>
bool appendRecord(std::vector<std::shared_ptr<const T>>& list, const Row& row, StoredDocument& built) {
    // The data member holds the record as JSON text, so a record is parsed twice: once with the
    // whole store text, once here.
    auto parsed = json::parse(row.data.asString());
    if (!parsed || !row.data.isString()) {
        built.warnings.push_back("Skipping unreadable record " + row.collection + " " + row.id);
        // A skipped row returns true, so it does not clear rowsAreTheDocument; it is simply absent
        // from both the document and the snapshot.
        return true;
    }
    auto record = records::makeAs<T>(std::move(*parsed.value));
    if (record->id.empty()) {
        built.warnings.push_back("Skipping record with no id " + row.collection + " " + row.id);
        return true;
    }
    // A record whose own id differs from its row's id is still loaded. Its snapshot row carries no
    // record and a zero live count, so the snapshot does not claim that row holds it.
    bool ownKey = record->id == row.id;
    Snapshot::SavedRow saved;
    if (ownKey) {
        saved.record = record;
        saved.liveCount = 1;
    }
    built.snapshot.rememberStoredRow(rowKey(row.collection, row.id), std::move(saved));
    list.push_back(std::move(record));
    return ownKey;
}

}  // namespace

Result<StoredDocument> buildFromStoredText(std::string_view text) {
    auto parsed = json::parse(text);
    // Only unparseable store text fails the load; every later problem becomes a warning.
    if (!parsed) return Result<StoredDocument>::failure(parsed.error);
    const json::Array& rows = (*parsed.value)["records"].asArray();
    StoredDocument built;
    std::vector<ledger::TxPtr> transactions;
    std::vector<ledger::AccountPtr> accounts;
    std::vector<ledger::RecordPtr> holdings, savingsAccounts, loans, pledges;
    std::vector<ledger::Tombstone> tombstones;
    built.snapshot.reserveRows(rows.size());
    bool rowsAreTheDocument = true;

    for (const json::Value& value : rows) {
        Row row{value["collection"].asString(), value["id"].asString(), value["data"]};
        // Rows of unknown collections are dropped without a warning and never reach the snapshot.
        if (!records::isCollectionName(row.collection)) continue;
        // A non-empty deleted_at makes the row a tombstone whatever its data holds; its data is
        // never parsed.
        if (const std::string& deletedAt = value["deleted_at"].asString(); !deletedAt.empty()) {
            ledger::Tombstone t{row.collection, row.id, value["updated_at"].asString(), deletedAt};
            Snapshot::SavedRow saved;
            saved.tombstone = true;
            saved.updatedAt = t.updatedAt;
            saved.deletedAt = t.deletedAt;
            saved.tombstoneCount = 1;
            built.snapshot.rememberStoredRow(rowKey(row.collection, row.id), std::move(saved));
            tombstones.push_back(std::move(t));
            continue;
        }
        const std::string& c = row.collection;
        // Any collection name that passes isCollectionName but is none of the first five lands in
        // pledges.
        bool ownKey = c == "transactions"      ? appendRecord(transactions, row, built)
                      : c == "accounts"        ? appendRecord(accounts, row, built)
                      : c == "holdings"        ? appendRecord(holdings, row, built)
                      : c == "savingsAccounts" ? appendRecord(savingsAccounts, row, built)
                      : c == "loans"           ? appendRecord(loans, row, built)
                                               : appendRecord(pledges, row, built);
        rowsAreTheDocument = rowsAreTheDocument && ownKey;
    }

    json::Object settings;
    for (const auto& [key, stored] : (*parsed.value)["settings"].asObject()) {
        auto setting = json::parse(stored.asString());
        // Settings named like a collection or like the deleted key are rejected with the same
        // warning as unparseable ones, and stay out of the snapshot.
        if (!setting || !stored.isString() || records::isCollectionName(key) || key == records::kDeletedKey) {
            built.warnings.push_back("Skipping unreadable setting " + key);
            continue;
        }
        // The snapshot keeps both the parsed value and the exact stored text of each setting.
        built.snapshot.rememberStoredSetting(key, *setting.value, stored.asString());
        settings.emplace_back(key, std::move(*setting.value));
    }

    auto doc = std::make_shared<LedgerData>();
    doc->transactions = ledger::makeCollection(std::move(transactions));
    doc->accounts = ledger::makeCollection(std::move(accounts));
    doc->holdings = ledger::makeCollection(std::move(holdings));
    doc->savingsAccounts = ledger::makeCollection(std::move(savingsAccounts));
    doc->loans = ledger::makeCollection(std::move(loans));
    doc->pledges = ledger::makeCollection(std::move(pledges));
    doc->deleted = records::makeTombstones(std::move(tombstones));
    doc->settings = json::Value(std::move(settings));
    built.document = std::move(doc);
    if (rowsAreTheDocument) built.snapshot.adoptStoredDocument(built.document);
    return built;
}

}  // namespace oxbel::owner
