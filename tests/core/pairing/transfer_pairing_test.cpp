/*
 * Tests transfer pairing end to end. transferCandidates proposes out/in pairs, and markPairs or
 * linkManually write one pair id onto both legs. unlink clears that id, while pairCheck and
 * pairCheckSince dissolve pairs that no longer hold. reconcileBankRows folds re-sent bank rows
 * into held ones, and duplicateKey builds the key for one movement. Helpers describe and legs
 * flatten results to strings so that table rows compare directly. Several checks also require that
 * a list or row needing no change comes back as the same object.
 */
#include "core/pairing/transfer_pairing.hpp"

#include "core/pairing/duplicate_key.hpp"

#include <functional>

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::pairing {
namespace {

using testing::txLine;
using testing::txLines;
using testing::txList;

// Renders each candidate as "out>in:gap". For example, "o1>i2:1" is out row o1 matched to in row
// i2 one day apart.
std::vector<std::string> describe(const std::vector<Candidate>& candidates) {
    std::vector<std::string> out;
    for (const Candidate& c : candidates)
        out.push_back(std::string(c.out->id) + ">" + std::string(c.in->id) + ":" + std::to_string(c.gap));
    return out;
}

TEST(TransferCandidates, ChoosesTheNearestQualifyingRow) {
    struct Row {
        const char* name;
        std::vector<ledger::TxPtr> rows;
        CandidateOptions options;
        std::vector<std::string> expected;
    };
    // Adding upId makes every row built through line a provider row, since by default
    // transferCandidates takes only provider rows.
    const char* bank = R"({"upId":"u"})";
    auto line = [&](std::string text) { return txLine(text + " " + bank); };
    // A candidate needs equal cents, different accounts, one row out and one in, and at most three
    // days between them under the default options. 2024-02-28 to 2024-03-01 is two days because
    // 2024 has a 29 February. Out rows are taken in list order, and each claims its nearest unused
    // in row, a tie going to the earlier row. So in the fifth-to-last case o1 takes i2 (gap 0),
    // and o2 then takes i3 (gap 2) over i1 (gap 3).
    const Row rows[] = {
        {"smallest gap wins",
         {line("o1 2024-07-10 sent 50.00 A"), line("i1 2024-07-12 received 50.00 B"),
          line("i2 2024-07-11 received 50.00 C")},
         {},
         {"o1>i2:1"}},
        {"same account is never a candidate",
         {line("o1 2024-07-10 sent 50.00 A"), line("i1 2024-07-10 received 50.00 A")}, {}, {}},
        {"three days apart is inside the window",
         {line("o1 2024-07-10 sent 50.00 A"), line("i1 2024-07-13 received 50.00 B")},
         {},
         {"o1>i1:3"}},
        {"four days apart is outside it",
         {line("o1 2024-07-10 sent 50.00 A"), line("i1 2024-07-14 received 50.00 B")}, {}, {}},
        {"the gap crosses a month end",
         {line("o1 2024-02-28 sent 50.00 A"), line("i1 2024-03-01 received 50.00 B")},
         {},
         {"o1>i1:2"}},
        {"one cent apart is not the same movement",
         {line("o1 2024-07-10 sent 50.00 A"), line("i1 2024-07-10 received 50.01 B")}, {}, {}},
        {"a tie goes to the first row met",
         {line("o1 2024-07-10 sent 50.00 A"), line("i1 2024-07-11 received 50.00 B"),
          line("i2 2024-07-09 received 50.00 C")},
         {},
         {"o1>i1:1"}},
        {"an incoming row is used once",
         {line("o1 2024-07-10 sent 50.00 A"), line("o2 2024-07-10 expense 50.00 C"),
          line("i1 2024-07-10 received 50.00 B")},
         {},
         {"o1>i1:0"}},
        {"a later row takes the next nearest once the nearest is used",
         {line("o1 2024-07-10 sent 50.00 A"), line("o2 2024-07-10 sent 50.00 A"),
          line("i1 2024-07-13 received 50.00 B"), line("i2 2024-07-10 received 50.00 B"),
          line("i3 2024-07-12 received 50.00 C")},
         {},
         {"o1>i2:0", "o2>i3:2"}},
        {"hand-entered rows only when provider rows are not required",
         txLines({"o1 2024-07-10 sent 50.00 A", "i1 2024-07-10 income 50.00 B"}), {}, {}},
        {"hand-entered rows with providerOnly off",
         txLines({"o1 2024-07-10 sent 50.00 A", "i1 2024-07-10 income 50.00 B"}),
         {.dayWindow = 3, .providerOnly = false},
         {"o1>i1:0"}},
        {"statement rows are provider rows",
         txLines({R"(o1 2024-07-10 sent 50.00 A {"importedFrom":"csv"})",
                  R"(i1 2024-07-10 income 50.00 B {"bankTxId":"b1"})"}),
         {},
         {"o1>i1:0"}},
        {"a reversed row never pairs",
         {line("o1 2024-07-10 sent 50.00 A"),
          txLine(R"(i1 2024-07-10 received 50.00 B {"upId":"u","status":"reversed"})")}, {}, {}},
        {"a row already paired is skipped",
         {line("o1 2024-07-10 sent 50.00 A"),
          txLine(R"(i1 2024-07-10 received 50.00 B {"upId":"u","transferPairId":"tp_x_i1"})")},
         {},
         {}},
        {"an impossible date or an Unassigned account is not intact",
         {line("o1 2024-02-30 sent 50.00 A"), line("o2 2024-02-10 sent 50.00 Unassigned"),
          line("i1 2024-02-10 received 50.00 B")},
         {},
         {}},
    };
    // Hand-typed rows pair only with providerOnly off, and importedFrom or bankTxId also mark a
    // provider row. Some rows never become candidates: reversed rows, rows already holding a
    // transferPairId, rows with an impossible date such as 2024-02-30, and rows in the Unassigned
    // account.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(transferCandidates(row.rows, row.options)), row.expected);
    }
}

// "id type pair issue" per row, where pair is the pair id or "-" and issue is "-", "missing" or
// "amounts".
std::vector<std::string> legs(const ledger::Collection<ledger::Transaction>& list) {
    std::vector<std::string> out;
    for (const auto& tx : ledger::items(list)) {
        // Known issue codes become short words, and any other non-empty issue text passes through
        // as it is. " deductible" is appended while the flag is still set, so a test can see it
        // cleared.
        std::string issue = tx->transferReviewIssue.empty()                ? "-"
                            : tx->transferReviewIssue == kPartnerMissing ? "missing"
                            : tx->transferReviewIssue == kAmountsDiffer  ? "amounts"
                                                                         : std::string(tx->transferReviewIssue);
        out.push_back(std::string(tx->id) + " " + std::string(tx->type) + " " +
                      std::string(tx->transferPairId.empty() ? "-" : tx->transferPairId) + " " + issue +
                      (tx->deductible ? " deductible" : ""));
    }
    return out;
}

TEST(PairCheck, DissolvesEveryBrokenPairAndKeepsHonestOnes) {
    struct Row {
        const char* name;
        ledger::Collection<ledger::Transaction> list;
        std::vector<std::string> expected;
    };
    // A broken pair loses its pair id on every leg and gets the missing issue, or the amounts
    // issue when only the cents differ. Its type is rewritten from its direction: expense becomes
    // sent, and income becomes received. The third case shows that a deductible flag is dropped
    // too. Pairs break on one shared real account, a lone or third leg, a reversed leg, or two
    // legs in one direction. Unassigned on both legs is allowed.
    const Row rows[] = {
        {"an honest pair stays",
         txList({R"(o 2024-07-10 expense 50.00 A {"transferPairId":"p"})",
                 R"(i 2024-07-11 income 50.00 B {"transferPairId":"p"})"}),
         {"o expense p -", "i income p -"}},
        {"two Unassigned legs may pair",
         txList({R"(o 2024-07-10 sent 50.00 Unassigned {"transferPairId":"p"})",
                 R"(i 2024-07-10 received 50.00 Unassigned {"transferPairId":"p"})"}),
         {"o sent p -", "i received p -"}},
        {"two legs in one real account break",
         txList({R"(o 2024-07-10 sent 50.00 A {"transferPairId":"p","deductible":true})",
                 R"(i 2024-07-10 income 50.00 A {"transferPairId":"p"})"}),
         {"o sent - missing", "i received - missing"}},
        {"a leg whose partner is gone",
         txList({R"(o 2024-07-10 expense 50.00 A {"transferPairId":"p"})",
                 "x 2024-07-10 expense 9.00 A"}),
         {"o sent - missing", "x expense - -"}},
        {"three rows sharing a pair id all dissolve",
         txList({R"(a 2024-07-10 sent 50.00 A {"transferPairId":"p"})",
                 R"(b 2024-07-10 received 50.00 B {"transferPairId":"p"})",
                 R"(c 2024-07-10 received 50.00 C {"transferPairId":"p"})"}),
         {"a sent - missing", "b received - missing", "c received - missing"}},
        {"a reversed leg breaks its pair",
         txList({R"(o 2024-07-10 sent 50.00 A {"transferPairId":"p","status":"reversed"})",
                 R"(i 2024-07-10 received 50.00 B {"transferPairId":"p"})"}),
         {"o sent - missing", "i received - missing"}},
        {"legs of one direction break",
         txList({R"(o 2024-07-10 sent 50.00 A {"transferPairId":"p"})",
                 R"(i 2024-07-10 expense 50.00 B {"transferPairId":"p"})"}),
         {"o sent - missing", "i sent - missing"}},
        {"one cent apart breaks with the amounts message",
         txList({R"(o 2024-07-10 sent 50.00 A {"transferPairId":"p"})",
                 R"(i 2024-07-10 received 50.01 B {"transferPairId":"p"})"}),
         {"o sent - amounts", "i received - amounts"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto checked = pairCheck(row.list);
        EXPECT_EQ(legs(checked), row.expected);
        // The pair survives only when the first expected leg still shows id p. In that case
        // pairCheck must hand the list back unchanged as itself.
        bool pairKept = row.expected[0].find(" p ") != std::string::npos;
        EXPECT_EQ(checked == row.list, pairKept) << "an honest list is handed back as itself";
    }
}

TEST(PairCheck, SinceACheckedListJudgesThePairsOfChangedRowsAsTheWholeCheckDoes) {
    const auto checked = txList({R"(o 2024-07-10 expense 50.00 A {"transferPairId":"p"})",
                                 R"(i 2024-07-11 income 50.00 B {"transferPairId":"p"})",
                                 R"(s 2024-07-12 sent 20.00 A {"transferPairId":"q"})",
                                 R"(r 2024-07-12 received 20.00 C {"transferPairId":"q"})",
                                 "z 2024-07-13 expense 3.00 A"});
    // The base list must already pass the full check untouched, since pairCheckSince is given it
    // as the checked state to compare edits against.
    ASSERT_EQ(pairCheck(checked), checked);
    using List = std::vector<ledger::TxPtr>;
    struct Row {
        const char* name;
        std::function<List(List)> edit;
        std::vector<std::string> expected;
    };
    // Pair p is o/i, pair q is s/r, and z is in no pair. Each edit changes one thing, and only the
    // pair it touches may change.
    const Row rows[] = {
        {"a row outside every pair edited",
         [](List l) {
             l[4] = ledger::with(l[4], "notes", "x");
             return l;
         },
         {"o expense p -", "i income p -", "s sent q -", "r received q -", "z expense - -"}},
        {"a leg's amount changed: its pair parts, the other stays",
         [](List l) {
             // 50.01 against i's 50.00 is one cent apart, so both legs of p get the amounts issue
             // while q is left alone.
             l[0] = ledger::with(l[0], "amount", 50.01);
             return l;
         },
         {"o sent - amounts", "i received - amounts", "s sent q -", "r received q -", "z expense - -"}},
        {"a leg removed: its partner parts",
         [](List l) {
             // Removing r, index 3, leaves s as the only holder of q.
             l.erase(l.begin() + 3);
             return l;
         },
         {"o expense p -", "i income p -", "s sent - missing", "z expense - -"}},
        {"a row joins a pair: all three part",
         [](List l) {
             // Giving z pair id p puts three rows on one id, so all three dissolve and z's expense
             // becomes sent.
             l[4] = ledger::withPair(l[4], "p", "manual");
             return l;
         },
         {"o sent - missing", "i received - missing", "s sent q -", "r received q -", "z sent - missing"}},
        {"a leg leaves its pair: its partner parts",
         [](List l) {
             // An empty pair id takes i out of p. o is left alone and marked missing, while i
             // keeps income with no issue.
             l[1] = ledger::withPair(l[1], "", "");
             return l;
         },
         {"o sent - missing", "i income - -", "s sent q -", "r received q -", "z expense - -"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto next = ledger::makeCollection(row.edit(*checked));
        const auto since = pairCheckSince(checked, next);
        EXPECT_EQ(legs(since), row.expected);
        // The incremental result must equal a full pairCheck of the edited list.
        EXPECT_EQ(legs(since), legs(pairCheck(next)));
        const auto asEdited = legs(next);
        // Only rows whose edited form already matches the expectation are checked. For each of
        // these, pairCheckSince must return the very object from next, not a copy.
        for (std::size_t i = 0; i < asEdited.size(); ++i) {
            if (asEdited[i] != row.expected[i]) continue;
            EXPECT_EQ((*since)[i], (*next)[i]) << "a row the check leaves alone is the same object";
        }
    }
    // With no edit at all, the checked list itself comes back.
    EXPECT_EQ(pairCheckSince(checked, checked), checked);
}

TEST(Pairing, MarkLinkAndUnlinkKeepUntouchedRowsAsTheSameObjects) {
    auto list = txList({R"(o 2024-07-10 expense 50.00 A {"upId":"u1","transferReviewIssue":"old"})",
                        R"(i 2024-07-11 income 50.00 B {"upId":"u2"})",
                        "z 2024-07-11 expense 3.00 A"});
    // Only o and i have a bank id (upId) and opposite directions, one day apart. z is hand-typed.
    auto candidates = transferCandidates(ledger::items(list));
    ASSERT_EQ(describe(candidates), std::vector<std::string>{"o>i:1"});

    // Both legs get the id "tp_<out>_<in>" with mode "matched", and o's stale "old" issue is
    // cleared. Their types stay expense and income, and z is untouched.
    auto marked = markPairs(list, candidates);
    EXPECT_EQ(legs(marked), (std::vector<std::string>{"o expense tp_o_i -", "i income tp_o_i -",
                                                      "z expense - -"}));
    EXPECT_EQ((*marked)[0]->transferPairMode, "matched");
    EXPECT_EQ((*marked)[2], (*list)[2]);
    EXPECT_EQ(markPairs(marked, candidates), marked) << "legs already marked are not marked again";

    // The ids may come in either order. The money-out row becomes the out leg, so the id is still
    // tp_o_i.
    auto linked = linkManually(list, "i", "o");
    EXPECT_EQ((*linked)[0]->transferPairId, "tp_o_i") << "the money-out row is the out leg";
    EXPECT_EQ((*linked)[1]->transferPairMode, "manual");
    // A refused link returns the list as it was.
    EXPECT_EQ(linkManually(list, "o", "z"), list) << "two money-out rows cannot be linked";

    // Unlinking by pair id clears both legs and removes the transferPairMode key from their data.
    // An id no row holds returns the list itself.
    auto unlinked = unlink(linked, "tp_o_i");
    EXPECT_EQ(legs(unlinked),
              (std::vector<std::string>{"o expense - -", "i income - -", "z expense - -"}));
    EXPECT_EQ(unlinked->at(0)->data.find("transferPairMode"), nullptr);
    EXPECT_EQ(unlink(list, "tp_o_i"), list);
}

TEST(Pairing, LinkChoicesAreThePairableRowsNearestFirst) {
    auto tx = txLine("o 2024-07-10 expense 50.00 A");
    // far is ten days away yet still offered, so no day window applies here. same-account and
    // other-amount are left out. near and near-too are both one day off and keep their input
    // order.
    auto others = txLines({"far 2024-07-20 income 50.00 B", "near 2024-07-09 received 50.00 C",
                           "same-account 2024-07-10 income 50.00 A",
                           "other-amount 2024-07-10 income 51.00 B",
                           "near-too 2024-07-11 income 50.00 D"});
    std::vector<std::string> ids;
    for (const auto& choice : linkChoices(*tx, others)) ids.emplace_back(choice->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"near", "near-too", "far"}));
}

TEST(ReconcileBankRows, UpdatesWhatTheBankOwnsAndKeepsWhatTheUserSet) {
    auto held = txLines({
        R"(a 2024-07-10 expense 12.00 A {"upId":"1","category":"Food & Drink","transferPairId":"p"})",
        R"(b 2024-07-10 income 12.00 B {"upId":"2","transferPairId":"p","notes":"mine"})",
        R"(c 2024-07-11 expense 5.00 A {"bankTxId":"9","deductible":true})",
        "d 2024-07-11 expense 5.00 A",
    });
    auto incoming = txLines({
        R"(x1 2024-07-10 expense 12.50 A {"upId":"1"})",            // re-sent with a new amount
        R"(x2 2024-07-10 income 12.00 B {"upId":"2"})",             // nothing new
        R"(x3 2024-07-11 income 5.00 A {"bankTxId":"9","status":"settled"})",  // direction flipped
        R"(x4 2024-07-12 expense 7.00 A {"upId":"3"})",             // not held
        "x5 2024-07-12 expense 7.00 A",                             // no bank identity
    });
    // Incoming rows match held ones by upId or bankTxId. A match with changed bank fields yields a
    // copy of the held row that keeps its id and the user's category and transferPairId. An
    // unchanged match such as x2 yields nothing. Rows with no match, including rows with no bank
    // id, come back in fresh in input order.
    Reconciled result = reconcileBankRows(held, incoming);
    ASSERT_EQ(result.updates.size(), 2u);
    EXPECT_EQ(result.updates[0]->id, "a");
    EXPECT_EQ(result.updates[0]->amount, 12.5);
    EXPECT_EQ(result.updates[0]->category, "Food & Drink");
    EXPECT_EQ(result.updates[0]->transferPairId, "p");
    // c flipped from expense to income. Its type follows the bank, deductible is cleared, the
    // direction-changed issue is set, and the bank's status is taken.
    EXPECT_EQ(result.updates[1]->id, "c");
    EXPECT_EQ(result.updates[1]->type, "income");
    EXPECT_FALSE(result.updates[1]->deductible);
    EXPECT_EQ(result.updates[1]->transferReviewIssue, kDirectionChanged);
    EXPECT_EQ(result.updates[1]->status, "settled");
    ASSERT_EQ(result.fresh.size(), 2u);
    EXPECT_EQ(result.fresh[0]->id, "x4");
    EXPECT_EQ(result.fresh[1]->id, "x5");

    // The new amount then breaks the pair on both legs.
    auto applied = ledger::makeCollection(std::vector<ledger::TxPtr>{result.updates[0], held[1]});
    EXPECT_EQ(legs(pairCheck(applied)),
              (std::vector<std::string>{"a sent - amounts", "b received - amounts"}));
}

TEST(DuplicateKey, SameMovementSameKey) {
    // The key is a JSON array of account, direction, date, amount in cents and description,
    // trimmed and lower-cased. So 12.5 becomes 1250 and "  Café Bar " becomes "café bar". A
    // transfer type gives a null direction, and the "-" fields come out empty.
    auto key = [](std::string_view line) { return duplicateKey(*txLine(line)); };
    EXPECT_EQ(key(R"(a 2024-07-10 expense 12.5 A {"description":"  Café Bar "})"),
              R"(["A","out","2024-07-10",1250,"café bar"])");
    EXPECT_EQ(key(R"(a 2024-07-10 expense 12.50 A {"description":"CAFÉ BAR"})"),
              key(R"(b 2024-07-10 sent 12.5 A {"description":"café bar"})"))
        << "the type may differ within a direction";
    EXPECT_NE(key("a 2024-07-10 expense 12.50 A"), key("a 2024-07-10 income 12.50 A"));
    EXPECT_EQ(key("a - transfer 0 -"), R"(["",null,"",0,""])");
}

}  // namespace
}  // namespace oxbel::pairing
