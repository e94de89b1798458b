/*
 * Tests the transaction editor. validateForm returns the first failing message or none, and
 * saveForm builds a new document from a TxForm. editForm loads a row into a form, while
 * changeType, changeCategory and assignProfile adjust forms or rows. The shared ledger holds a
 * bank-fed income row on a connected account and a matched transfer pair. With it the tests check
 * that fed fields stay locked and that a one-cent edit breaks the pair.
 */
#include <gtest/gtest.h>

#include "core/money/rounding.hpp"
#include "core/money/typed_amount.hpp"
#include "core/pairing/transfer_pairing.hpp"
#include "core/ledger/document.hpp"
#include "core/transactions/editor.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::transactions {
namespace {

using money::kNoAmount;
using money::kNotCents;
using money::kNotPositive;
using money::tooLargeMessage;
using testing::ledgerFrom;

constexpr std::string_view kLedger = R"(
    account a1 {"name": "Everyday"}
    account a2 {"name": "Saver"}
    account t1 {"name": "Broker", "type": "investment"}
    account f1 {"name": "Up", "connectionId": "c"}
    bank 2025-02-01 income   40 f1 {"description": "REFUND", "upId": "u1", "card": "1234", "category": "Income"}
    out  2025-02-01 sent     50 a1 {"description": "To saver", "transferPairId": "tp_out_in", "transferPairMode": "matched"}
    in   2025-02-01 received 50 a2 {"description": "From everyday", "transferPairId": "tp_out_in", "transferPairMode": "matched"})";

// Builds an expense form that passes validation once it has a valid amount, so each row changes
// only the field under test.
TxForm expenseForm(std::string amount) {
    TxForm f;
    f.type = "expense";
    f.amount = std::move(amount);
    f.date = "2025-03-01";
    f.description = "Coffee";
    f.category = "Food & Drink";
    f.profile = "Personal";
    f.account = "a1";
    return f;
}

