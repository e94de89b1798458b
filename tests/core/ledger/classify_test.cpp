/*
 * Checks the transaction type table and the predicates that sort a transaction into counted money
 * in and out, earned income, received, sent, invested, saved and expense groups. It also checks
 * the account kind helpers that read an account's type and kind, including older spellings. The
 * predicates work from the effective type, which can differ from the stored type, and a
 * transferPairId keeps a leg from counting.
 */
#include "core/ledger/classify.hpp"

#include <gtest/gtest.h>

#include "core/ledger/account_kinds.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::ledger {
namespace {

using testing::accountOf;
using testing::txOf;

TEST(TxTypes, TableGivesDirectionsAndDefaultCategoriesInOrder) {
    // Seven types, in a fixed order starting with expense and ending with save.
    ASSERT_EQ(txTypes().size(), 7u);
    EXPECT_EQ(txTypes()[0].type, "expense");
    EXPECT_EQ(txTypes()[6].type, "save");
    EXPECT_EQ(directionOf("received"), Direction::In);
    EXPECT_EQ(directionOf("invest"), Direction::Out);
    EXPECT_EQ(directionOf("transfer"), Direction::None);
    // A type not in the table, such as refund, has no direction.
    EXPECT_EQ(directionOf("refund"), Direction::None);
    // Only some types carry a default category: save gives Savings, while expense and unknown
    // types give "".
    EXPECT_EQ(defaultCategoryOf("save"), "Savings");
    EXPECT_EQ(defaultCategoryOf("expense"), "");
    EXPECT_EQ(defaultCategoryOf("bogus"), "");
}

TEST(Classify, PredicatesFollowEffectiveTypeAndCounting) {
    // Columns: effective type, counts, earned, received, sent, counted in, counted out, invested,
    // saved, spending expense, deductible expense.
    struct Row {
        const char* name;
        const char* json;
        const char* effective;
        bool counts, earned, received, sent, countedIn, countedOut, invested, saved, spending,
            deductible;
    };
    const Row rows[] = {
        {"income", R"({"type":"income","category":"Income"})", "income",
         true, true, false, false, true, false, false, false, false, false},
        {"income filed as Transfer is received and still counts",
         R"({"type":"income","category":"Transfer"})", "received",
         true, false, true, false, true, false, false, false, false, false},
        {"unpaired transfer never counts", R"({"type":"transfer","category":"Transfer"})",
         "transfer", false, false, false, false, false, false, false, false, false, false},
        {"paired transfer never counts",
         R"({"type":"transfer","transferPairId":"tp_a_b"})", "transfer",
         false, false, false, false, false, false, false, false, false, false},
        {"paired expense does not count",
         R"({"type":"expense","transferPairId":"tp_a_b","deductible":true})", "expense",
         false, false, false, false, false, false, false, false, false, false},
        {"paired received leg is received but not counted in",
         R"({"type":"received","transferPairId":"tp_a_b"})", "received",
         false, false, true, false, false, false, false, false, false, false},
        {"deductible expense", R"({"type":"expense","category":"Uni","deductible":true})",
         "expense", true, false, false, false, false, true, false, false, true, true},
        {"expense in Investments is invested",
         R"({"type":"expense","category":"Investments"})", "expense",
         true, false, false, false, false, true, true, false, true, false},
        {"expense in Savings is saved", R"({"type":"expense","category":"Savings"})", "expense",
         true, false, false, false, false, true, false, true, true, false},
        {"invest", R"({"type":"invest"})", "invest",
         true, false, false, false, false, true, true, false, false, false},
        {"save", R"({"type":"save"})", "save",
         true, false, false, false, false, true, false, true, false, false},
        {"sent", R"({"type":"sent"})", "sent",
         true, false, false, true, false, true, false, false, false, false},
        {"unknown type counts but has no direction", R"({"type":"refund"})", "refund",
         true, false, false, false, false, false, false, false, false, false},
        {"type that is not text", R"({"type":7,"deductible":"yes"})", "",
         true, false, false, false, false, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto tx = txOf(row.json);
        EXPECT_EQ(effectiveType(*tx), row.effective);
        EXPECT_EQ(counts(*tx), row.counts);
        EXPECT_EQ(isEarnedIncome(*tx), row.earned);
        EXPECT_EQ(isReceived(*tx), row.received);
        EXPECT_EQ(isSent(*tx), row.sent);
        EXPECT_EQ(isCountedMoneyIn(*tx), row.countedIn);
        EXPECT_EQ(isCountedMoneyOut(*tx), row.countedOut);
        EXPECT_EQ(isInvested(*tx), row.invested);
        EXPECT_EQ(isSaved(*tx), row.saved);
        EXPECT_EQ(isSpendingExpense(*tx), row.spending);
        EXPECT_EQ(isDeductibleExpense(*tx), row.deductible);
    }
}

TEST(AccountKinds, ReadTypeAndKindWithOlderSpellings) {
    struct Row { const char* json; AccountKind kind; bool everyday; bool connected; };
    const Row rows[] = {
        {R"({"type":"bank","kind":"debit"})", AccountKind::Debit, true, false},
        {R"({"type":"bank","kind":"credit","connectionId":"c1"})", AccountKind::Credit, true, true},
        {R"({"type":"save","kind":"credit"})", AccountKind::Save, false, false},
        {R"({"type":"investment","bankAccountId":"x"})", AccountKind::Invest, false, true},
        {R"({"type":"invest"})", AccountKind::Invest, false, false},
        {R"({})", AccountKind::Debit, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        auto a = accountOf(row.json);
        EXPECT_EQ(kindOf(*a), row.kind);
        EXPECT_EQ(isEveryday(*a), row.everyday);
        EXPECT_EQ(isConnected(*a), row.connected);
    }
    EXPECT_EQ(kindFromValue("credit"), AccountKind::Credit);
    // An unknown kind value falls back to Debit.
    EXPECT_EQ(kindFromValue("loan"), AccountKind::Debit);
    // Invest is stored as "investment", while "invest" is still read.
    EXPECT_EQ(kindInfo(AccountKind::Invest).storedType, "investment");
    EXPECT_EQ(accountDescription(*accountOf(R"({"type":"invest"})")),
              "Trading account. Deposits show as invested, excluded from total balance.");
    // Palette indices wrap, so 7 gives the same colour as 0.
    EXPECT_EQ(paletteColor(7), paletteColor(0));
    EXPECT_EQ(paletteColor(8), "#a78bfa");
}

}  // namespace
}  // namespace oxbel::ledger
