#include "core/ledger/records.hpp"

namespace oxbel::ledger {

namespace {

const std::string& text(const json::Value& data, std::string_view key) { return data[key].asString(); }

}  // namespace

double readNumber(const json::Value& v) { return json::lenientNumber(v).value_or(0.0); }

Transaction::Transaction(json::Value stored)
    : data(std::move(stored)),
      id(text(data, "id")),
      date(text(data, "date")),
      type(text(data, "type")),
      amount(readNumber(data["amount"])),
      description(text(data, "description")),
      category(text(data, "category")),
      categorySource(text(data, "categorySource")),
      profile(text(data, "profile")),
      deductible(data["deductible"].asBool()),
      notes(text(data, "notes")),
      receipt(text(data, "receipt")),
      account(text(data, "account")),
      fromAccount(text(data, "fromAccount")),
      toAccount(text(data, "toAccount")),
      transferPairId(text(data, "transferPairId")),
      transferPairMode(text(data, "transferPairMode")),
      transferReviewIssue(text(data, "transferReviewIssue")),
      status(text(data, "status")),
      updatedAt(text(data, "updatedAt")) {}

TxPtr makeTransaction(json::Value data) { return std::make_shared<const Transaction>(std::move(data)); }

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
