/*
 * Tests the learned merchant decisions: an object keyed by merchant key, whose entries hold a
 * category, an optional name and who decided. rememberDecision and rememberEditorChoice return an
 * updated object, and the editor path returns the same object when it has nothing to teach.
 * MerchantDecisions wraps the object for lookups used by applyLearnedCategories and incomingType.
 * The pending tests count machine-filed expenses that still await a decision, and applyDecision
 * files chosen rows while sharing the untouched ones.
 */
#include "core/categorise/decisions.hpp"

#include <gtest/gtest.h>

#include "core/categorise/merchant_key.hpp"
#include "core/categorise/pending.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::categorise {
namespace {

using testing::jsonOf;
using testing::txOf;

// The tests lean on these entries: one is decided by the bank, not the user; one has a category
// missing from the category names below; one has an empty category; and only one carries a name.
const json::Value kTaught = jsonOf(R"({
    "coles": {"category": "Groceries", "name": null, "by": "user"},
    "kmart": {"category": "Shopping", "name": "Kmart", "by": "user"},
    "acme payroll": {"category": "Income", "name": null, "by": "user"},
    "aldi": {"category": "Groceries", "name": null, "by": "bank"},
    "myer": {"category": "Clothes", "name": null, "by": "user"},
    "nothing": {"category": "", "name": null, "by": "user"}})");

TEST(RememberDecision, OverwritesInPlaceAndKeepsTheName) {
    // Changing only the category keeps the stored name and the member's position at index 1.
    json::Value next = rememberDecision(kTaught, "kmart", "Gifts");
    EXPECT_EQ(json::stringify(next["kmart"]), R"({"category":"Gifts","name":"Kmart","by":"user"})");
    EXPECT_EQ(next.asObject()[1].first, "kmart");  // the member keeps its position
    // Starting from an empty Value gives a new object with a null name and "user" as the decider.
    json::Value added = rememberDecision(json::Value(), "bunnings", "Shopping");
    EXPECT_EQ(json::stringify(added), R"({"bunnings":{"category":"Shopping","name":null,"by":"user"}})");
}

TEST(RememberDecision, SavingAnExpenseInTheEditorTeachesItsMerchant) {
    struct Row { const char* name; const char* saved; bool teaches; };
    // A choice teaches unless a user decision for the same merchant key already has that category.
    // The "already taught" row shows a different case and a trailing number still reach the taught
    // key. Rows that are not expenses, or that have no category or no merchant key, change
    // nothing.
    const Row rows[] = {
        {"a new merchant", R"({"type":"expense","description":"BUNNINGS 123","category":"Home"})", true},
        {"another category", R"({"type":"expense","description":"KMART","category":"Gifts"})", true},
        {"a decision not by the user", R"({"type":"expense","description":"ALDI 1","category":"Groceries"})", true},
        {"already taught", R"({"type":"expense","description":"Kmart 77","category":"Shopping"})", false},
        {"no category", R"({"type":"expense","description":"KMART","category":""})", false},
        {"not an expense", R"({"type":"income","description":"KMART","category":"Income"})", false},
        {"no merchant", R"({"type":"expense","description":"Pty Ltd 12","category":"Home"})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto saved = txOf(row.saved);
        json::Value next = rememberEditorChoice(kTaught, *saved);
        EXPECT_EQ(!next.sameObject(kTaught), row.teaches);
        if (row.teaches) {
            // The new decision is found through the merchant key of the saved description.
            EXPECT_EQ(MerchantDecisions(next).find(merchantKey(saved->description))->category, saved->category);
        }
    }
}

TEST(LearnedPass, FillsOnlyMachineCategorisedExpenses) {
    struct Row { const char* name; const char* tx; const char* category; const char* source; };
    // A user decision fills a row with source merchant when the row's source is machine-made
    // (auto, keyword) or when the row has neither category nor source. User choices and rows
    // settled without a source stay as they are. Income, bank decisions, categories not in the
    // names list and empty decisions fill nothing.
    const Row rows[] = {
        {"imported expense learns", R"({"type":"expense","description":"COLES 1234","category":"","categorySource":"auto"})", "Groceries", "merchant"},
        {"a bank guess is replaced", R"({"type":"expense","description":"Coles","category":"Shopping","categorySource":"keyword"})", "Groceries", "merchant"},
        {"no category, no source", R"({"type":"expense","description":"coles"})", "Groceries", "merchant"},
        {"the user's choice stays", R"({"type":"expense","description":"COLES","category":"Gifts","categorySource":"user"})", "Gifts", "user"},
        {"a settled row without source stays", R"({"type":"expense","description":"COLES","category":"Gifts"})", "Gifts", ""},
        {"income is not filed", R"({"type":"income","description":"ACME PAYROLL","category":"","categorySource":"auto"})", "", "auto"},
        {"a decision not by the user", R"({"type":"expense","description":"ALDI 22","categorySource":"auto"})", "", "auto"},
        {"a category the user no longer has", R"({"type":"expense","description":"MYER","categorySource":"auto"})", "", "auto"},
        {"an empty decision", R"({"type":"expense","description":"nothing","categorySource":"auto"})", "", "auto"},
        {"no merchant", R"({"type":"expense","description":"Pty Ltd 1234","categorySource":"auto"})", "", "auto"},
    };
    const CategoryNames categories(std::vector<std::string>{"Groceries", "Shopping", "Gifts", "Income"});
    const MerchantDecisions decisions(kTaught);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ledger::TxPtr before = txOf(row.tx);
        auto after = applyLearnedCategories({before}, decisions, categories);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0]->category, row.category);
        EXPECT_EQ(after[0]->categorySource, row.source);
        // Rows whose category did not change must be the same pointer, not copies.
        if (after[0]->category == before->category) {
            EXPECT_EQ(after[0], before);  // untouched rows are shared
        }
    }
    // Without category names every decision by the user applies.
    auto unchecked = applyLearnedCategories({txOf(R"({"type":"expense","description":"MYER"})")}, decisions,
                                            CategoryNames({}));
    EXPECT_EQ(unchecked[0]->category, "Clothes");
}

