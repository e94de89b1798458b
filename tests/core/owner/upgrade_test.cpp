/*
 * Tests upgradeLedger on documents read from older JSON ledgers. The steps that run depend on the
 * document's schemaVersion, and the result always reports version 5. The function returns the
 * upgraded document and the ids of connections it removed. Results are checked through the
 * settings and the accounts, transactions and holdings collections.
 */
#include "core/owner/upgrade.hpp"

#include <gtest/gtest.h>

#include "core/records/document_json.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::owner {
namespace {

using testing::jsonOf;

// A ledger as an older version wrote it; `schemaVersion` is filled in per case.
std::string oldLedger(std::string_view version) {
    // The version text goes right after the opening brace, so callers pass either nothing or a
    // member with a trailing comma. Accounts here are a name-to-number map, and transactions name
    // their account.
    return std::string(R"({)") + std::string(version) + R"(
        "accounts": {"CBA": 120, "Up Bank": 0, "Everyday Spending": 5},
        "transactions": [
            {"id":"t1","type":"expense","amount":4,"account":"Everyday Spending","bsId":"bs-1"},
            {"id":"t2","type":"expense","amount":4,"account":"CBA","rbId":"rb-2","bankTxId":"keep"}],
        "holdings": [
            {"id":"h1","units":10,"buyPrice":50,"acquiredDate":"2023-02-01"},
            {"id":"h2","units":0},
            {"id":"h3","units":5,"lots":[],"taxTreatment":"none"}],
        "merchants": {"woolies": "Groceries", "odd": 5},
        "budgetCaps": {"Groceries": 150, "Fuel": {"monthly": 80}},
        "apiConnections": [{"id":"c1","type":"banksync"},{"id":"c2","type":"up"}]})";
}

// One entry per account, in list order: name/shortCode/color/type, each followed by "; ".
std::string describeAccounts(const ledger::LedgerData& doc) {
    std::string out;
    for (const auto& a : ledger::items(doc.accounts))
        out += a->name + "/" + a->shortCode + "/" + a->color + "/" + a->type + "; ";
    return out;
}

TEST(Upgrade, FromVersionZeroRunsEveryStep) {
    testing::CountingRandom random;
    // With no schemaVersion member, every step runs.
    auto doc = records::documentFromJson(jsonOf(oldLedger("")));
    Upgraded upgraded = upgradeLedger(doc, random);
    const ledger::LedgerData& up = *upgraded.document;

    // The three mapped accounts become bank accounts in map order, and two investment accounts are
    // appended after them.
    EXPECT_EQ(describeAccounts(up),
              "CBA/CBA/#fbbf24/bank; Up Bank/UPB/#a78bfa/bank; Everyday Spending/EVERY/#60a5fa/bank; "
              "Tiger Trade/TT/#f97316/investment; Moomoo/MOO/#22d3ee/investment; ");
    EXPECT_EQ(up.settings.find("accounts"), nullptr) << "the old map is gone from the settings";
    // The merchant entry whose value is not a string is dropped.
    EXPECT_EQ(json::stringify(up.settings["merchants"]), R"({"woolies":"Groceries"})");
    // A plain number cap becomes a weekly object. An object cap is kept as it was.
    EXPECT_EQ(json::stringify(up.settings["budgetCaps"]),
              R"({"Groceries":{"weekly":150},"Fuel":{"monthly":80}})");
    EXPECT_EQ(json::stringify(up.settings["merchantCategories"]), "{}");
    EXPECT_EQ(json::stringify(up.settings["apiConnections"]), R"([{"id":"c2","type":"up"}])");
    // Connection c1 is taken out of the settings and reported as retired.
    EXPECT_EQ(upgraded.retiredConnections, std::vector<std::string>{"c1"});
    EXPECT_EQ(up.settings["schemaVersion"].asNumber(), 5);

    const auto& txs = *up.transactions;
    // bsId moves into bankTxId. t2 already had a bankTxId and keeps it.
    EXPECT_EQ(txs[0]->data["bankTxId"].asString(), "bs-1");
    EXPECT_EQ(txs[0]->data.find("bsId"), nullptr);
    EXPECT_EQ(txs[1]->data["bankTxId"].asString(), "keep");
    // The account name is replaced by the new id of the third account, the one built from that
    // name.
    EXPECT_EQ(txs[0]->account, up.accounts->at(2)->id) << "names became ids";

    const auto& holdings = *up.holdings;
    // h1 gains a single lot taking its date from acquiredDate and its price from buyPrice.
    EXPECT_EQ(json::stringify(holdings[0]->data["lots"]).substr(0, 7), R"([{"id":)");
    auto lot = holdings[0]->data["lots"].asArray()[0];
    EXPECT_EQ(lot["date"].asString(), "2023-02-01");
    EXPECT_FALSE(lot["dateUnknown"].asBool());
    EXPECT_EQ(lot["price"].asNumber(), 50);
    // h2, with zero units, gets an empty lot list and the default "cgt" treatment. h3 keeps its
    // own treatment and gains empty disposals.
    EXPECT_EQ(json::stringify(holdings[1]->data["lots"]), "[]");
    EXPECT_EQ(holdings[1]->data["taxTreatment"].asString(), "cgt");
    EXPECT_EQ(holdings[2]->data["taxTreatment"].asString(), "none");
    EXPECT_EQ(json::stringify(holdings[2]->data["disposals"]), "[]");
}

