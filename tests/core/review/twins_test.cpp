/*
 * Tests for pairing bank rows with typed rows. descriptionScore compares two descriptions word by
 * word, and confidenceOf turns a day gap and that score into High, Medium or Low. findTwins pairs
 * each incoming bank row with a typed row on the same account and amount that is also money out.
 * It leaves unmatched rows fresh and counts rows whose bank id the ledger already holds. A typed
 * row taken by one bank row is not offered to the next, candidates rank by closest day, then
 * score, then order found, and pairs come back High first.
 */
#include "core/review/twins.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::review {
namespace {

using testing::txLine;
using testing::txLines;

TEST(DescriptionScore, SharesOfDistinctWordsAfterTheBanksWordsAndNumbersGo) {
    struct Row {
        const char* name;
        const char* a;
        const char* b;
        double score;
    };
    // The score is shared distinct words over all distinct words on both sides, so coffee bean
    // against coffee cup shares 1 of 3. Words such as visa, purchase, pty, ltd, aus and eftpos
    // drop out, as do standalone numbers of two or more digits. So 7 ELEVEN 2041 keeps 7 and
    // eleven and scores 1/2 against eleven, and two empty sides give 0 rather than dividing by
    // zero.
    const Row rows[] = {
        {"case and punctuation do not count", "CAFE-LUNA!", "cafe luna", 1.0},
        {"the bank's words drop out", "VISA PURCHASE Cafe Luna Pty Ltd AUS", "cafe luna", 1.0},
        {"numbers of two or more digits drop out", "CAFE LUNA 4021 SYDNEY", "Cafe Luna 17 Sydney", 1.0},
        {"a single digit is a word", "7 ELEVEN 2041", "eleven", 0.5},
        {"digits inside a word stay", "shop12", "shop", 0.0},
        {"repeated words count once", "coffee coffee coffee", "coffee", 1.0},
        {"half of the words in either", "coffee bean", "coffee", 0.5},
        {"one in three", "coffee bean", "coffee cup", 1.0 / 3.0},
        {"nothing left on one side", "EFTPOS 1234", "eftpos coffee", 0.0},
        {"non-ascii letters are spaces", "caf\xc3\xa9 luna", "caf luna", 1.0},
        {"both empty", "", "", 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(descriptionScore(row.a, row.b), row.score);
        EXPECT_DOUBLE_EQ(descriptionScore(row.b, row.a), row.score) << "the score is symmetric";
    }
}

TEST(Confidence, DayGapAndScoreAtTheirEdges) {
    struct Row {
        int gap;
        double score;
        Confidence expected;
    };
    // High needs a gap of at most one day and a score of at least 0.34. A same-day pair is at
    // least Medium whatever its score, and gaps up to three days reach Medium with 0.34.
    // Everything else, including any four-day gap, is Low.
    const Row rows[] = {
        {0, 1.0, Confidence::High},   {0, 0.34, Confidence::High},  {1, 0.34, Confidence::High},
        {0, 0.33, Confidence::Medium}, {0, 0.0, Confidence::Medium}, {2, 0.34, Confidence::Medium},
        {3, 1.0, Confidence::Medium},  {1, 0.33, Confidence::Low},   {2, 0.33, Confidence::Low},
        {3, 0.0, Confidence::Low},     {4, 1.0, Confidence::Low},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.gap) + " days, score " + std::to_string(row.score));
        EXPECT_EQ(confidenceOf(row.gap, row.score), row.expected);
    }
}