TEST(IncomingType, RefundsAndKnownShopsAreReceived) {
    struct Row { const char* description; const char* type; };
    // Refund, reversal and chargeback words mark money as received, but the hyphenated form and
    // "refund" inside another word do not. A user decision filed under a spending category also
    // means received. Income-filed, bank-decided and unknown descriptions stay income.
    const Row rows[] = {
        {"REFUND KMART", "received"},        {"Kmart refunds 22", "received"},
        {"Refunded: order 12", "received"},  {"PAYMENT REVERSAL", "received"},
        {"reversed fee", "received"},        {"VISA CHARGEBACK", "received"},
        {"charge back 123", "received"},     {"charge-back", "income"},
        {"prefund deposit", "income"},       {"COLES 1234", "received"},  // filed under Groceries
        {"ACME PAYROLL", "income"},          // filed under Income, which is not spending
        {"ALDI", "income"},                  // a decision not by the user
        {"SALARY ACME", "income"},
    };
    const MerchantDecisions decisions(kTaught);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(incomingType(row.description, decisions), row.type);
    }
}

TEST(Pending, CountsMachineCategorisedExpensesWithAMerchant) {
    // Pending means an expense with a merchant key, not filed by the user, with either a machine
    // source or no category. Settled rows, transfer pairs and income are not pending.
    std::vector<ledger::TxPtr> rows = {
        txOf(R"({"type":"expense","description":"COLES 1","categorySource":"auto","category":"Groceries"})"),
        txOf(R"({"type":"expense","description":"COLES 2"})"),
        txOf(R"({"type":"expense","description":"KMART","categorySource":"ai","category":"Shopping"})"),
        txOf(R"({"type":"expense","description":"MYER","categorySource":"user","category":"Shopping"})"),
        txOf(R"({"type":"expense","description":"ALDI","category":"Groceries"})"),  // settled
        txOf(R"({"type":"expense","description":"Pty Ltd 1234"})"),                 // no merchant
        txOf(R"({"type":"expense","description":"TO SAVER","transferPairId":"tp_a_b"})"),
        txOf(R"({"type":"income","description":"SALARY"})"),
    };
    std::vector<bool> pending;
    for (const auto& tx : rows) pending.push_back(isPending(*tx));
    EXPECT_EQ(pending, (std::vector<bool>{true, true, true, false, false, false, false, false}));
    PendingCount count = countPending(rows);
    EXPECT_EQ(count.rows, 3u);
    // The two rows for the same store share one merchant key, so three pending rows span two
    // merchants.
    EXPECT_EQ(count.merchants, 2u);
}

TEST(ApplyDecision, FilesListedRowsAndSharesTheRest) {
    auto coles = txOf(R"({"id":"a","type":"expense","description":"COLES"})");
    auto kmart = txOf(R"({"id":"b","type":"expense","description":"KMART"})");
    auto all = ledger::makeCollection<ledger::Transaction>({coles, kmart});
    // Only the listed id is filed, with source merchant; the other row is the same pointer.
    auto next = applyDecision(all, {"a"}, "Groceries");
    EXPECT_EQ((*next)[0]->category, "Groceries");
    EXPECT_EQ((*next)[0]->categorySource, "merchant");
    EXPECT_EQ((*next)[1], kmart);
    // When no id matches, the very same collection comes back.
    EXPECT_EQ(applyDecision(all, {"zz"}, "Groceries"), all);
}

}  // namespace
}  // namespace oxbel::categorise