TEST(EditorValidation, MessagesInOrder) {
    auto ledger = ledgerFrom(kLedger);
    struct Row { std::string_view name; TxForm form; std::optional<std::string> message; };
    // Copies the form, applies the change, and returns the copy, leaving the base form as it was.
    auto with = [](TxForm f, auto change) { change(f); return f; };
    const std::vector<Row> rows{
        {"no date", with(expenseForm(""), [](TxForm& f) { f.date = ""; }), std::string(kNoDate)},
        {"empty amount", expenseForm(""), std::string(kNoAmount)},
        {"blank amount", expenseForm("  "), std::string(kNoAmount)},
        {"letters", expenseForm("abc"), std::string(kNotPositive)},
        {"nan", expenseForm("nan"), std::string(kNotPositive)},
        {"infinity", expenseForm("inf"), std::string(kNotPositive)},
        {"zero", expenseForm("0"), std::string(kNotPositive)},
        {"negative", expenseForm("-1"), std::string(kNotPositive)},
        {"trailing text", expenseForm("12abc"), std::string(kNotPositive)},
        {"half a cent", expenseForm("10.005"), std::string(kNotCents)},
        {"just over the limit", expenseForm("1000000000000.01"), tooLargeMessage()},
        {"the limit in exponent form", expenseForm("1e12"), std::nullopt},
        {"ten dollars ten", expenseForm("10.10"), std::nullopt},
        {"no description", with(expenseForm("5"), [](TxForm& f) { f.description = "  "; }), std::string(kNoDescription)},
        {"transfer without to", with(expenseForm("5"), [](TxForm& f) { f.type = "transfer"; f.fromAccount = "a1"; }),
         std::string(kNoTransferAccounts)},
        {"transfer to itself",
         with(expenseForm("5"), [](TxForm& f) { f.type = "transfer"; f.fromAccount = f.toAccount = "a1"; }),
         std::string(kSameTransferAccounts)},
        {"invest without trading account", with(expenseForm("5"), [](TxForm& f) { f.type = "invest"; }),
         std::string(kNoTradingAccount)},
        {"save without savings account", with(expenseForm("5"), [](TxForm& f) { f.type = "save"; }),
         std::string(kNoSavingsAccount)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(validateForm(*ledger, row.form), row.message);
    }
    EXPECT_EQ(tooLargeMessage(),
              "That is larger than Oxbel can record exactly, which is at most $1,000,000,000,000.00.");
}

TEST(EditorSave, NewExpenseGoesFirstFiledByTheUserAndTeachesItsMerchant) {
    auto ledger = ledgerFrom(kLedger);
    TxForm form = expenseForm("10.10");
    // An empty profile is saved as "Unassigned", and the description is trimmed before it is
    // stored.
    form.profile = "";
    form.description = "  Coffee  ";
    auto saved = saveForm(ledger, form, "new1");
    ASSERT_TRUE(saved) << saved.error();
    // A new row goes to the front of the list.
    const auto& first = *saved->document->transactions->front();
    EXPECT_EQ(first.id, "new1");
    EXPECT_EQ(first.amount, 10.1);
    EXPECT_EQ(first.description, "Coffee");
    EXPECT_EQ(first.categorySource, "user");
    EXPECT_EQ(first.profile, "Unassigned");
    // The stored data of an expense has no fromAccount key.
    EXPECT_FALSE(first.data.find("fromAccount"));
    // The merchant is learned under the lowercased, trimmed description "coffee", recorded as set
    // by the user.
    EXPECT_EQ(saved->document->settings["merchantCategories"]["coffee"]["category"].asString(), "Food & Drink");
    EXPECT_EQ(saved->document->settings["merchantCategories"]["coffee"]["by"].asString(), "user");
    EXPECT_EQ(savedToast(form, *saved, false), "Transaction added");
    // The last argument of savedToast selects the "Next one" wording.
    EXPECT_EQ(savedToast(form, *saved, true), "Transaction added. Next one.");
}

TEST(EditorSave, BankLockHoldsAgainstATamperedRequest) {
    auto ledger = ledgerFrom(kLedger);
    // "bank" has an upId on the connected account f1, which makes it bank-fed.
    TxForm form = *editForm(*ledger, "bank");
    EXPECT_EQ(form.type, "income");
    form.amount = "999";
    form.date = "2020-01-01";
    form.description = "Changed";
    form.account = "a1";
    form.type = "expense";  // the other direction
    form.notes = "checked";
    // saveForm ignores changes to amount, date, description, account and type on this row, but
    // keeps the notes. Feed fields such as upId and card survive the save.
    auto saved = saveForm(ledger, form, "unused");
    ASSERT_TRUE(saved) << saved.error();
    const auto tx = ledger::findTransaction(*saved->document, "bank");
    EXPECT_EQ(tx->amount, 40);
    EXPECT_EQ(tx->date, "2025-02-01");
    EXPECT_EQ(tx->description, "REFUND");
    EXPECT_EQ(tx->account, "f1");
    EXPECT_EQ(tx->type, "income");
    EXPECT_EQ(tx->notes, "checked");
    EXPECT_EQ(tx->data["upId"].asString(), "u1");
    EXPECT_EQ(tx->data["card"].asString(), "1234");
}

TEST(EditorSave, OneCentEditUnpairsBothLegsWithTheReviewMessage) {
    auto ledger = ledgerFrom(kLedger);
    TxForm form = *editForm(*ledger, "out");
    // 50.01 against the other leg's 50 is enough to mark the save as unpaired.
    form.amount = "50.01";
    auto saved = saveForm(ledger, form, "unused");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_TRUE(saved->unpaired);
    EXPECT_EQ(savedToast(form, *saved, false),
              "Transaction updated. It no longer matches the other side, so both are unlinked and marked to "
              "review. Undo puts them back.");
    // The owner's pair check runs on every change; it parts the two legs.
    auto checked = pairing::pairCheck(saved->document->transactions);
    for (const auto& tx : *checked) {
        // The bank row belongs to no pair, so it is left out of the check.
        if (tx->id == "bank") continue;
        SCOPED_TRACE(tx->id);
        EXPECT_EQ(tx->transferPairId, "");
        EXPECT_EQ(tx->transferReviewIssue, pairing::kAmountsDiffer);
    }
}

TEST(EditorForm, TypeAndCategoryChanges) {
    auto ledger = ledgerFrom(kLedger);
    TxForm form = expenseForm("5");
    // Choosing the Income category switches the profile to Contractor.
    EXPECT_EQ(changeCategory(form, "Income").profile, "Contractor");

    TxForm save = changeType(*ledger, form, "save");
    EXPECT_EQ(save.category, "Savings");
    // Leaving the save type resets the category to the default from settings, not to the previous
    // category.
    EXPECT_EQ(changeType(*ledger, save, "expense").category, defaultExpenseCategory(ledger->settings));

    TxForm invest = changeType(*ledger, form, "invest");
    // The only investment account, t1, becomes the destination, and the source account stays as it
    // was.
    EXPECT_EQ(invest.toAccount, "t1");
    EXPECT_EQ(invest.account, "a1");

    TxForm bank = *editForm(*ledger, "bank");
    // A bank-fed income row cannot become an expense, but may become received.
    EXPECT_EQ(changeType(*ledger, bank, "expense").type, "income");
    EXPECT_EQ(changeType(*ledger, bank, "received").type, "received");

    auto transferIncome = ledgerFrom(R"(x - income 3 - {"category": "Transfer"})");
    // An income row categorised as Transfer loads as received.
    EXPECT_EQ(editForm(*transferIncome, "x")->type, "received");
}

TEST(EditorProfile, AssignProfileFilesOnlyThatRowUnderAKnownProfile) {
    auto ledger = ledgerFrom(R"(
        1 2025-08-04 expense 1 - {"profile": "Unassigned"}
        2 2025-08-03 expense 1 - {"profile": "Unassigned"})");
    // Rows stay in the given order, so id "2" is at index 1.
    auto filed = assignProfile(ledger, "2", "Contractor");
    ASSERT_TRUE(filed);
    EXPECT_EQ((*(*filed)->transactions)[1]->profile, "Contractor");
    EXPECT_EQ((*(*filed)->transactions)[0], (*ledger->transactions)[0]) << "other rows are the same objects";
    EXPECT_EQ(*assignProfile(*filed, "2", "Contractor"), *filed) << "no change, same document";
    // An unknown profile, "Unassigned" itself, or an unknown id each give an empty result.
    EXPECT_FALSE(assignProfile(ledger, "2", "Nobody"));
    EXPECT_FALSE(assignProfile(ledger, "2", "Unassigned"));
    EXPECT_FALSE(assignProfile(ledger, "9", "Contractor"));
}

}  // namespace
}  // namespace oxbel::transactions