// The bank's 45.00 coffee on 10 March, against one typed row at a time.
TEST(FindTwins, WhichTypedRowIsTheBankRowsTwin) {
    // Against CAFE LUNA SYDNEY, Cafe Luna scores 2/3, so it is High one day away and Medium two or
    // three days away. Lunch scores 0, so it is Medium on the same day and Low a day off.
    const auto bank = txLine(R"(b1 2025-03-10 expense 45.00 A {"description": "CAFE LUNA SYDNEY", "bankTxId": "x1"})");
    struct Row {
        const char* name;
        const char* typed;
        std::optional<Confidence> paired;
    };
    // A Low pair is still a pair; only the cases expecting nullopt leave the bank row fresh, and
    // sent counts as money out just like expense.
    const Row rows[] = {
        {"same words two days before", R"(m1 2025-03-08 expense 45 A {"description": "Cafe Luna"})", Confidence::Medium},
        {"same words a day apart", R"(m1 2025-03-09 expense 45 A {"description": "Cafe Luna"})", Confidence::High},
        {"other words the same day", R"(m1 2025-03-10 expense 45 A {"description": "Lunch"})", Confidence::Medium},
        {"other words a day later", R"(m1 2025-03-11 expense 45 A {"description": "Lunch"})", Confidence::Low},
        {"three days apart", R"(m1 2025-03-13 expense 45 A {"description": "Cafe Luna"})", Confidence::Medium},
        {"four days apart", R"(m1 2025-03-14 expense 45 A {"description": "Cafe Luna"})", std::nullopt},
        {"a cent more", R"(m1 2025-03-10 expense 45.01 A {"description": "Cafe Luna"})", std::nullopt},
        {"money in", R"(m1 2025-03-10 income 45 A {"description": "Cafe Luna"})", std::nullopt},
        {"another kind of money out", R"(m1 2025-03-10 sent 45 A {"description": "Cafe Luna"})", Confidence::High},
        {"another account", R"(m1 2025-03-10 expense 45 B {"description": "Cafe Luna"})", std::nullopt},
        {"Unassigned is never paired", R"(m1 2025-03-10 expense 45 Unassigned {"description": "Cafe Luna"})", std::nullopt},
        {"a row from a bank is no twin", R"(m1 2025-03-10 expense 45 A {"description": "Cafe Luna", "upId": "u9"})", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One bank row against one typed row: either they pair, or the bank row lands in fresh.
        const Twins twins = findTwins({bank}, {txLine(row.typed)});
        if (row.paired) {
            ASSERT_EQ(twins.pairs.size(), 1u);
            EXPECT_EQ(twins.pairs[0].confidence, *row.paired);
            EXPECT_EQ(twins.pairs[0].manual->id, "m1");
            EXPECT_TRUE(twins.fresh.empty());
        } else {
            EXPECT_TRUE(twins.pairs.empty());
            ASSERT_EQ(twins.fresh.size(), 1u);
        }
    }
}

TEST(FindTwins, RowsTheLedgerAlreadyHoldsAreSkippedAndCounted) {
    // k1 and k2 carry bank ids, so they are rows the ledger already imported, not typed
    // candidates.
    const auto ledgerRows = txLines({R"(k1 2025-03-10 expense 45 A {"upId": "u1"})",
                                     R"(k2 2025-03-10 expense 45 A {"bankTxId": "t2"})"});
    const auto incoming = txLines({R"(b1 2025-03-10 expense 45 A {"upId": "u1"})",
                                   R"(b2 2025-03-10 expense 45 A {"bankTxId": "t2"})",
                                   R"(b3 2025-03-10 expense 45 A {"bankTxId": "u1"})"});
    // b1 and b2 match ledger ids of the same kind, so they are counted and not returned.
    const Twins twins = findTwins(incoming, ledgerRows);
    EXPECT_EQ(twins.alreadyImported, 2u);
    ASSERT_EQ(twins.fresh.size(), 1u) << "an Up id is not a feed id of the same text";
    EXPECT_EQ(twins.fresh[0]->id, "b3");
}

TEST(FindTwins, TwoBankRowsOfOneAmountTakeTwoTypedRowsClosestFirst) {
    const auto typed = txLines({R"(far 2025-03-07 expense 20 A {"description": "Parking"})",
                                R"(near 2025-03-09 expense 20 A {"description": "Parking"})"});
    const auto incoming = txLines({R"(b1 2025-03-10 expense 20 A {"description": "PARKING"})",
                                   R"(b2 2025-03-10 expense 20 A {"description": "PARKING"})"});
    // b1 is matched first and takes near, one day off, which leaves far, three days off, for b2.
    const Twins twins = findTwins(incoming, typed);
    ASSERT_EQ(twins.pairs.size(), 2u);
    EXPECT_EQ(twins.pairs[0].incoming->id, "b1");
    EXPECT_EQ(twins.pairs[0].manual->id, "near");
    EXPECT_EQ(twins.pairs[1].incoming->id, "b2");
    EXPECT_EQ(twins.pairs[1].manual->id, "far");
}

TEST(FindTwins, TheClosestDayWinsThenTheScoreThenTheFirstFound) {
    struct Row {
        const char* name;
        std::vector<std::string> typed;
        const char* chosen;
    };
    // lunch and words are both one day away, so the score decides. Cafe and Luna each score 1/2
    // against CAFE LUNA on the same gap, so the earlier one in the list stays.
    const Row rows[] = {
        {"a closer day beats better words",
         {R"(words 2025-03-08 expense 9 A {"description": "Cafe Luna"})",
          R"(close 2025-03-10 expense 9 A {"description": "Lunch"})"},
         "close"},
        {"on the same gap the better words win",
         {R"(lunch 2025-03-11 expense 9 A {"description": "Lunch"})",
          R"(words 2025-03-09 expense 9 A {"description": "Cafe Luna"})"},
         "words"},
        {"on a full tie the first found stays",
         {R"(first 2025-03-09 expense 9 A {"description": "Cafe"})",
          R"(second 2025-03-11 expense 9 A {"description": "Luna"})"},
         "first"},
    };
    const auto bank = txLine(R"(b1 2025-03-10 expense 9 A {"description": "CAFE LUNA"})");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<ledger::TxPtr> typed;
        for (const std::string& line : row.typed) typed.push_back(txLine(line));
        const Twins twins = findTwins({bank}, typed);
        ASSERT_EQ(twins.pairs.size(), 1u);
        EXPECT_EQ(twins.pairs[0].manual->id, row.chosen);
    }
}

TEST(FindTwins, PairsComeHighFirstThenByScore) {
    // Distinct amounts give each bank row one candidate. high is High (same day, score 1), half is
    // High (same day, 1/2), medium is Medium (two days, score 1) and low is Low (a day off, score
    // 0).
    const auto typed = txLines({R"(low 2025-03-11 expense 1 A {"description": "Other"})",
                                R"(medium 2025-03-08 expense 2 A {"description": "Cafe Luna"})",
                                R"(half 2025-03-10 expense 3 A {"description": "Cafe"})",
                                R"(high 2025-03-10 expense 4 A {"description": "Cafe Luna"})"});
    const auto incoming = txLines({R"(b1 2025-03-10 expense 1 A {"description": "CAFE LUNA"})",
                                   R"(b2 2025-03-10 expense 2 A {"description": "CAFE LUNA"})",
                                   R"(b3 2025-03-10 expense 3 A {"description": "CAFE LUNA"})",
                                   R"(b4 2025-03-10 expense 4 A {"description": "CAFE LUNA"})"});
    const Twins twins = findTwins(incoming, typed);
    std::vector<std::string> order;
    for (const TwinPair& pair : twins.pairs) order.emplace_back(pair.manual->id);
    // medium's higher score does not lift it above half, so confidence sorts before score.
    EXPECT_EQ(order, (std::vector<std::string>{"high", "half", "medium", "low"}));
}

}  // namespace
}  // namespace oxbel::review
