/*
 * Tests the rules for bank-fed transactions. bankIdentity picks the bank key a row carries.
 * typesOffered narrows the type choices of a bank-locked row by its direction. isDeletable decides
 * whether a bank row may be removed from its account and the connection list. touchesAccount tells
 * whether a row moves money in a given account.
 */
#include "core/ledger/transactions.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/fixtures.hpp"

namespace oxbel::ledger {
namespace {

using testing::accountOf;
using testing::jsonOf;
using testing::txOf;

// Collects the type names offered for one transaction, in the order given.
std::vector<std::string_view> offered(const char* json) {
    std::vector<std::string_view> types;
    for (const TxType* t : typesOffered(*txOf(json))) types.push_back(t->type);
    return types;
}

TEST(BankLocked, IdentityAndTheTypesOfferedFollowTheDirection) {
    // upId takes precedence over bankTxId, and the result is prefixed with the member's name. An
    // empty upId gives no identity.
    EXPECT_EQ(bankIdentity(*txOf(R"({"upId":"u1","bankTxId":"b1"})")), "upId:u1");
    EXPECT_EQ(bankIdentity(*txOf(R"({"bankTxId":"b1"})")), "bankTxId:b1");
    EXPECT_EQ(bankIdentity(*txOf(R"({"upId":""})")), std::nullopt);

    using Types = std::vector<std::string_view>;
    // A bank-locked row may switch only between types of the same direction. A bank transfer
    // offers none, and a hand-entered row offers all seven.
    EXPECT_EQ(offered(R"({"type":"income","upId":"u"})"), (Types{"income", "received"}));
    EXPECT_EQ(offered(R"({"type":"sent","bankTxId":"b"})"), (Types{"expense", "sent", "invest", "save"}));
    EXPECT_EQ(offered(R"({"type":"transfer","upId":"u"})"), Types{});
    EXPECT_EQ(offered(R"({"type":"transfer"})").size(), 7u);
}

TEST(BankLocked, DeletableOnlyOnceTheAccountIsNoLongerConnected) {
    std::vector<AccountPtr> accounts{accountOf(R"({"id":"fed","connectionId":"c1"})"),
                                     accountOf(R"({"id":"manual"})")};
    json::Value connections = jsonOf(R"([{"id":"c1","label":"Up"}])");
    json::Value none = json::Array{};
    struct Row { const char* name; const char* tx; bool withAccounts; const json::Value* connections; bool deletable; };
    // A hand-entered row is always deletable. A bank row needs the account list: it stays locked
    // while its account is connected, while an unknown account matches a connection's label or id,
    // or while no connection list is given. With no account at all, it is deletable only when the
    // connection list is empty.
    const Row rows[] = {
        {"hand-entered", R"({"account":"fed"})", false, nullptr, true},
        {"no accounts given", R"({"upId":"u","account":"manual"})", false, nullptr, false},
        {"connected account", R"({"upId":"u","account":"fed"})", true, &connections, false},
        {"manual account", R"({"upId":"u","account":"manual"})", true, nullptr, true},
        {"unknown account, no connections given", R"({"upId":"u","account":"Up"})", true, nullptr, false},
        {"unknown account named by a connection", R"({"upId":"u","account":"Up"})", true, &connections, false},
        {"unknown account, connection id", R"({"upId":"u","account":"c1"})", true, &connections, false},
        {"unknown account, no such connection", R"({"upId":"u","account":"Gone"})", true, &connections, true},
        {"no account, connections exist", R"({"upId":"u"})", true, &connections, false},
        {"no account, no connections", R"({"upId":"u"})", true, &none, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isDeletable(*txOf(row.tx), row.withAccounts ? &accounts : nullptr, row.connections),
                  row.deletable);
    }
}

TEST(Touches, ASaveNeverTouchesItsSavingsTarget) {
    EXPECT_TRUE(touchesAccount(*txOf(R"({"type":"transfer","account":"x","toAccount":"a"})"), "a"));
    EXPECT_TRUE(touchesAccount(*txOf(R"({"type":"transfer","fromAccount":"a"})"), "a"));
    // A save leaves its toAccount untouched, unlike a transfer.
    EXPECT_FALSE(touchesAccount(*txOf(R"({"type":"save","account":"x","toAccount":"a"})"), "a"));
}

}  // namespace
}  // namespace oxbel::ledger
