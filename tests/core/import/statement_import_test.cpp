/*
 * Exercises statement import from file text to a new ledger. previewOf reads a statement against a
 * ledger and target account, giving fresh rows, duplicate and unreadable counts, and totals in
 * cents. importStatement turns that preview into a new ledger, the new ids and a toast. The tests
 * cover bank CSV layouts, re-importing and overlapping statements, per-day duplicate counting,
 * learned categories, creating an account during import, transfer detection across two files, and
 * file kinds. Each import gets its own counting id source, so the new ids can be predicted.
 */
#include "core/import/statement_import.hpp"

#include <gtest/gtest.h>

#include "core/ledger/classify.hpp"
#include "core/pairing/transfer_pairing.hpp"
#include "tests/core/import/import_fixtures.hpp"

namespace oxbel::import {
namespace {

using testing::countingIds;
using testing::ledgerWith;
using testing::previewOf;
using testing::rowLines;
using testing::statementFile;

TEST(StatementFiles, BankLayoutsReadAsTheBankMeantThem) {
    // fresh holds the expected rowLines text of each new row (date, type, amount, description).
    // unreadable counts the rows that were rejected. inCents and outCents are the totals of money
    // in and money out.
    struct Row {
        const char* file;
        std::vector<std::string> fresh;
        std::size_t unreadable;
        std::int64_t inCents, outCents;
    };
    // Worked totals for cba_no_header: money in is 200 income plus 25 received, 225.00, giving
    // 22500. Money out is 12.5 + 40 + 60 = 112.50, giving 11250. For card_statement, in is 500 +
    // 18.4 = 51840 and out is 125 + 18.4 = 14340.
    const Row rows[] = {
        {"cba_no_header.csv",
         {"2025-04-03 expense 12.5 WOOLWORTHS 1234 SYDNEY AU", "2025-04-02 income 200 SALARY ACME PTY LTD",
          "2025-04-01 expense 40 SHELL COLES EXPRESS 22", "2025-03-31 expense 60 KMART 1021 BONDI",
          "2025-03-30 received 25 REFUND KMART 1021"},
         0, 22500, 11250},
        {"westpac_debit_credit.csv",  // a row with both cells empty and one with both zero
         {"2025-04-03 expense 12.5 EFTPOS COLES 0456, SYDNEY", "2025-04-02 income 1000 DEPOSIT ACME PAYROLL"},
         2, 100000, 1250},
        {"nab_bom_named_months.csv",  // the bank's own type words give no type
         {"2025-04-03 expense 12.5 COLES 0456 SYDNEY", "2025-04-02 income 1000 PAY ACME",
          "2025-03-28 expense 4.5 BAKERY, THE \"GOOD\" ONE"},
         0, 100000, 1700},
        {"anz_no_header.csv",  // 31/02 is no day: unreadable
         {"2025-04-03 expense 12.5 EFTPOS COLES 123", "2025-04-04 expense 1250 PAYMENT TO J SMITH, RENT\nAPRIL",
          "2025-04-05 expense 30 NETFLIX.COM", "2025-04-06 expense 4.5 BAKERY",
          "2025-04-07 income 100 TRANSFER FROM J SMITH", "2025-04-08 expense 4.5 BAKERY"},
         1, 10000, 130150},
        {"card_statement.csv",  // money in on a card is the repayment
         {"2025-04-03 expense 125 QANTAS AIRWAYS SYDNEY", "2025-04-04 expense 18.4 UBER *TRIP",
          "2025-04-05 income 500 PAYMENT RECEIVED - THANK YOU", "2025-04-06 received 18.4 REFUND UBER *TRIP"},
         0, 51840, 14340},
        {"ing_credit_debit.csv",  // debits written as negative numbers
         {"2025-04-04 expense 500 Credit card repayment", "2025-04-03 expense 89 Direct Debit 123 TELSTRA",
          "2025-04-02 income 1000 Salary Acme"},
         0, 100000, 58900},
        {"own_export.csv",  // our own export read back: the formula guard comes off
         {"2024-07-01 expense 5 =SUM(1)", "2024-07-02 expense 6 -abc", "2024-07-03 expense 7 'hello"},
         0, 0, 1800},
    };
    // One empty ledger serves every row. Previews only read it, so an earlier row cannot make a
    // later one look like a duplicate.
    const auto ledger = ledgerWith({});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        Preview p = previewOf(statementFile(row.file), *ledger);
        EXPECT_EQ(rowLines(p.fresh), row.fresh);
        EXPECT_EQ(p.unreadable, row.unreadable);
        // Zero is expected even for anz_no_header, which has two BAKERY 4.5 rows, because those
        // rows fall on different days and nothing is held yet.
        EXPECT_EQ(p.duplicates, 0u);
        EXPECT_EQ(p.inCents, row.inCents);
        EXPECT_EQ(p.outCents, row.outCents);
    }
}

TEST(StatementImport, ImportingTheSameFileTwiceAddsNothing) {
    const std::string file = statementFile("cba_no_header.csv");
    auto ledger = ledgerWith({});
    Preview first = previewOf(file, *ledger);
    // The options are the import label stored as importedFrom, the target account id, and a name
    // for a new account. No name is given here because everyday already exists.
    auto imported = importStatement(ledger, first, {"csv", "everyday", std::nullopt}, countingIds());
    ASSERT_TRUE(imported.ok()) << imported.error();
    EXPECT_EQ(imported->toast, "Imported 5 transactions");

    // Previewing the same file against the ledger after import matches all five rows to held
    // records, so none is fresh.
    Preview again = previewOf(file, *imported->ledger);
    EXPECT_TRUE(again.fresh.empty());
    EXPECT_EQ(again.duplicates, 5u);
    auto second = importStatement(imported->ledger, again, {"csv", "everyday", std::nullopt}, countingIds());
    // A preview with nothing fresh cannot be imported, so the second attempt is expected to fail
    // rather than give an empty success.
    EXPECT_FALSE(second.ok());
    // The same statement into another account is not a duplicate there.
    EXPECT_EQ(previewOf(file, *imported->ledger, "card").fresh.size(), 5u);
}

TEST(StatementImport, DuplicatesAreCountedNotMerelyRecognised) {
    // The two coffee rows differ only in case and a trailing space, so they count as the same
    // purchase on the same day.
    const std::string coffees =
        "Date,Description,Amount\n03/04/2025,COFFEE CART,-4.50\n03/04/2025,Coffee Cart ,-4.50\n"
        "04/04/2025,BAKERY,-6.00\n";
    auto empty = ledgerWith({});
    Preview both = previewOf(coffees, *empty);
    // Identical rows inside one file are not merged.
    EXPECT_EQ(both.fresh.size(), 3u);  // two real coffees on one day are both kept
    EXPECT_EQ(both.duplicates, 0u);

    // One held coffee cart on 2025-04-03 absorbs exactly one of the two file rows. The other is
    // still fresh, and its trailing space is trimmed in the expected text.
    auto oneHeld = ledgerWith({testing::txOf(
        R"({"id":"a","date":"2025-04-03","type":"expense","amount":4.5,"description":"coffee cart","account":"everyday","categorySource":"user","category":"Food & Drink"})")});
    Preview rest = previewOf(coffees, *oneHeld);
    EXPECT_EQ(rowLines(rest.fresh), (std::vector<std::string>{"2025-04-03 expense 4.5 Coffee Cart", "2025-04-04 expense 6 BAKERY"}));
    EXPECT_EQ(rest.duplicates, 1u);

    // Overlapping statements: the second adds only what the first did not have.
    const std::string march = "Date,Description,Amount\n01/03/2025,RENT,-400\n02/03/2025,COFFEE,-4\n02/03/2025,COFFEE,-4\n";
    const std::string marchToApril = "Date,Description,Amount\n02/03/2025,COFFEE,-4\n02/03/2025,COFFEE,-4\n01/04/2025,RENT,-400\n";
    // After March is imported, the overlapping statement's two COFFEE rows each find a held match.
    // Only the April RENT row is new.
    auto afterMarch = importStatement(empty, previewOf(march, *empty), {"csv", "everyday", std::nullopt}, countingIds());
    ASSERT_TRUE(afterMarch.ok());
    Preview overlap = previewOf(marchToApril, *afterMarch->ledger);
    EXPECT_EQ(rowLines(overlap.fresh), (std::vector<std::string>{"2025-04-01 expense 400 RENT"}));
    EXPECT_EQ(overlap.duplicates, 2u);
    // The toast uses the singular for a count of one and adds the skipped count after a middle
    // dot.
    EXPECT_EQ(importToast(overlap.fresh.size(), overlap.duplicates), "Imported 1 transaction · skipped 2 already present");
}

TEST(StatementImport, AddsIdentifiedRowsInFrontWithLearnedCategories) {
    auto held = testing::txOf(R"({"id":"old","date":"2025-01-01","type":"expense","amount":3,"description":"x","account":"everyday"})");
    // The second argument holds learned merchant rules. The imported description WOOLWORTHS 1234
    // SYDNEY AU is expected to reach the rule keyed "woolworths sydney au", and its category is
    // recorded with source merchant.
    auto ledger = ledgerWith({held}, R"({"woolworths sydney au":{"category":"Groceries","name":null,"by":"user"}})");
    Preview p = previewOf(statementFile("cba_no_header.csv"), *ledger);
    auto imported = importStatement(ledger, p, {"csv", "everyday", std::nullopt}, countingIds());
    ASSERT_TRUE(imported.ok()) << imported.error();
    const auto& txs = ledger::items(imported->ledger->transactions);
    // Five new rows plus the one held row. New rows come first, in file order, followed by the
    // held ones.
    ASSERT_EQ(txs.size(), 6u);
    EXPECT_EQ(txs[5], held);  // existing rows follow, as the same records
    EXPECT_EQ(imported->newIds, (std::vector<std::string>{"new-1", "new-2", "new-3", "new-4", "new-5"}));
    // The full stored record shows the field order and the defaults an imported row gets: profile
    // Personal, deductible false, empty notes, a null receipt and the importedFrom label.
    EXPECT_EQ(json::stringify(txs[0]->data),
              R"({"id":"new-1","date":"2025-04-03","description":"WOOLWORTHS 1234 SYDNEY AU","amount":12.5,)"
              R"("type":"expense","category":"Groceries","categorySource":"merchant","account":"everyday",)"
              R"("profile":"Personal","deductible":false,"notes":"","receipt":null,"importedFrom":"csv"})");
    EXPECT_EQ(txs[1]->category, "Income");  // the type's default category
    EXPECT_EQ(txs[1]->categorySource, "auto");
    // Without a new account name, the accounts list is carried over unchanged.
    EXPECT_EQ(imported->ledger->accounts, ledger->accounts);
    EXPECT_FALSE(imported->transfersFound);
    // importStatement returns a new ledger. The one passed in still holds its single transaction.
    EXPECT_EQ(ledger::items(ledger->transactions).size(), 1u);  // the input ledger is unchanged
}

TEST(StatementImport, NewAccountIsCheckedAndCreated) {
    auto ledger = ledgerWith({});
    // The reserved-name check is case-sensitive: "Unassigned" is refused while "unassigned"
    // passes. The duplicate check compares the trimmed name, so " everyday " clashes. A blank name
    // gives no problem here; importStatement refuses it further down.
    EXPECT_EQ(newAccountProblem("Unassigned", ledger::items(ledger->accounts)).value_or(""),
              "\"Unassigned\" is how Oxbel marks a transaction with no account, so an account cannot be called that.");
    EXPECT_EQ(newAccountProblem(" everyday ", ledger::items(ledger->accounts)).value_or(""),
              "There is already an account called \"everyday\". Choose it from the list, or name this one differently.");
    EXPECT_FALSE(newAccountProblem("unassigned", ledger::items(ledger->accounts)).has_value());
    EXPECT_FALSE(newAccountProblem("  ", ledger::items(ledger->accounts)).has_value());

    // The preview targets an account id that does not exist yet. importStatement is expected to
    // create that account only when it is given an acceptable name.
    Preview p = previewOf(statementFile("anz_no_header.csv"), *ledger, "acc-new");
    auto refused = importStatement(ledger, p, {"csv", "acc-new", std::string("Card")}, countingIds());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(importStatement(ledger, p, {"csv", "acc-new", std::string(" ")}, countingIds()).ok(), false);
    // With no name for a missing account, the error asks for an account instead of creating one.
    EXPECT_EQ(importStatement(ledger, p, {"csv", "acc-new", std::nullopt}, countingIds()).error(),
              "Choose the account to import into.");

    // The surrounding spaces are trimmed from the stored name, as the next assertions show.
    auto imported = importStatement(ledger, p, {"csv", "acc-new", std::string(" ANZ Access ")}, countingIds());
    ASSERT_TRUE(imported.ok()) << imported.error();
    const auto& accounts = ledger::items(imported->ledger->accounts);
    ASSERT_EQ(accounts.size(), 5u);
    EXPECT_EQ(accounts[4]->id, "acc-new");
    EXPECT_EQ(accounts[4]->name, "ANZ Access");
    EXPECT_EQ(accounts[4]->shortCode, "ANZAC");
    EXPECT_EQ(accounts[4]->color, "#f472b6");  // the fifth palette colour: four accounts existed
    // The imported rows point at the newly created account id.
    EXPECT_EQ(ledger::items(imported->ledger->transactions)[0]->account, "acc-new");
    EXPECT_EQ(imported->toast, "Imported 6 transactions");
}

TEST(StatementImport, TwoLegsOfATransferInTwoFilesGiveOneCandidate) {
    auto ledger = ledgerWith({});
    auto everyday = importStatement(ledger, previewOf(statementFile("ing_credit_debit.csv"), *ledger),
                                    {"csv", "everyday", std::nullopt}, countingIds());
    ASSERT_TRUE(everyday.ok());
    // No transfer is found yet, because the other leg of the repayment is not in the ledger.
    EXPECT_FALSE(everyday->transfersFound);
    // The card import gets its own id source, card-1 onward. Its 500 PAYMENT RECEIVED on
    // 2025-04-05 meets the 500 Credit card repayment out of everyday on 2025-04-04, so
    // transfersFound is set.
    auto card = importStatement(everyday->ledger,
                                previewOf(statementFile("card_statement.csv"), *everyday->ledger, "card"),
                                {"csv", "card", std::nullopt}, [n = 0]() mutable { return "card-" + std::to_string(++n); });
    ASSERT_TRUE(card.ok());
    EXPECT_TRUE(card->transfersFound);
    EXPECT_EQ(card->newIds.size(), 4u);

    const auto& all = ledger::items(card->ledger->transactions);
    // The repayment and the payment received are one day apart, which fits a three-day window. The
    // candidate comes from the transactions themselves, not from a provider list.
    auto candidates = pairing::transferCandidates(all, {.dayWindow = 3, .providerOnly = false});
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].out->description, "Credit card repayment");
    EXPECT_EQ(candidates[0].in->description, "PAYMENT RECEIVED - THANK YOU");
    // markPairs returns transactions with both legs linked, and neither leg is then counted by
    // ledger::counts.
    auto linked = pairing::markPairs(card->ledger->transactions, candidates);
    for (const auto& tx : ledger::items(linked))
        if (tx->id == candidates[0].out->id || tx->id == candidates[0].in->id) {
            EXPECT_FALSE(ledger::counts(*tx)) << tx->description;
        }
}

