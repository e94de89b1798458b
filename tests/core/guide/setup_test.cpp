/*
 * Checks the first-run setup guide. It covers when the guide is offered, how each account card
 * gets its bubble and is checked, and how finishSetup builds the next ledger from the answers.
 * countingIds supplies ids for new records, and kToday is the day passed to the checks.
 */
#include "core/guide/setup.hpp"

#include <gtest/gtest.h>

#include "core/ledger/categories.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::guide {
namespace {

using ledger::LedgerPtr;
using testing::ledgerFrom;

constexpr std::string_view kToday = "2025-05-20";

// The fields in order are name, typed bubble, colour, type, balance text and balance date.
SetupCard card(std::string name, std::string balance = "100", std::string bubble = "") {
    return {std::move(name), std::move(bubble), "#fbbf24", "debit", std::move(balance), ""};
}

// Each returned function keeps its own counter, so every finishSetup call starts again at new1.
std::function<std::string()> countingIds() {
    return [n = 0]() mutable { return "new" + std::to_string(++n); };
}

TEST(Setup, BubbleComesFromTheTypedTextElseTheName) {
    struct Case {
        std::string_view typed, name, bubble;
    };
    // Typed text gives up to five characters with spaces removed; otherwise the name gives up to
    // four, skipping spaces and punctuation. With nothing usable, the bubble is ACC. ASCII letters
    // are upper-cased, while é stays as it is.
    const Case cases[] = {
        {"my b", "", "MYB"},           {"", "Up Bank", "UPBA"},    {" a b c d e f ", "x", "ABCDE"},
        {"", "St. George 2", "STGE"},  {"", "", "ACC"},            {"", "— ·", "ACC"},
        {"  ", "Cash", "CASH"},        {"éx", "", "éX"},
    };
    for (const Case& c : cases) EXPECT_EQ(cardBubble(c.typed, c.name), c.bubble) << c.typed << "|" << c.name;
}

TEST(Setup, OfferedOnlyToAnEmptyLedgerNotYetSetUp) {
    const LedgerPtr empty = ledgerFrom("");
    const LedgerPtr used = ledgerFrom("t1 2025-05-01 expense 5.00 A");
    // The guide is offered only when the flag is absent or "0" and the ledger is empty. One
    // transaction is enough to stop it.
    EXPECT_TRUE(shouldOffer(std::nullopt, *empty));
    EXPECT_TRUE(shouldOffer("0", *empty));
    EXPECT_FALSE(shouldOffer("1", *empty));
    EXPECT_FALSE(shouldOffer(std::nullopt, *used));
}

TEST(Setup, CardsAreCheckedOnlyWhenNamed) {
    const LedgerPtr ledger = ledgerFrom(R"(
        account k1 {"name": "Cash", "balance": 20}
        account s1 {"name": "Everyday"})");
    const std::vector<SetupCard> cards{
        card("Main", ""),         // named without a balance
        card("", ""),             // ignored
        card("cash ", "5"),       // an account that stays has this name
        card("Everyday", "1"),    // the unused starting account goes, so its name is free
        card("everyday", "2"),    // an earlier card has it
        card("Trip", "12abc"),
    };
    // cardProblems returns one string per card, empty when the card is fine. Names are compared
    // without regard to case.
    const std::vector<std::string> problems = cardProblems(*ledger, cards, kToday);
    ASSERT_EQ(problems.size(), cards.size());
    EXPECT_FALSE(problems[0].empty());
    EXPECT_EQ(problems[1], "");
    EXPECT_NE(problems[2].find("\"Cash\""), std::string::npos);
    EXPECT_EQ(problems[3], "");
    EXPECT_NE(problems[4].find("\"Everyday\""), std::string::npos);
    EXPECT_FALSE(problems[5].empty());
    // accountsComplete needs at least one named card and no problems. A balance written as
    // 2,500.00 is accepted.
    EXPECT_FALSE(accountsComplete(cards, problems));

    const std::vector<SetupCard> unnamed{card("", "")};
    EXPECT_FALSE(accountsComplete(unnamed, cardProblems(*ledger, unnamed, kToday)));
    const std::vector<SetupCard> good{card("Main", "2,500.00"), card("", "")};
    EXPECT_TRUE(accountsComplete(good, cardProblems(*ledger, good, kToday)));
}

TEST(Setup, FinishingKeepsAccountsInUseAndAddsTheCards) {
    const LedgerPtr ledger = ledgerFrom(R"(
        account used {"name": "CBA"}
        account idle {"name": "Up Bank"}
        account fed {"name": "Feed", "bankAccountId": "x"}
        t1 2025-05-01 expense 5.00 used)");
    SetupAnswers answers;
    answers.profiles = {"Business", "Contractor"};
    answers.cards = {card("Everyday", "2,500.50", "my b"), card("", ""), {"Saver", "", "#a78bfa", "save", "0", "01/05/2025"}};
    // The unused, unlinked account is deleted, used and fed remain, and the cards are appended.
    // The blank card adds nothing, and 01/05/2025 is stored as 2025-05-01. The chosen profiles
    // appear after Personal in reverse order.
    auto next = finishSetup(ledger, answers, kToday, countingIds(), "2025-05-20T00:00:00.000Z");
    ASSERT_TRUE(next) << next.error();
    const auto& accounts = ledger::items((*next)->accounts);
    std::vector<std::string> names;
    for (const auto& a : accounts) names.push_back(a->name);
    EXPECT_EQ(names, (std::vector<std::string>{"CBA", "Feed", "Everyday", "Saver"}));
    EXPECT_EQ(accounts[2]->id, "new1");
    EXPECT_EQ(accounts[2]->shortCode, "MYB");
    EXPECT_EQ(accounts[2]->balance, 2500.5);
    EXPECT_EQ(accounts[2]->balanceDate, "");
    EXPECT_EQ(accounts[3]->type, "save");
    EXPECT_EQ(accounts[3]->shortCode, "SAVE");
    EXPECT_EQ(accounts[3]->balanceDate, "2025-05-01");
    EXPECT_TRUE(accounts[3]->data["connectionId"].isNull());
    ASSERT_EQ((*next)->deleted->size(), 1u);  // the idle starting account
    EXPECT_EQ((*next)->deleted->front().id, "idle");

    std::vector<std::string> profiles;
    for (const auto& p : ledger::profileList((*next)->settings)) profiles.push_back(p.name + " " + p.taxType);
    EXPECT_EQ(profiles, (std::vector<std::string>{"Personal salary", "Contractor business", "Business business"}));
}

TEST(Setup, ACardNamedLikeAKeptAccountIsRefusedNotDropped) {
    const LedgerPtr ledger = ledgerFrom(R"(
        account used {"name": "CBA"}
        t1 2025-05-01 expense 5.00 used)");
    SetupAnswers answers{{}, {card("Everyday"), card("cba", "900")}};
    auto next = finishSetup(ledger, answers, kToday, countingIds(), "2025-05-20T00:00:00.000Z");
    // A card named like a kept account fails the whole setup with an error naming that account,
    // rather than being skipped.
    ASSERT_FALSE(next);
    EXPECT_NE(next.error().find("\"CBA\""), std::string::npos);
}

}  // namespace
}  // namespace oxbel::guide