TEST(Upgrade, FromVersionTwoRunsStepsTwoToFourOnly) {
    testing::CountingRandom random;
    auto listed = records::documentFromJson(jsonOf(R"({"schemaVersion":2,
        "accounts":[{"id":"A","name":"Everyday Spending","kind":"debit","bankId":"bank:x"}],
        "transactions":[{"id":"t1","type":"expense","amount":4,"account":"Everyday Spending","bsId":"bs-1"}],
        "holdings":[{"id":"h1","units":1}],
        "merchants":{"odd":5}})"));
    Upgraded upgraded = upgradeLedger(listed, random);
    const ledger::LedgerData& up = *upgraded.document;
    // Accounts are already a list, so none are added or rebuilt. Merchants keep even a non-string
    // entry.
    EXPECT_EQ(up.accounts->size(), 1u) << "step 0 did not run: no trading accounts added";
    EXPECT_EQ(up.accounts->at(0), listed->accounts->at(0)) << "and the account was not rebuilt";
    EXPECT_EQ(json::stringify(up.settings["merchants"]), R"({"odd":5})");
    EXPECT_EQ(up.settings.find("merchantCategories"), nullptr) << "step 1 did not run";
    EXPECT_EQ(up.holdings->at(0)->data["lots"].asArray().size(), 1u);
    EXPECT_EQ(up.transactions->at(0)->data["bankTxId"].asString(), "bs-1");
    // The transaction account still ends up as the id "A".
    EXPECT_EQ(up.transactions->at(0)->account, "A");
    EXPECT_EQ(up.settings["schemaVersion"].asNumber(), 5);
}

TEST(Upgrade, ALedgerAtTheCurrentVersionIsHandedBackAsItself) {
    testing::CountingRandom random;
    auto doc = records::documentFromJson(jsonOf(R"({"schemaVersion":5,"accounts":[{"id":"A","name":"x"}],
        "transactions":[{"id":"t","account":"x"}]})"));
    // At version 5 the very same document pointer comes back.
    EXPECT_EQ(upgradeLedger(doc, random).document, doc);
    auto newer = records::documentFromJson(jsonOf(R"({"schemaVersion":7})"));
    // A higher stored version is reported as 5 after the call.
    EXPECT_EQ(upgradeLedger(newer, random).document->settings["schemaVersion"].asNumber(), 5);
}

}  // namespace
}  // namespace oxbel::owner
