/*
 * Checks suggestKind, which guesses a recurring series' kind from five clues: description,
 * category, transaction type, then two flags. The first flag is set for money coming in, and the
 * second tells a fixed amount from a varying one. The table walks through the order in which these
 * clues decide the kind.
 */
#include "core/analysis/recurring_kind.hpp"

#include <gtest/gtest.h>

namespace oxbel::analysis {
namespace {

TEST(SuggestKind, FollowsDirectionThenPatternsThenHabit) {
    struct Row {
        const char* name;
        KindClues clues;
        const char* kind;
    };
    // The type decides first, so sent stays sent even to a biller. Next, the description and
    // category, read as one case-insensitive text, are matched against bill patterns before
    // subscription ones, by whole word, with a non-ASCII letter counting as a boundary; apple.com
    // matches with or without its dot. Failing both, a fixed amount suggests subscription, while a
    // varying one is spending in an everyday category such as Groceries and a bill elsewhere.
    const Row rows[] = {
        {"sent money stays sent even to a biller", {"AGL ENERGY", "", "sent", false, true}, "sent"},
        {"salary in", {"ACME PAYROLL", "Income", "income", true, true}, "income"},
        {"income filed under Transfer is received", {"J SMITH", "Transfer", "received", true, false}, "received"},
        {"whole-word agl", {"AGL ENERGY 1234", "Utilities", "expense", false, false}, "bill"},
        {"agl inside a word is no bill", {"FRAGLE SHOP", "Shopping", "expense", false, false}, "spending"},
        {"case is ignored", {"Telstra Mobile", "", "expense", false, true}, "bill"},
        {"category joins the text", {"DD 88812", "Council rates", "expense", false, false}, "bill"},
        {"bill pattern wins over subscription", {"OPTUS NETFLIX BUNDLE", "", "expense", false, true}, "bill"},
        {"apple.com with the dot", {"APPLE.COM/BILL", "", "expense", false, false}, "subscription"},
        {"applecom without the dot", {"APPLECOM BILL", "", "expense", false, false}, "subscription"},
        {"stan as a word only", {"STANDARD PARKING", "Transport", "expense", false, false}, "spending"},
        {"stan", {"STAN.COM.AU", "", "expense", false, false}, "subscription"},
        {"everyday category, varying amount", {"WOOLWORTHS 1234", "Groceries", "expense", false, false}, "spending"},
        {"everyday category, fixed amount", {"WOOLWORTHS 1234", "Groceries", "expense", false, true}, "subscription"},
        {"unknown fixed", {"SOME CLUB", "Miscellaneous", "expense", false, true}, "subscription"},
        {"unknown varying outside everyday", {"SOME CLUB", "Utilities", "expense", false, false}, "bill"},
        {"non-ASCII letter is a boundary as in the page", {"éAGL", "", "expense", false, false}, "bill"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(suggestKind(row.clues), row.kind);
    }
}

}  // namespace
}  // namespace oxbel::analysis
