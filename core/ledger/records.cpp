/*
 * Builds typed records from JSON objects and makes changed copies of them. A Transaction finds
 * every known key in one scan (Members), then points its text fields into its own `data`.
 * Accounts, banks and plain records copy their texts into strings instead. Every with/without
 * builds new data through json::withMember or withoutMember and passes it to remade. remade gives
 * back the original pointer when the data is still the same object, so edits that change nothing
 * keep record identity.
 */
#include "core/ledger/records.hpp"

#include <array>
#include <optional>

namespace oxbel::ledger {

namespace {

// A copy of the member as std::string, used by the non-transaction records, which own their texts.
std::string text(const json::Value& data, std::string_view key) { return std::string(data[key].asString()); }

}  // namespace

// Anything lenientNumber cannot read becomes 0.0.
double readNumber(const json::Value& v) { return json::lenientNumber(v).value_or(0.0); }

// The members a transaction's typed fields come from, found in one pass over its object: with
// a hundred thousand records, looking each field up afresh (a walk over every member, to find
// the last of duplicates) was a good part of a load.
struct Transaction::Members {
    // kFields comes last so that it equals the number of fields and sizes `found`.
    enum Field {
        Id, Date, Type, Amount, Description, Category, CategorySource, Profile, Deductible, Notes,
        Receipt, Account, FromAccount, ToAccount, TransferPairId, TransferPairMode,
        TransferReviewIssue, Status, UpdatedAt, kFields
    };

    explicit Members(const json::Value& data) {
        // Every slot starts at kAbsent, so a missing member reads as the default Value and never
        // as a null pointer.
        found.fill(&kAbsent);
        // Later duplicates overwrite earlier ones, so the last wins, as in JSON.parse.
        for (const json::Member& member : data.asObject())
            if (auto field = fieldOf(member.first)) found[*field] = &member.second;
    }
    std::string_view text(Field field) const { return found[field]->asString(); }
    const json::Value& value(Field field) const { return *found[field]; }

private:
    // By length first: most keys are then settled by one comparison.
    static std::optional<Field> fieldOf(std::string_view key) {
        // For example, "status" (6 characters) is compared only with "amount" and "status"; a key
        // of any length with no case returns none at once.
        switch (key.size()) {
            case 2: if (key == "id") return Id; break;
            case 4: if (key == "date") return Date; if (key == "type") return Type; break;
            case 5: if (key == "notes") return Notes; break;
            case 6: if (key == "amount") return Amount; if (key == "status") return Status; break;
            case 7:
                if (key == "profile") return Profile;
                if (key == "receipt") return Receipt;
                if (key == "account") return Account;
                break;
            case 8: if (key == "category") return Category; break;
            case 9: if (key == "toAccount") return ToAccount; if (key == "updatedAt") return UpdatedAt; break;
            case 10: if (key == "deductible") return Deductible; break;
            case 11: if (key == "description") return Description; if (key == "fromAccount") return FromAccount; break;
            case 14:
                if (key == "categorySource") return CategorySource;
                if (key == "transferPairId") return TransferPairId;
                break;
            case 16: if (key == "transferPairMode") return TransferPairMode; break;
            case 19: if (key == "transferReviewIssue") return TransferReviewIssue; break;
        }
        return std::nullopt;
    }

    // One default Value, shared by every Members, that every unfound field points at.
    static inline const json::Value kAbsent{};
    std::array<const json::Value*, kFields> found{};
};

// Members is built from `stored` before the delegated constructor moves `stored` into `data`, and
// as a temporary it lasts until that constructor returns.
Transaction::Transaction(json::Value stored) : Transaction(Members(stored), std::move(stored)) {}

// The members point into `stored`'s shared, immutable storage, which moving the value into `data`
// leaves where it is.
Transaction::Transaction(const Members& m, json::Value&& stored)
    : data(std::move(stored)),
      id(m.text(Members::Id)),
      date(m.text(Members::Date)),
      type(m.text(Members::Type)),
      amount(readNumber(m.value(Members::Amount))),
      description(m.text(Members::Description)),
      category(m.text(Members::Category)),
      categorySource(m.text(Members::CategorySource)),
      profile(m.text(Members::Profile)),
      deductible(m.value(Members::Deductible).asBool()),
      notes(m.text(Members::Notes)),
      receipt(m.text(Members::Receipt)),
      account(m.text(Members::Account)),
      fromAccount(m.text(Members::FromAccount)),
      toAccount(m.text(Members::ToAccount)),
      transferPairId(m.text(Members::TransferPairId)),
      transferPairMode(m.text(Members::TransferPairMode)),
      transferReviewIssue(m.text(Members::TransferReviewIssue)),
      status(m.text(Members::Status)),
      updatedAt(m.text(Members::UpdatedAt)) {}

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
    // hasApiBalance is true for any non-null member, even one readNumber turns into 0, such as the
    // text "abc".
    a->hasApiBalance = !api.isNull();
    a->apiBalance = readNumber(api);
    a->connectionId = text(data, "connectionId");
    a->bankAccountId = text(data, "bankAccountId");
    a->payLink = text(data, "payLink");
    a->updatedAt = text(data, "updatedAt");
    // `data` is moved only after every field has been read from it; moving it earlier would leave
    // the reads above on a moved-from value.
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
    // This relies on withMember and withoutMember handing back the same object when nothing
    // changes. The caller then gets the original pointer, and no record is rebuilt.
    return next.sameObject(record->data) ? record : make(std::move(next));
}

}  // namespace

TxPtr with(const TxPtr& tx, std::string_view key, json::Value value) {
    // Each overload rebuilds with its own maker, so the typed fields are read again from the new
    // data.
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

TxPtr withType(const TxPtr& tx, std::string_view type) { return with(tx, "type", type); }
TxPtr withProfile(const TxPtr& tx, std::string_view profile) { return with(tx, "profile", profile); }
TxPtr withAccount(const TxPtr& tx, std::string_view account) { return with(tx, "account", account); }
TxPtr withFromAccount(const TxPtr& tx, std::string_view fromAccount) {
    return with(tx, "fromAccount", fromAccount);
}
TxPtr withDeductible(const TxPtr& tx, bool deductible) { return with(tx, "deductible", deductible); }
TxPtr withReviewIssue(const TxPtr& tx, std::string_view transferReviewIssue) {
    return with(tx, "transferReviewIssue", transferReviewIssue);
}

TxPtr withPair(const TxPtr& tx, std::string_view transferPairId, std::string_view transferPairMode) {
    // Setting both members before remade means at most one new Transaction is made. When neither
    // member changes, `data` stays the original object and `tx` itself comes back.
    json::Value data = json::withMember(tx->data, "transferPairId", transferPairId);
    return remade(tx, json::withMember(data, "transferPairMode", transferPairMode), makeTransaction);
}

TxPtr withCategory(const TxPtr& tx, std::string_view category, std::string_view categorySource) {
    json::Value data = json::withMember(tx->data, "category", category);
    return remade(tx, json::withMember(data, "categorySource", categorySource), makeTransaction);
}

TxPtr without(const TxPtr& tx, std::string_view key) {
    // The member is removed, so a typed field read from it falls back to its neutral value in the
    // rebuilt record.
    return remade(tx, json::withoutMember(tx->data, key), makeTransaction);
}
AccountPtr without(const AccountPtr& account, std::string_view key) {
    return remade(account, json::withoutMember(account->data, key), makeAccount);
}
RecordPtr without(const RecordPtr& record, std::string_view key) {
    return remade(record, json::withoutMember(record->data, key), makeRecord);
}

}  // namespace oxbel::ledger
