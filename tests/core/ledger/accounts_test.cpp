/*
 * Checks the account helpers against accounts parsed from JSON rows. It covers how display names
 * and short codes are derived, how a proposed account name is checked, how an account is found or
 * made for a connection, and which connection counts as an account's token connection. It also
 * checks reading a typed starting balance and day against a given today, the balance kept for a
 * connected account, and the category and profile lists built from settings. Each test builds its
 * own accounts, so no state passes between tests.
 */
#include "core/ledger/accounts.hpp"

#include <gtest/gtest.h>

#include "core/ledger/categories.hpp"
#include "core/ledger/starting_balance.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::ledger {
namespace {

using testing::accountOf;
using testing::jsonOf;
using testing::txOf;

// Keeps the order of the rows, so accounts[i] in a test is the i-th JSON row.
Accounts accountsOf(std::initializer_list<const char*> rows) {
    Accounts list;
    for (const char* row : rows) list.push_back(accountOf(row));
    return list;
}

TEST(Accounts, DisplayNamesTellSameNamedAccountsApart) {
    Accounts accounts = accountsOf({R"({"id":"a1","name":"Main","short":"CBA"})",
                                    R"({"id":"a2","name":" main ","short":"ING"})",
                                    R"({"id":"a3","name":"Other","short":"OTH"})",
                                    R"({"id":"a4","name":"Other"})"});
    // Each row gives a reference, the expected display name and the expected plain name. A
    // reference that matches no account id comes back unchanged from both calls, as the "Savings
    // Jar" and empty rows show.
    struct Row { const char* ref; const char* display; const char* name; };
    // a2 keeps its untrimmed " main " and still gets " (ING)" appended, so the clash with "Main"
    // ignores case and outer spaces while the shown text does not. a4 has no short code, so it
    // stays plain "Other" even though a3 shares its name.
    const Row rows[] = {{"a1", "Main (CBA)", "Main"},   {"a2", " main  (ING)", " main "},
                        {"a3", "Other (OTH)", "Other"}, {"a4", "Other", "Other"},
                        {"Savings Jar", "Savings Jar", "Savings Jar"}, {"", "", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ref);
        EXPECT_EQ(displayName(accounts, row.ref), row.display);
        EXPECT_EQ(accountName(accounts, row.ref), row.name);
    }
    Accounts distinct = accountsOf({R"({"id":"a1","name":"Main","short":"CBA"})",
                                    R"({"id":"a3","name":"Other","short":"OTH"})"});
    // With no second "Other" in the list, a3 loses its "(OTH)": the short code is added only when
    // another account has the same name.
    EXPECT_EQ(displayName(distinct, "a3"), "Other");

    // displayCopy returns copies of the transactions with account ids swapped for the display
    // names worked out against accounts.
    auto copy = displayCopy({txOf(R"({"type":"transfer","account":"a1","fromAccount":"a1","toAccount":"a2"})"),
                             txOf(R"({"type":"save","account":"a3","toAccount":"a1"})")},
                            accounts);
    // In a transfer, both fromAccount and toAccount are resolved, each with its own suffix.
    EXPECT_EQ(copy[0]->toAccount, " main  (ING)");
    EXPECT_EQ(copy[0]->fromAccount, "Main (CBA)");
    EXPECT_EQ(copy[1]->account, "Other (OTH)");
    EXPECT_EQ(copy[1]->toAccount, "a1");  // a save's toAccount names a savings account
}

TEST(Accounts, ShortCodesTakeFiveLettersAndDigits) {
    // Only letters and digits are kept, then uppercased and cut to five. "Up Bank everyday"
    // becomes UPBANKEVERYDAY and then UPBAN. "my 2nd" becomes MY2ND.
    EXPECT_EQ(shortCodeOfName("Up Bank everyday", "ACC"), "UPBAN");
    EXPECT_EQ(shortCodeOfName("my 2nd", "ACC"), "MY2ND");
    // Nothing here survives the filter, so the second argument is returned as the fallback.
    EXPECT_EQ(shortCodeOfName("€ — ", "ACC"), "ACC");
    // A stored "short" wins. With none, the code comes from the name, and "!!" leaves nothing, so
    // the fallback "?" is returned.
    EXPECT_EQ(shortCodeOf(*accountOf(R"({"name":"Cash","short":"CASH"})"), "?"), "CASH");
    EXPECT_EQ(shortCodeOf(*accountOf(R"({"name":"!!"})"), "?"), "?");
}

TEST(Accounts, NameCheckTrimsThenRefusesReservedAndTakenNames) {
    Accounts accounts = accountsOf({R"({"id":"a1","name":"Spending"})", R"({"id":"a2","name":"Bills"})"});
    Accounts bank = accountsOf({R"({"id":"a2","name":"Bills"})"});
    const std::string taken =
        "There is already an account called \"spending\". Choose it from the list, or name this one differently.";
    const std::string reserved =
        "\"Unassigned\" is how Oxbel marks a transaction with no account, so an account cannot be called that.";
    // Each row holds the typed name, an account id left out of the taken check, an optional list
    // of same-bank siblings, and the expected error or nullopt for success.
    struct Row { const char* name; const char* except; const Accounts* siblings; std::optional<std::string> error; };
    // The reserved match is case-sensitive after trimming, so "unassigned" passes. The taken check
    // ignores case and quotes the trimmed typed text ("spending"). When siblings are given, only
    // they are searched, so "Spending" passes there while "BILLS" clashes with "Bills".
    const Row rows[] = {
        {"   ", "", nullptr, "Enter an account name."},
        {"Unassigned", "", nullptr, reserved},
        {"  Unassigned ", "", nullptr, reserved},
        {"unassigned", "", nullptr, std::nullopt},
        {" spending ", "", nullptr, taken},
        {"Spending", "a1", nullptr, std::nullopt},  // renaming itself
        {"Spending", "", &bank, std::nullopt},      // another bank's account
        {"BILLS", "", &bank, "This bank already has an account called \"BILLS\"."},
        {"Savings", "", nullptr, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(validateAccountName(row.name, accounts, row.except, row.siblings), row.error);
    }
}

TEST(Accounts, NewAccountsAndConnectionAccounts) {
    Accounts accounts = accountsOf({R"({"id":"a1","name":"Bank"})", R"j({"id":"a2","name":"bank (2)"})j",
                                    R"({"id":"a3","name":"Feed","connectionId":"c9"})"});
    // The blank label falls back to "Bank". "Bank" and "bank (2)" are both taken,
    // case-insensitively, so the numbering goes on to "Bank (3)", and its short code BANK3 comes
    // from that name.
    auto made = accountForConnection(accounts, jsonOf(R"({"id":"c1","label":"  "})"), "new1");
    ASSERT_TRUE(made.isNew);
    EXPECT_EQ(made.account->name, "Bank (3)");
    // The new record spells out every field, with null or empty placeholders and a zero balance.
    // Its id is the third argument, and connectionId is the connection's id.
    EXPECT_EQ(json::stringify(made.account->data),
              R"j({"id":"new1","name":"Bank (3)","short":"BANK3","color":"#60a5fa","type":"bank","note":"","connectionId":"c1","bankAccountId":null,"payLink":null,"apiBalance":null,"balance":0,"balanceDate":null})j");
    // c9 already belongs to a3, so the same account pointer comes back with isNew false and "new2"
    // is unused.
    auto existing = accountForConnection(accounts, jsonOf(R"({"id":"c9","label":"Other"})"), "new2");
    EXPECT_FALSE(existing.isNew);
    EXPECT_EQ(existing.account, accounts[2]);
    // A label equal to the reserved name is numbered to "Unassigned (2)" even with no accounts at
    // all.
    EXPECT_EQ(accountForConnection({}, jsonOf(R"({"id":"c2","label":"Unassigned"})"), "n")
                  .account->name, "Unassigned (2)");
    // With an empty second argument, the short code falls back to ACC.
    EXPECT_EQ(newAccount("x", "", {}, "save")->shortCode, "ACC");
}

TEST(Accounts, TokenConnectionBelongsToOneAccountOnly) {
    const json::Value list = jsonOf(R"([{"id":"t1","type":"token","label":"Up"},
                                        {"id":"f1","type":"bankfeed","label":"Feed"},
                                        {"id":"t2","type":"token"}])");
    // The span views list's array, so list must stay alive while connections is used.
    std::span<const json::Value> connections = list.asArray();
    Accounts accounts = accountsOf({R"({"id":"a1","connectionId":"t1"})", R"({"id":"a2","connectionId":"f1"})",
                                    R"({"id":"a3","connectionId":"t2"})", R"({"id":"a4","connectionId":"t2"})",
                                    R"({"id":"a5","connectionId":"gone"})", R"({"id":"a6"})"});
    // Only a1 qualifies. Its connection t1 is of type token and no other account uses it.
    EXPECT_EQ(tokenConnectionOf(*accounts[0], accounts, connections).value()["label"].asString(), "Up");
    // f1 is a bankfeed, t2 is shared by a3 and a4, "gone" is in no connection, and a6 has no
    // connection, so each gives nothing.
    for (std::size_t i = 1; i < accounts.size(); ++i)
        EXPECT_FALSE(tokenConnectionOf(*accounts[i], accounts, connections)) << accounts[i]->id;
}

TEST(StartingBalance, ReadsTypedBalancesAndDays) {
    const char* today = "2025-03-10";
    const std::string hugeBalance(400, '9');
    struct Row { const char* balance; const char* date; bool required; std::optional<StartingBalance> value; const char* error; };
    // The rows show "$", commas and spaces around the sign being dropped, and at most two decimals
    // allowed ("12.345", "12." and exponent forms are refused). The day is read as d/m/yyyy and
    // stored as yyyy-mm-dd, so "1/3/2025" becomes 2025-03-01. Without required, an empty amount
    // reads as 0 and the day is dropped. The limit of 1e12 applies to negatives as well. A
    // 400-digit amount gets the same limit message. 31/02 is refused, 29/02/2024 is accepted, and
    // today itself is allowed.
    const Row rows[] = {
        {"$1,250.5", "", true, StartingBalance{1250.5, ""}, ""},
        {"$1,250", "", true, StartingBalance{1250, ""}, ""},
        {"-40", "", true, StartingBalance{-40, ""}, ""},
        {" - 420.00 ", "1/3/2025", true, StartingBalance{-420, "2025-03-01"}, ""},
        {"12.345", "", true, std::nullopt, "Enter the starting balance as an amount, like 1250.00."},
        {"12.", "", true, std::nullopt, "Enter the starting balance as an amount, like 1250.00."},
        {"1e3", "", true, std::nullopt, "Enter the starting balance as an amount, like 1250.00."},
        {"", "", true, std::nullopt, "Enter the starting balance. Enter 0 if the account started empty."},
        {" $ ", "5/5/2020", false, StartingBalance{0, ""}, ""},
        {"1000000000000", "", true, StartingBalance{1e12, ""}, ""},
        {"-1000000000000.01", "", true, std::nullopt, "A starting balance can be at most $1,000,000,000,000.00."},
        {hugeBalance.c_str(), "", true, std::nullopt, "A starting balance can be at most $1,000,000,000,000.00."},
        {"100", "31/02/2025", true, std::nullopt, "Enter the day that balance was true, as dd/mm/yyyy."},
        {"100", "11/03/2025", true, std::nullopt, "The starting date cannot be in the future."},
        {"100", "10/03/2025", true, StartingBalance{100, "2025-03-10"}, ""},
        {"100", "29/02/2024", true, StartingBalance{100, "2024-02-29"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.balance) + " | " + row.date);
        auto r = readStartingBalance(row.balance, row.date, today, row.required);
        EXPECT_EQ(r.value, row.value);
        EXPECT_EQ(r.error, row.error);
        // missing follows only the raw text being empty, so " $ " is not missing even though it
        // reads as 0.
        EXPECT_EQ(r.missing, std::string(row.balance).empty());
    }
}

TEST(StartingBalance, ResetsOnlyWhenAnAccountBecomesConnected) {
    auto manual = accountOf(R"({"balance":100,"balanceDate":"2024-07-01"})");
    auto connected = accountOf(R"({"balance":50,"balanceDate":"2024-01-01","connectionId":"c"})");
    // Only an account with a connectionId keeps its stored balance and day. A manual account and a
    // null pointer both give {0, ""}.
    EXPECT_EQ(connectedStartingBalance(manual.get()), (StartingBalance{0, ""}));
    EXPECT_EQ(connectedStartingBalance(connected.get()), (StartingBalance{50, "2024-01-01"}));
    EXPECT_EQ(connectedStartingBalance(nullptr), (StartingBalance{0, ""}));
}

TEST(Categories, ListFollowsDeletionsOverridesAndAdditions) {
    // Overrides fill in only the fields they carry: Groceries keeps its built-in colour, and
    // Utilities keeps its emoji. Of the two Hobbies entries, only the first is listed. The entry
    // with no name and the bare 7 are skipped.
    auto settings = jsonOf(R"({
        "deletedCategories": ["Uni", "Pets"],
        "customCategories": [
            {"name": "Groceries", "emoji": "🥕"},
            {"name": "Utilities", "color": "#123456"},
            {"name": "Pets", "emoji": "🐶", "color": "#111111"},
            {"name": "Hobbies", "emoji": "🎨"},
            {"name": "Hobbies", "emoji": "x"},
            {"emoji": "?"}, 7
        ]})");
    auto list = categoryList(settings);
    ASSERT_EQ(list.size(), 19u);  // 19 built in, minus Uni, plus Hobbies
    EXPECT_EQ(list[0], (Category{"Food & Drink", "🍜", "#fb923c", true}));
    EXPECT_EQ(list[1], (Category{"Groceries", "🥕", "#4ade80", true}));
    EXPECT_EQ(list[4], (Category{"Utilities", "💡", "#123456", true}));
    EXPECT_EQ(list[6], (Category{"Shopping", "🛍️", "#888", true}));
    EXPECT_EQ(list[12].name, "Personal Care");
    // A custom category with no colour gets "#888" and is marked not default.
    EXPECT_EQ(list.back(), (Category{"Hobbies", "🎨", "#888", false}));
    // Settings that are null give just the built-in list.
    EXPECT_EQ(categoryList(json::Value()).size(), 19u);
    // Built-ins carry extra data: Travel is marked ambiguous, and Income is tied to the Contractor
    // profile.
    EXPECT_TRUE(findBuiltInCategory("Travel")->ambiguous);
    EXPECT_EQ(findBuiltInCategory("Income")->profile, "Contractor");
}

TEST(Categories, ProfilesAndTheirTaxTypes) {
    // A null customProfiles gives the three built-in profiles, while a non-empty list replaces
    // them, as the single "Me" entry shows.
    EXPECT_EQ(profileList(jsonOf(R"({"customProfiles":null})")).size(), 3u);
    auto custom = profileList(jsonOf(R"({"customProfiles":[{"name":"Me","color":"#fff"}]})"));
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0].name, "Me");
    struct Row { Profile profile; const char* taxType; };
    // The third Profile field is the stored tax type. It is used as given, except for
    // "Unassigned", which always gives "". With none stored, the names shown here containing ABN,
    // Sole Trader or freelance (any case) give business, and the rest give salary.
    const Row rows[] = {{{"Unassigned", "", "business"}, ""},
                        {{"Personal", "", "salary"}, "salary"},
                        {{"Side", "", "business"}, "business"},
                        {{"My ABN work", "", ""}, "business"},
                        {{"Sole Trader", "", ""}, "business"},
                        {{"FREELANCE", "", ""}, "business"},
                        {{"Day job", "", ""}, "salary"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.profile.name);
        EXPECT_EQ(taxTypeOf(row.profile), row.taxType);
    }
}

}  // namespace
}  // namespace oxbel::ledger
