#pragma once
// A made-up but plausible Australian household ledger: the movements of money over several
// financial years, each seen both as bank statement rows and as one journal entry.
//
// Invariants:
// - The plan is a pure function of its options: the same seed, count and years give the same
//   movements, byte for byte, on every machine (the generator draws raw 64-bit numbers from
//   std::mt19937_64, whose sequence the standard fixes, and never uses a library distribution).
// - Exactly `transactions` statement rows, each with a non-zero amount in whole cents.
// - A transfer between two of the user's accounts has both legs, in different accounts, at most
//   two days apart. No other money-out row has a money-in row in another account with the same
//   cents within `kPairingWindowDays`, so pairing by amount and date finds exactly the planned
//   transfers and nothing else.
// - Every spending row belongs to one merchant, and every merchant to one category (or to none:
//   a few merchants the user never files stay uncategorised).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace generator {

inline constexpr int kPairingWindowDays = 7;
inline constexpr std::int64_t kLastYear = 2024;  // the last financial year generated (FY 2024-25)

enum class AccountKind { Everyday, Credit, Savings };

// The statement layouts of the banks the accounts are at.
enum class Layout {
    SignedNoHeader,     // date, signed amount, description, balance; no header, newest first
    DebitCredit,        // header; separate debit and credit columns (both positive)
    SignedDebitCredit,  // header; credit and debit columns, debits negative
    IsoTimes,           // header; ISO date-times and a column the header does not name
    DrCrSuffix,         // header; "45.20 DR" and "500.00 CR"
    NamedMonths,        // header; "03-Jul-24" dates and a bank's own type column
};

struct AccountSpec {
    std::string_view name;
    std::string_view file;
    AccountKind kind;
    Layout layout;
};

const std::vector<AccountSpec>& accounts();

inline constexpr std::size_t kNoAccount = static_cast<std::size_t>(-1);

enum class RowKind { Spending, Income, Refund, TransferOut, TransferIn };

inline constexpr std::int64_t kNoTransfer = -1;

// One statement row: money in (cents > 0) or out (cents < 0) of one account.
struct BankRow {
    std::int64_t day = 0;  // days since 1970-01-01
    std::size_t account = 0;
    std::int64_t cents = 0;
    std::string description;
    RowKind kind = RowKind::Spending;
    std::string category;                 // a spending row's merchant category, else ""
    std::int64_t transfer = kNoTransfer;  // the two legs of one transfer share a number
};

// One journal entry: `cents` from `from` to `to`. An end that is not one of the user's accounts
// is the journal account `other` ("Expenses:Groceries", "Income:Salary").
struct Movement {
    std::int64_t day = 0;
    std::string description;
    std::int64_t cents = 0;  // > 0
    std::size_t from = kNoAccount;
    std::size_t to = kNoAccount;
    std::string other;
};

struct Merchant {
    std::string description;
    std::string category;  // "" for a merchant the user never files
};

struct Options {
    std::int64_t transactions = 2000;
    std::uint64_t seed = 1;
    int years = 0;  // 0: from the count, 3 to 20 years
};

struct Plan {
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;
    std::vector<BankRow> rows;        // in day order
    std::vector<Movement> movements;  // in day order
    std::vector<Merchant> merchants;  // one per merchant key, in first-seen order
};

// The financial years the plan covers: the given number, else about 2,500 rows a year (3 to 20).
int planYears(const Options& options);
// The fewest rows the scheduled payments of `years` years take.
std::int64_t scheduledRows(int years);

// Needs at least `scheduledRows(planYears(options))` transactions.
Plan makePlan(const Options& options);

}  // namespace generator
