/*
 * Tests lookupRule, which looks a merchant key up in a built-in table. It returns the first row
 * whose pattern matches the key and whose category is among the given names, together with that
 * row's optional display name. It also tests looksLikeTransfer, which marks keys that read as
 * money moved between accounts. For those keys lookupRule returns no row at all, so they are never
 * filed as spending.
 */
#include "core/categorise/rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oxbel::categorise {
namespace {

// This is the default category list. Entertainment, Bills, Dining, Education and Health are
// absent, so rules that file into them only apply when a test adds those names.
const std::vector<std::string> kBuiltIn = {
    "Food & Drink", "Groceries", "Transport", "Fuel", "Utilities", "Rent & Housing", "Shopping",
    "Subscriptions", "Investments", "Savings", "Tax", "Income", "Uni", "Personal Care", "Travel",
    "Insurance", "Gym & Sport", "Miscellaneous", "Transfer"};

// Returns the built-in list followed by the extra names.
std::vector<std::string> builtInPlus(std::vector<std::string> extra) {
    std::vector<std::string> all = kBuiltIn;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

TEST(RuleLookup, FindsTheFirstUsableRowInTableOrder) {
    struct Row { const char* key; std::vector<std::string> categories; const char* category; const char* name; };
    const auto extras = builtInPlus({"Entertainment", "Bills", "Dining", "Education", "Health"});
    // A pattern matches at a word start and may run into the letters after it (woolworthsmetro),
    // but some short ones such as stan and iga must stand as whole words. When a matching row's
    // category is not offered, the lookup moves on to later rows. Category names compare without
    // case and come back in the list's spelling. An empty key or an empty category list finds
    // nothing.
    const Row rows[] = {
        {"woolworths sydney", kBuiltIn, "Groceries", "Woolworths"},
        {"woolworthsmetro", kBuiltIn, "Groceries", "Woolworths"},  // a word start is enough
        {"woolworths insurance", kBuiltIn, "Groceries", "Woolworths"},  // shadows Insurance
        {"woolworths insurance", {"Insurance"}, "Insurance", nullptr},  // row passed over
        {"stan", extras, "Entertainment", "Stan"},
        {"standard chartered", extras, nullptr, nullptr},  // stan matches whole words only
        {"mobil 1234", extras, "Transport", nullptr},
        {"mobile phone shop", {"Transport"}, nullptr, nullptr},
        {"bond", extras, "Bills", nullptr},
        {"bondi icebergs", {"Bills"}, nullptr, nullptr},
        {"igacentre", kBuiltIn, nullptr, nullptr},  // three letters: whole word only
        {"iga x", kBuiltIn, "Groceries", "IGA"},
        {"uni sydney", extras, "Education", nullptr},  // "uni " keeps its blank
        {"uni", extras, nullptr, nullptr},
        {"online course", extras, "Education", nullptr},
        {"course fees", {"Education"}, nullptr, nullptr},
        {"netflix com", kBuiltIn, nullptr, nullptr},  // Entertainment is not a built-in category
        {"netflix com", builtInPlus({"entertainment"}), "entertainment", "Netflix"},
        {"pho 24", extras, "Dining", nullptr},
        {"chemist warehouse", extras, nullptr, nullptr},  // the table spells it chem / chemst
        {"chem warehouse 12", extras, "Health", "Chemist Warehouse"},
        {"", kBuiltIn, nullptr, nullptr},
        {"coles", {}, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        auto match = lookupRule(row.key, CategoryNames(row.categories));
        if (row.category == nullptr) {
            // The streamed category is only evaluated if the expectation fails, which happens only
            // when match does hold a value.
            EXPECT_FALSE(match.has_value()) << match->category;
            continue;
        }
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->category, row.category);
        // Using value_or with a marker lets rows with no name and rows expecting one be compared
        // in a single line.
        EXPECT_EQ(match->name.value_or("(none)"), row.name ? row.name : "(none)");
    }
}

TEST(RuleLookup, TransferGuardKeepsMovementsAwayFromSpending) {
    struct Row { const char* key; bool transfer; };
    // Transfer words such as transfer, tfr, osko and pay anyone count only as whole words, and
    // payment counts only when to comes straight after it. A bpay or direct debit key is spending
    // even when it contains those words.
    const Row rows[] = {
        {"transfer to savings", true},
        {"payment to j smith", true},
        {"osko payment agl", true},
        {"pay anyone coles", true},
        {"internet tfr", true},
        {"bpay payment to agl", false},          // a bill paid by bpay is spending
        {"direct debit transfer agl", false},
        {"payment received agl", false},         // "to" never follows "payment"
        {"to agl payment", false},
        {"transferwise", false},                 // not the whole word
        {"paymentto agl", false},
    };
    // With only Bills allowed, every key that looks like a transfer must get no rule, even one
    // naming a biller the table knows.
    const CategoryNames bills(std::vector<std::string>{"Bills"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(looksLikeTransfer(row.key), row.transfer);
        if (row.transfer) {
            EXPECT_FALSE(lookupRule(row.key, bills).has_value());
        }
    }
    // A bill paid by bpay still reaches the table and gets the biller's row and display name.
    auto agl = lookupRule("bpay payment to agl", bills);
    ASSERT_TRUE(agl.has_value());
    EXPECT_EQ(agl->category, "Bills");
    EXPECT_EQ(agl->name.value_or(""), "AGL");
}

}  // namespace
}  // namespace oxbel::categorise
