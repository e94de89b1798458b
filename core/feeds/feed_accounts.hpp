#pragma once
// Connecting a bank through the feed provider: the accounts it offers, pairing them with the
// accounts the user already keeps by hand, and the accounts and connection record that result.
//
// Invariants:
// - The provider's accounts are outside input: only their id, name, masked number, type and a
//   finite balance are read, and an account without an id is not offered.
// - Only hand-kept accounts are paired, each ledger account and each bank account at most once;
//   pairs are taken greedily, exact before likely before possible, in the order found otherwise.
// - Joining keeps the hand-kept account's id, name and rows; it becomes a feed account in place.
// - A new account's name is never one already in use: " 2", " 3", ... is added while it is.
// - The provider's consent page is opened only when it is an https address.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::feeds {

struct BankAccount {
    std::string bankAccountId;
    std::string name;
    std::string masked;
    std::string type;
    std::optional<double> balance;
};

// The provider's `accounts`, those with an id.
std::vector<BankAccount> bankAccountsOf(std::span<const json::Value> provided);

enum class Confidence { Exact, Likely, Possible };

struct AccountPair {
    BankAccount bank;
    ledger::AccountPtr account;
    std::string reason;  // "both end in 1234", "same name", ...
    Confidence confidence;
};

struct Matches {
    std::vector<AccountPair> pairs;
    std::vector<BankAccount> fresh;
};

Matches matchFeedAccounts(std::span<const BankAccount> chosen, std::span<const ledger::AccountPtr> accounts);

// Why the provider's consent page `url` may not be opened, or none when it may.
std::optional<std::string> consentPageProblem(std::string_view url);

// "today": today's date in UTC; "fy": the first of July opening the financial year of the local
// day `today`; "all" (or anything else): none.
std::optional<std::string> historyStart(std::string_view option, std::string_view today, std::string_view todayUtc);

// What finishing a connection needs besides the ledger.
struct FeedConnection {
    std::string id;  // a random UUID
    std::string now;  // ISO time
    json::Value consent;
    std::vector<BankAccount> chosen;
    std::vector<std::pair<std::string, std::string>> joins;  // bank account id → ledger account id
    std::optional<std::string> syncSince;
};

struct Finished {
    ledger::LedgerPtr ledger;
    std::string toast;
};

// The accounts made or joined and the connection record added. `nextId` gives new account ids.
Finished finishFeedConnection(const ledger::LedgerPtr& ledger, const FeedConnection& connection,
                              const std::function<std::string()>& nextId);

}  // namespace oxbel::feeds
