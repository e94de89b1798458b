#pragma once
// The plan written out: one statement file per account in its bank's layout, the same ledger as a
// plain-text journal, and the key of which category each merchant is filed under.
//
// Invariants:
// - Amounts are written from whole cents with integer arithmetic, so every file states exactly
//   the cents the plan holds.
// - In the journal each category is an expense account ("Expenses:Groceries", and
//   "Expenses:Uncategorised" for merchants the user never files), everyday and savings accounts
//   are assets and cards liabilities; a transfer moves money between two of those. Refunds are
//   income ("Income:Refunds"): they are money received, not spending undone.

#include <string>

#include "tools/generate_ledger/ledger_plan.hpp"

namespace generator {

// "45.20", "-1234.05".
std::string amountText(std::int64_t cents);

// The statement file of one account.
std::string statementFile(const Plan& plan, std::size_t account);
// Every row of the plan, whichever account it belongs to, as one statement in the layout of the
// first account's bank: a statement as long as the whole ledger.
std::string wholePlanStatement(const Plan& plan);
std::string journalFile(const Plan& plan, const std::string& heading);
// "merchant,category" lines for every merchant the user files.
std::string merchantKeyFile(const Plan& plan);
// "account,kind,file" lines: which statement belongs to which account.
std::string accountListFile();

}  // namespace generator
