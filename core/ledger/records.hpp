#pragma once
// The ledger's records as immutable values.
//
// Invariants:
// - Every record keeps the JSON object it was read from or written as (`data`), members in their
//   order and members this version does not know included; serialising a record writes `data`.
// - The typed fields are read from `data` once, when the record is made, and never disagree with
//   it: the only way to change a record is to make a new one from new data (`with`).
// - Records are shared as `std::shared_ptr<const T>`. An operation that leaves a record unchanged
//   hands on the very same pointer; change stamping and save patches rely on that identity.
// - `LedgerData` is one immutable document. Its collections are shared vectors, so a snapshot
//   (undo, the last saved state) copies no record and no untouched collection.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"

namespace oxbel::ledger {

// A transaction's texts are views into its own `data`: a ledger holds a hundred thousand of
// them, and a copy of every text would double what each one costs in memory. `data` is immutable
// shared storage that every copy of the record holds, so the views live as long as the record.
// A member that is absent or not a text reads as "". Members read by a rule or two only (the
// time, the zone, the feed and statement ids, the card, the merge source) are read from `data`.
struct Transaction {
    explicit Transaction(json::Value stored);

    json::Value data;  // first: the views below point into it
    std::string_view id;
    std::string_view date;
    std::string_view type;
    double amount = 0;
    std::string_view description;
    std::string_view category;
    std::string_view categorySource;
    std::string_view profile;
    bool deductible = false;
    std::string_view notes;
    std::string_view receipt;
    std::string_view account;
    std::string_view fromAccount;
    std::string_view toAccount;
    std::string_view transferPairId;
    std::string_view transferPairMode;
    std::string_view transferReviewIssue;
    std::string_view status;
    std::string_view updatedAt;

private:
    struct Members;  // where each typed field is found in `data`
    Transaction(const Members& members, json::Value&& stored);
};

struct Account {
    json::Value data;
    std::string id;
    std::string name;
    std::string shortCode;  // stored as "short"
    std::string color;
    std::string note;
    std::string type;
    std::string kind;            // "" when null
    std::string bankId;
    double dueDay = 0;           // 0 when null
    double balance = 0;
    std::string balanceDate;     // "" when null
    bool hasApiBalance = false;
    double apiBalance = 0;
    std::string connectionId;
    std::string bankAccountId;
    std::string payLink;
    std::string updatedAt;
};

// A bank the user grouped accounts under (settings key `banks`); `id` is "bank:" + a record id or
// "bank:" + the key of the implied group it was made from.
struct Bank {
    json::Value data;
    std::string id;
    std::string name;
    std::string shortCode;  // stored as "short": the bubble code
    std::string color;
};

// A record of a collection whose rules live elsewhere (holdings, savings accounts, loans, pledges).
struct Record {
    json::Value data;
    std::string id;
    std::string updatedAt;
};

using TxPtr = std::shared_ptr<const Transaction>;
using AccountPtr = std::shared_ptr<const Account>;
using RecordPtr = std::shared_ptr<const Record>;
using BankPtr = std::shared_ptr<const Bank>;

// A deleted record's marker (`_deleted`).
struct Tombstone {
    std::string collection;
    std::string id;
    std::string updatedAt;
    std::string deletedAt;
};

template <typename T>
using Collection = std::shared_ptr<const std::vector<std::shared_ptr<const T>>>;

struct LedgerData {
    Collection<Transaction> transactions;
    Collection<Account> accounts;
    Collection<Record> holdings;
    Collection<Record> savingsAccounts;
    Collection<Record> loans;
    Collection<Record> pledges;
    std::shared_ptr<const std::vector<Tombstone>> deleted;
    // Every other member of the document, in order: schemaVersion, settingsUpdatedAt, banks,
    // merchantCategories and the rest.
    json::Value settings;
};
using LedgerPtr = std::shared_ptr<const LedgerData>;

// Readers: a member of the wrong kind reads as the field's neutral value ("" / 0 / false);
// numbers held as text are read when they are plain decimal numbers.
TxPtr makeTransaction(json::Value data);
AccountPtr makeAccount(json::Value data);
RecordPtr makeRecord(json::Value data);
BankPtr makeBank(json::Value data);

// A copy with one member set; the same pointer when the member already holds that value.
TxPtr with(const TxPtr& tx, std::string_view key, json::Value value);
AccountPtr with(const AccountPtr& account, std::string_view key, json::Value value);
RecordPtr with(const RecordPtr& record, std::string_view key, json::Value value);
BankPtr with(const BankPtr& bank, std::string_view key, json::Value value);

// The members rules set on a transaction, typed so a misspelt member cannot compile. Each hands
// back `tx` itself when the member already holds the value, as `with` does.
TxPtr withType(const TxPtr& tx, std::string_view type);
TxPtr withProfile(const TxPtr& tx, std::string_view profile);
TxPtr withAccount(const TxPtr& tx, std::string_view account);
TxPtr withFromAccount(const TxPtr& tx, std::string_view fromAccount);
TxPtr withDeductible(const TxPtr& tx, bool deductible);
TxPtr withReviewIssue(const TxPtr& tx, std::string_view transferReviewIssue);
// `transferPairId` and `transferPairMode` in one copy.
TxPtr withPair(const TxPtr& tx, std::string_view transferPairId, std::string_view transferPairMode);
// `category` and `categorySource` in one copy: imports file thousands of rows at once.
TxPtr withCategory(const TxPtr& tx, std::string_view category, std::string_view categorySource);

// A copy without the member; the same pointer when there is no such member.
TxPtr without(const TxPtr& tx, std::string_view key);
AccountPtr without(const AccountPtr& account, std::string_view key);
RecordPtr without(const RecordPtr& record, std::string_view key);

// `json::lenientNumber`, with anything unreadable (NaN, Infinity, "abc", null) as 0.
double readNumber(const json::Value& v);

// The records of a collection; a missing collection reads as empty.
template <typename T>
const std::vector<std::shared_ptr<const T>>& items(const Collection<T>& collection) {
    static const std::vector<std::shared_ptr<const T>> kNone;
    return collection ? *collection : kNone;
}

template <typename T>
Collection<T> makeCollection(std::vector<std::shared_ptr<const T>> items) {
    return std::make_shared<const std::vector<std::shared_ptr<const T>>>(std::move(items));
}

}  // namespace oxbel::ledger
