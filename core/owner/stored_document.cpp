#include "core/owner/stored_document.hpp"

#include "core/records/collections.hpp"

namespace oxbel::owner {

using ledger::LedgerData;

namespace {

template <typename T>
void appendRecord(std::vector<std::shared_ptr<const T>>& list, const ports::RecordRow& row,
                  StoredDocument& built) {
    auto parsed = json::parse(row.data);
    if (!parsed) {
        built.warnings.push_back("Skipping unreadable record " + row.collection + " " + row.id);
        return;
    }
    auto record = records::makeAs<T>(std::move(*parsed.value));
    if (record->id.empty()) {
        built.warnings.push_back("Skipping record with no id " + row.collection + " " + row.id);
        return;
    }
    Snapshot::SavedRow saved;
    if (record->id == row.id) saved.record = record;
    built.snapshot.rememberStoredRow(rowKey(row.collection, row.id), std::move(saved));
    list.push_back(std::move(record));
}

}  // namespace

StoredDocument buildFromRows(const ports::StoredRows& rows) {
    StoredDocument built;
    std::vector<ledger::TxPtr> transactions;
    std::vector<ledger::AccountPtr> accounts;
    std::vector<ledger::RecordPtr> holdings, savingsAccounts, loans, pledges;
    std::vector<ledger::Tombstone> tombstones;

    for (const ports::RecordRow& row : rows.records) {
        if (!records::isCollectionName(row.collection)) continue;
        if (row.deletedAt && !row.deletedAt->empty()) {
            ledger::Tombstone t{row.collection, row.id, row.updatedAt.value_or(""), *row.deletedAt};
            Snapshot::SavedRow saved;
            saved.tombstone = true;
            saved.updatedAt = t.updatedAt;
            saved.deletedAt = t.deletedAt;
            built.snapshot.rememberStoredRow(rowKey(row.collection, row.id), std::move(saved));
            tombstones.push_back(std::move(t));
            continue;
        }
        const std::string& c = row.collection;
        if (c == "transactions") appendRecord(transactions, row, built);
        else if (c == "accounts") appendRecord(accounts, row, built);
        else if (c == "holdings") appendRecord(holdings, row, built);
        else if (c == "savingsAccounts") appendRecord(savingsAccounts, row, built);
        else if (c == "loans") appendRecord(loans, row, built);
        else appendRecord(pledges, row, built);
    }

    json::Object settings;
    for (const auto& [key, text] : rows.settings) {
        auto parsed = json::parse(text);
        if (!parsed || records::isCollectionName(key) || key == records::kDeletedKey) {
            built.warnings.push_back("Skipping unreadable setting " + key);
            continue;
        }
        built.snapshot.rememberStoredSetting(key, *parsed.value, text);
        settings.emplace_back(key, std::move(*parsed.value));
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
    return built;
}

}  // namespace oxbel::owner
