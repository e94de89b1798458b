#include "core/ledger/records.hpp"

namespace oxbel::ledger {

namespace {

std::string text(const json::Value& data, std::string_view key) { return data[key].asString(); }

}  // namespace

double readNumber(const json::Value& v) { return json::lenientNumber(v).value_or(0.0); }

TxPtr makeTransaction(json::Value data) {
    auto tx = std::make_shared<Transaction>();
    tx->id = text(data, "id");
    tx->date = text(data, "date");
    tx->time = text(data, "time");
    tx->tzOffset = text(data, "tzOffset");
    tx->type = text(data, "type");
    tx->amount = readNumber(data["amount"]);
    tx->description = text(data, "description");
    tx->category = text(data, "category");
    tx->categorySource = text(data, "categorySource");
    tx->profile = text(data, "profile");
    tx->deductible = data["deductible"].asBool();
    tx->notes = text(data, "notes");
    tx->receipt = text(data, "receipt");
    tx->account = text(data, "account");
    tx->fromAccount = text(data, "fromAccount");
    tx->toAccount = text(data, "toAccount");
    tx->transferPairId = text(data, "transferPairId");
    tx->transferPairMode = text(data, "transferPairMode");
    tx->transferReviewIssue = text(data, "transferReviewIssue");
    tx->upId = text(data, "upId");
    tx->bankTxId = text(data, "bankTxId");
    tx->status = text(data, "status");
    tx->card = text(data, "card");
    tx->importedFrom = text(data, "importedFrom");
    tx->mergedFrom = text(data, "mergedFrom");
    tx->updatedAt = text(data, "updatedAt");
    tx->data = std::move(data);
    return tx;
}

AccountPtr makeAccount(json::Value data) {
    auto a = std::make_shared<Account>();
    a->id = text(data, "id");
    a->name = text(data, "name");
    a->shortCode = text(data, "short");
    a->color = text(data, "color");
    a->note = text(data, "note");
    a->type = text(data, "type");
    a->kind = text(data, "kind");
    a->bankId = text(data, "bankId");
    a->dueDay = readNumber(data["dueDay"]);
    a->balance = readNumber(data["balance"]);
    a->balanceDate = text(data, "balanceDate");
    const json::Value& api = data["apiBalance"];
    a->hasApiBalance = !api.isNull();
    a->apiBalance = readNumber(api);
    a->connectionId = text(data, "connectionId");
    a->bankAccountId = text(data, "bankAccountId");
    a->payLink = text(data, "payLink");
    a->updatedAt = text(data, "updatedAt");
    a->data = std::move(data);
    return a;
}

RecordPtr makeRecord(json::Value data) {
    auto r = std::make_shared<Record>();
    r->id = text(data, "id");
    r->updatedAt = text(data, "updatedAt");
    r->data = std::move(data);
    return r;
}

BankPtr makeBank(json::Value data) {
    auto b = std::make_shared<Bank>();
    b->id = text(data, "id");
    b->name = text(data, "name");
    b->shortCode = text(data, "short");
    b->color = text(data, "color");
    b->data = std::move(data);
    return b;
}

namespace {

// The record remade from `next`, or the record itself when `next` is its own data.
template <typename T, typename Make>
std::shared_ptr<const T> remade(const std::shared_ptr<const T>& record, json::Value next, Make make) {
    return next.sameObject(record->data) ? record : make(std::move(next));
}

}  // namespace

TxPtr with(const TxPtr& tx, std::string_view key, json::Value value) {
    return remade(tx, json::withMember(tx->data, key, std::move(value)), makeTransaction);
}
AccountPtr with(const AccountPtr& account, std::string_view key, json::Value value) {
    return remade(account, json::withMember(account->data, key, std::move(value)), makeAccount);
}
RecordPtr with(const RecordPtr& record, std::string_view key, json::Value value) {
    return remade(record, json::withMember(record->data, key, std::move(value)), makeRecord);
}
BankPtr with(const BankPtr& bank, std::string_view key, json::Value value) {
    return remade(bank, json::withMember(bank->data, key, std::move(value)), makeBank);
}

TxPtr without(const TxPtr& tx, std::string_view key) {
    return remade(tx, json::withoutMember(tx->data, key), makeTransaction);
}
AccountPtr without(const AccountPtr& account, std::string_view key) {
    return remade(account, json::withoutMember(account->data, key), makeAccount);
}
RecordPtr without(const RecordPtr& record, std::string_view key) {
    return remade(record, json::withoutMember(record->data, key), makeRecord);
}

}  // namespace oxbel::ledger
