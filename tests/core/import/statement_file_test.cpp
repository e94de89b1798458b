/*
 * Tests the statement import flow, from bytes on disk to a new ledger. readStatementFile turns
 * read bytes, or a read failure, into rows plus a column detection. The size, profile and account
 * checks give the dialog's messages, and accountNamed finds or makes the account for a headless
 * import. detectedChoice, previewFile and importPreviewed must run in that order: the choice comes
 * from the file and ledger, the preview from the choice, and the import from the preview. Ledgers
 * come from ledgerWith({}), and ids from countingIds, which hands out "new-1" and then "new-2".
 */
#include "core/import/statement_file.hpp"

#include <gtest/gtest.h>

#include "core/ledger/accounts.hpp"
#include "tests/core/import/import_fixtures.hpp"

namespace oxbel::import {
namespace {

using testing::countingIds;
using testing::ledgerWith;

// A failed read keeps its own message after a fixed prefix. The header line counts among the two
// rows, and "Ref" matches no role, so the description column is reported missing.
TEST(StatementFile, ReadsTheBytesOnceOrSaysWhyItCannot) {
    EXPECT_EQ(readStatementFile(Result<std::string>::failure("No such file or directory")).error(),
              "Could not read that file: No such file or directory");

    auto read = readStatementFile(std::string("Date,Amount,Ref\n01/03/2025,-4.50,1001\n"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->rows.size(), 2u);
    EXPECT_TRUE(read->detection.hasHeader);
    EXPECT_EQ(read->detection.missing, std::vector<std::string>{"description"}) << "left for the user to map";
}

// The cap is inclusive: exactly 64 MiB passes and one byte more is refused. The size is a 64-bit
// count, so 50 GiB can be checked without overflow.
TEST(StatementFile, AFileLargerThanAStatementIsRefusedBeforeItIsRead) {
    const std::string refused = "That file is larger than 64 MB, too large for a bank statement.";
    EXPECT_EQ(statementSizeProblem(0), std::nullopt);
    EXPECT_EQ(statementSizeProblem(64 * 1024 * 1024), std::nullopt) << "at the cap";
    EXPECT_EQ(statementSizeProblem(64 * 1024 * 1024 + 1), refused);
    EXPECT_EQ(statementSizeProblem(std::uint64_t{50} << 30), refused);
}

// "card" is accepted as a target, while "trading", "feed" and "gone" all get the same refusal
// message.
TEST(StatementFile, TheDialogsProfileAndAccountChoicesAreChecked) {
    const ledger::LedgerPtr ledger = ledgerWith({});
    const auto& accounts = ledger::items(ledger->accounts);
    EXPECT_EQ(profileProblem(*ledger, defaultProfile(ledger->settings)), std::nullopt);
    EXPECT_EQ(profileProblem(*ledger, "Side hustle"), "Choose a profile from the list.");
    EXPECT_EQ(targetAccountProblem(accounts, "card"), std::nullopt);
    for (const char* refused : {"trading", "feed", "gone"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(targetAccountProblem(accounts, refused), "Choose the account to import into.");
    }
}

// Names match ignoring case, so "EVERYDAY" finds the "everyday" account. An unknown name makes an
// account with the next counted id and sets newName. A held account that is not everyday is
// refused, and so is the reserved name "Unassigned".
TEST(StatementFile, TheHeadlessImportFindsItsAccountByNameOrMakesIt) {
    const ledger::LedgerPtr ledger = ledgerWith({});
    const auto& accounts = ledger::items(ledger->accounts);
    struct Row {
        const char* name;
        const char* typed;
        const char* id;       // "" when refused
        bool made;
        const char* error;
    };
    const Row rows[] = {
        {"held, ignoring case", "EVERYDAY", "everyday", false, ""},
        {"new", "Saver", "new-1", true, ""},
        {"held but not everyday", "trading", "", false,
         "\"Trading\" is not an everyday account; statements go into everyday accounts"},
        {"a name no account may have", "Unassigned", "", false,
         "\"Unassigned\" is how Oxbel marks a transaction with no account, so an account cannot be called that."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<NamedAccount> account = accountNamed(accounts, row.typed, countingIds());
        // A row that carries an error message expects a refusal with that exact text.
        if (*row.error) {
            ASSERT_FALSE(account);
            EXPECT_EQ(account.error(), row.error);
            continue;
        }
        ASSERT_TRUE(account) << account.error();
        EXPECT_EQ(account->id, row.id);
        EXPECT_EQ(account->newName.has_value(), row.made);
    }
}

// The first import puts both rows into the new account "acct-new", which it creates, with ids
// new-1 and new-2, importedFrom "csv" and the given stamp. Previewing the same file against the
// result, with no new name, finds both rows as duplicates and none fresh.
TEST(StatementFile, AsDetectedTheRowsGoIntoANewAccountOnceAndThenAreDuplicates) {
    auto file = readStatementFile(std::string("Date,Description,Amount\n01/07/2024,COFFEE,-4.50\n02/07/2024,PAY,100\n"));
    ASSERT_TRUE(file) << file.error();
    const ledger::LedgerPtr before = ledgerWith({});
    const StatementChoice choice = detectedChoice(*file, *before, {"acct-new", "Saver"});
    EXPECT_EQ(choice.target.profile, defaultProfile(before->settings));

    const Preview preview = previewFile(*file, choice, *before);
    ASSERT_EQ(preview.fresh.size(), 2u);
    auto outcome = importPreviewed(before, preview, StatementFormat::Csv, choice, countingIds(), "2024-07-03T09:30:00.000Z");
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(outcome->newIds, (std::vector<std::string>{"new-1", "new-2"}));
    EXPECT_NE(ledger::findAccount(ledger::items(outcome->ledger->accounts), "acct-new"), nullptr);
    const ledger::TxPtr& first = ledger::items(outcome->ledger->transactions)[0];
    EXPECT_EQ(first->data["importedFrom"].asString(), "csv");
    EXPECT_EQ(first->updatedAt, "2024-07-03T09:30:00.000Z");  // made stamped, so stamping keeps it

    const Preview again = previewFile(*file, detectedChoice(*file, *outcome->ledger, {"acct-new", std::nullopt}),
                                      *outcome->ledger);
    EXPECT_TRUE(again.fresh.empty());
    EXPECT_EQ(again.duplicates, 2u);
}

TEST(StatementFile, ColumnsGivenByPositionTakeDetectionsPlaceButNotItsHeaderCall) {
    // Two positive number columns and no balance to tell them apart: detection finds no amount.
    auto file = readStatementFile(std::string("Date,Description,Paid,Fee\n01/07/2024,COFFEE,4.50,0.10\n"
                                              "02/07/2024,PAY,100.00,0.00\n"));
    ASSERT_TRUE(file) << file.error();
    ASSERT_EQ(file->detection.missing, std::vector<std::string>{"amount"});
    // Roles are given by position, so "skip" leaves the Fee column unused and the Paid column
    // becomes the amount that detection could not pick.
    const ColumnMap given = *columnsFromRoles("date,description,amount,skip");

    const StatementChoice choice = detectedChoice(*file, *ledgerWith({}), {"everyday", std::nullopt}, given);
    // The header call still comes from detection even though the columns were given.
    EXPECT_TRUE(choice.hasHeader);
    EXPECT_EQ(choice.columns.amount, 2);
    const Preview preview = previewFile(*file, choice, *ledgerWith({}));
    ASSERT_EQ(preview.fresh.size(), 2u);
    EXPECT_TRUE(preview.skipped.empty());
}

}  // namespace
}  // namespace oxbel::import
