/*
 * Tests stampChanges, which compares the previous and next ledger by object identity, not by
 * content. Replaced or newly added records get the current time, and records with no id get a
 * fresh one. Settings are stamped when any member other than schemaVersion changes. When nothing
 * changed, the next ledger is handed back as it came.
 */
#include "core/records/stamping.hpp"

#include <gtest/gtest.h>

#include "core/records/document_json.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::records {
namespace {

using ledger::LedgerData;
using ledger::LedgerPtr;
using testing::jsonOf;
using testing::txOf;

constexpr const char* kNow = "2025-01-02T03:04:05.678Z";

LedgerPtr docOf(std::string_view text) { return documentFromJson(jsonOf(text)); }

LedgerPtr withTransactions(const LedgerPtr& doc, std::vector<ledger::TxPtr> list) {
    auto next = std::make_shared<LedgerData>(*doc);
    next->transactions = ledger::makeCollection(std::move(list));
    return next;
}

LedgerPtr withSettings(const LedgerPtr& doc, json::Value settings) {
    auto next = std::make_shared<LedgerData>(*doc);
    next->settings = std::move(settings);
    return next;
}

class Stamping : public ::testing::Test {
protected:
    // A fixed time and the counting random source make stamps and new ids predictable.
    LedgerPtr stamp(const LedgerPtr& previous, const LedgerPtr& next) {
        return stampChanges(previous, next, kNow, random_);
    }
    testing::CountingRandom random_;
    LedgerPtr before_ = docOf(R"({
        "transactions": [{"id":"a","amount":1,"updatedAt":"2024-01-01T00:00:00.000Z"},
                         {"id":"b","amount":2,"updatedAt":"2024-01-01T00:00:00.000Z"},
                         {"id":"c","amount":3,"updatedAt":"2024-01-01T00:00:00.000Z"}],
        "accounts": [{"id":"A","name":"Main"}],
        "schemaVersion": 5, "settingsUpdatedAt": "2024-01-01T00:00:00.000Z", "merchants": {}})");
};

TEST_F(Stamping, AnUpdateThatChangesNothingStampsNothing) {
    EXPECT_EQ(stamp(before_, before_), before_);
    auto copy = std::make_shared<LedgerData>(*before_);
    // A copy that shares every list and the settings counts as unchanged, and is returned itself
    // rather than the previous ledger.
    EXPECT_EQ(stamp(before_, copy), copy) << "same lists and settings: handed back as it came";
}

TEST_F(Stamping, OnlyTheReplacedRecordIsStamped) {
    auto list = *before_->transactions;
    // The stamp tracks object identity, so an equal record under a new object is still treated as
    // edited.
    list[1] = ledger::makeTransaction(list[1]->data);  // equal contents, new object: a change
    auto stamped = stamp(before_, withTransactions(before_, list));
    const auto& after = *stamped->transactions;
    EXPECT_EQ(after[0], list[0]);
    EXPECT_EQ(after[2], list[2]);
    EXPECT_EQ(after[1]->updatedAt, kNow);
    EXPECT_EQ(stamped->accounts, before_->accounts);
    EXPECT_TRUE(stamped->settings.sameObject(before_->settings)) << "settings untouched";
}

// A new record with its own updatedAt keeps it, as when restored. One without gets the current
// time. One without an id also gets a 36-character UUID. A new object under an id already held
// counts as a change and is stamped.
TEST_F(Stamping, NewRecordsKeepTheirVersionOrGetOne) {
    auto list = *before_->transactions;
    list.push_back(txOf(R"({"id":"d","updatedAt":"2023-05-05T00:00:00.000Z"})"));  // restored
    list.push_back(txOf(R"({"id":"e"})"));                                           // typed
    list.push_back(txOf(R"({"amount":9})"));                                         // no id
    list.push_back(txOf(R"({"id":"a","updatedAt":"2023-05-05T00:00:00.000Z"})"));  // id reused
    auto after = *stamp(before_, withTransactions(before_, list))->transactions;
    EXPECT_EQ(after[3]->updatedAt, "2023-05-05T00:00:00.000Z");
    EXPECT_EQ(after[4]->updatedAt, kNow);
    EXPECT_EQ(after[5]->id.size(), 36u) << "a new UUID";
    EXPECT_EQ(after[5]->updatedAt, kNow);
    EXPECT_EQ(after[6]->updatedAt, kNow) << "a new object under an id already held is a change";
    EXPECT_EQ(after[0], list[0]);
}

// Adding a member, removing one, or replacing one with an equal new object all stamp
// settingsUpdatedAt. Changing schemaVersion alone stamps nothing and returns the next ledger
// itself.
TEST_F(Stamping, VersionedSettingsStampTheBlob) {
    struct Row {
        const char* name;
        json::Value settings;
        bool stamps;
    };
    const json::Value& old = before_->settings;
    const Row rows[] = {
        {"a setting added", json::withMember(old, "budgetCaps", json::Value(json::Object{})), true},
        {"a setting removed", json::withoutMember(old, "merchants"), true},
        {"a setting replaced by an equal new object",
         json::withMember(old, "merchants", json::Value(json::Object{})), true},
        {"schemaVersion alone", json::withMember(old, "schemaVersion", 6), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto next = withSettings(before_, row.settings);
        auto stamped = stamp(before_, next);
        EXPECT_EQ(stamped->settings["settingsUpdatedAt"].asString(),
                  row.stamps ? kNow : "2024-01-01T00:00:00.000Z");
        EXPECT_EQ(stamped->transactions, before_->transactions);
        if (!row.stamps) {
            EXPECT_EQ(stamped, next);
        }
    }
}

}  // namespace
}  // namespace oxbel::records