TEST(StatementImport, FileKindsAndTargets) {
    // The extension check ignores case. A PDF MIME type alone also marks a statement.
    EXPECT_EQ(fileKindOf("March.PDF", ""), FileKind::Statement);
    EXPECT_EQ(fileKindOf("statement", "application/pdf"), FileKind::Statement);
    EXPECT_EQ(fileKindOf("oxbel.json", ""), FileKind::Backup);
    EXPECT_EQ(fileKindOf("x.txt", "application/json"), FileKind::Backup);
    EXPECT_EQ(fileKindOf("March.csv", "text/csv"), FileKind::Statement);
    // Neither a known extension nor a MIME type falls back to Statement; only JSON by name or type
    // is a Backup.
    EXPECT_EQ(fileKindOf("statement", ""), FileKind::Statement);
    auto ledger = ledgerWith({});
    std::vector<std::string> ids;
    // Of the accounts in the test ledger, only everyday and card are offered as import targets, in
    // that order.
    for (const auto& a : importTargets(ledger::items(ledger->accounts))) ids.push_back(a->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"everyday", "card"}));
    EXPECT_EQ(importToast(1, 0), "Imported 1 transaction");
    // Counts of a thousand or more get comma grouping.
    EXPECT_EQ(importToast(1000, 1), "Imported 1,000 transactions · skipped 1 already present");
}

}  // namespace
}  // namespace oxbel::import
