#include "core/owner/stored_document.hpp"

#include <unordered_set>

#include "core/records/collections.hpp"

namespace oxbel::owner {

using ledger::LedgerData;

namespace {

// One row of the store's text.
struct Row {
    const std::string& collection;
    const std::string& id;
    const json::Value& data;
};

// Records stored under another id than their own: their rows are not the document's rows.
struct Strays {
    std::vector<ports::RecordKey> keys;
    std::unordered_set<const void*> records;
};

template <typename T>
void appendRecord(std::vector<std::shared_ptr<const T>>& list, const Row& row, StoredDocument& built,
                  Strays& strays) {
    auto parsed = json::parse(row.data.asString());
    if (!parsed || !row.data.isString()) {
        built.warnings.push_back("Skipping unreadable record " + row.collection + " " + row.id);
        return;
    }
    auto record = records::makeAs<T>(std::move(*parsed.value));
    if (record->id.empty()) {
        built.warnings.push_back("Skipping record with no id " + row.collection + " " + row.id);
        return;
    }
    if (record->id != row.id) {
        strays.keys.push_back({row.collection, row.id});
        strays.records.insert(record.get());
    }
    list.push_back(std::move(record));
}

template <typename T>
ledger::Collection<T> withoutStrays(const std::vector<std::shared_ptr<const T>>& list, const Strays& strays) {
    std::vector<std::shared_ptr<const T>> kept;
    for (const auto& record : list)
        if (!strays.records.contains(record.get())) kept.push_back(record);
    return ledger::makeCollection(std::move(kept));
}

}  // namespace

Result<StoredDocument> buildFromStoredText(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed) return Result<StoredDocument>::failure(parsed.error);
    StoredDocument built;
    std::vector<ledger::TxPtr> transactions;
    std::vector<ledger::AccountPtr> accounts;
    std::vector<ledger::RecordPtr> holdings, savingsAccounts, loans, pledges;
    std::vector<ledger::Tombstone> tombstones;
    Strays strays;

    const json::Array& rows = (*parsed.value)["records"].asArray();
    transactions.reserve(rows.size());
    for (const json::Value& value : rows) {
        Row row{value["collection"].asString(), value["id"].asString(), value["data"]};
        const std::string& c = row.collection;
        if (!records::isCollectionName(c)) continue;
        if (const std::string& deletedAt = value["deleted_at"].asString(); !deletedAt.empty()) {
            tombstones.push_back({c, row.id, value["updated_at"].asString(), deletedAt});
            continue;
        }
        if (c == "transactions") appendRecord(transactions, row, built, strays);
        else if (c == "accounts") appendRecord(accounts, row, built, strays);
        else if (c == "holdings") appendRecord(holdings, row, built, strays);
        else if (c == "savingsAccounts") appendRecord(savingsAccounts, row, built, strays);
        else if (c == "loans") appendRecord(loans, row, built, strays);
        else appendRecord(pledges, row, built, strays);
    }

    json::Object settings;
    for (const auto& [key, stored] : (*parsed.value)["settings"].asObject()) {
        auto setting = json::parse(stored.asString());
        if (!setting || !stored.isString() || records::isCollectionName(key) || key == records::kDeletedKey) {
            built.warnings.push_back("Skipping unreadable setting " + key);
            continue;
        }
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
    built.document = doc;

    // The rows are the document, except records stored under another id.
    ledger::LedgerPtr stored = built.document;
    if (!strays.keys.empty()) {
        auto withoutThem = std::make_shared<LedgerData>(*doc);
        records::forEachCollection(*withoutThem, [&](std::string_view, auto& collection) {
            collection = withoutStrays(ledger::items(collection), strays);
        });
        stored = withoutThem;
    }
    built.snapshot.adoptStored(stored, std::move(strays.keys));
    return built;
}

}  // namespace oxbel::owner
