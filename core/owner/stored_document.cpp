#include "core/owner/stored_document.hpp"

#include "core/records/collections.hpp"

namespace oxbel::owner {

using ledger::LedgerData;

namespace {

std::string describe(const ports::RowView& row) {
    return std::string(row.collection) + " " + std::string(row.id);
}

}  // namespace

template <typename T>
void StoredDocumentBuilder::append(std::vector<std::shared_ptr<const T>>& list, const ports::RowView& row) {
    auto parsed = json::parse(row.data);
    if (!parsed) {
        built_.warnings.push_back("Skipping unreadable record " + describe(row));
        return;
    }
    auto record = records::makeAs<T>(std::move(*parsed.value));
    if (record->id.empty()) {
        built_.warnings.push_back("Skipping record with no id " + describe(row));
        return;
    }
    if (record->id != row.id) {
        strayKeys_.push_back({std::string(row.collection), std::string(row.id)});
        strayRecords_.insert(record.get());
    }
    list.push_back(std::move(record));
}

void StoredDocumentBuilder::row(const ports::RowView& row) {
    std::string_view c = row.collection;
    if (row.deletedAt && !row.deletedAt->empty()) {
        if (records::isCollectionName(c))
            tombstones_.push_back({std::string(c), std::string(row.id),
                                   std::string(row.updatedAt.value_or("")), std::string(*row.deletedAt)});
        return;
    }
    if (c == "transactions") append(transactions_, row);
    else if (c == "accounts") append(accounts_, row);
    else if (c == "holdings") append(holdings_, row);
    else if (c == "savingsAccounts") append(savingsAccounts_, row);
    else if (c == "loans") append(loans_, row);
    else if (c == "pledges") append(pledges_, row);
}

void StoredDocumentBuilder::setting(std::string_view key, std::string_view valueText) {
    auto parsed = json::parse(valueText);
    if (!parsed || records::isCollectionName(key) || key == records::kDeletedKey) {
        built_.warnings.push_back("Skipping unreadable setting " + std::string(key));
        return;
    }
    built_.snapshot.rememberStoredSetting(std::string(key), *parsed.value, std::string(valueText));
    settings_.emplace_back(std::string(key), std::move(*parsed.value));
}

namespace {

template <typename T>
ledger::Collection<T> without(const ledger::Collection<T>& list, const std::unordered_set<const void*>& records) {
    std::vector<std::shared_ptr<const T>> kept;
    for (const auto& record : ledger::items(list))
        if (!records.contains(record.get())) kept.push_back(record);
    return ledger::makeCollection(std::move(kept));
}

}  // namespace

StoredDocument StoredDocumentBuilder::finish() && {
    auto doc = std::make_shared<LedgerData>();
    doc->transactions = ledger::makeCollection(std::move(transactions_));
    doc->accounts = ledger::makeCollection(std::move(accounts_));
    doc->holdings = ledger::makeCollection(std::move(holdings_));
    doc->savingsAccounts = ledger::makeCollection(std::move(savingsAccounts_));
    doc->loans = ledger::makeCollection(std::move(loans_));
    doc->pledges = ledger::makeCollection(std::move(pledges_));
    doc->deleted = records::makeTombstones(std::move(tombstones_));
    doc->settings = json::Value(std::move(settings_));
    built_.document = doc;

    // The rows are the document, except records stored under another id.
    ledger::LedgerPtr stored = doc;
    if (!strayKeys_.empty()) {
        auto withoutStrays = std::make_shared<LedgerData>(*doc);
        records::forEachCollection(*withoutStrays, [&](std::string_view, auto& collection) {
            collection = without(collection, strayRecords_);
        });
        stored = withoutStrays;
    }
    built_.snapshot.adoptStored(stored, std::move(strayKeys_));
    return std::move(built_);
}

}  // namespace oxbel::owner
