/*
 * Tests readFilings, which turns rows of merchant and category cells into filings keyed by the
 * reduced merchant key, with the category spelled as the choice list spells it. It also tests
 * fileMerchants, which applies a list of filings to a ledger. The first test checks each accepted
 * line and the exact error naming the first line that cannot be used. The second test checks four
 * things: only auto-categorised rows are refiled, a later filing for the same key wins, filings
 * are remembered in settings even when no row matches, and the given ledger is left unchanged.
 */
#include "core/categorise/merchant_filings.hpp"

#include <gtest/gtest.h>

#include "core/categorise/decisions.hpp"
#include "core/ledger/document.hpp"
#include "tests/core/support/fixtures.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::categorise {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// These are the only categories a filing may name. The first row shows that a cell with different
// case and surrounding blanks still matches, and the choice's own spelling is what gets stored.
const CategoryNames kChoices({"Groceries", "Transport"});

TEST(ReadFilings, ReadsEachLineOrNamesTheFirstThatCannotBeUsed) {
    struct Row {
        const char* name;
        Lines lines;
        std::vector<std::string> filed;  // key=category
        const char* error;
    };
    const Row rows[] = {
        {"header, then the user's spelling of a category typed in another case",
         {{"Merchant", "Category"}, {"WOOLWORTHS 1234 NEWTOWN", " groceries "}}, {"woolworths newtown=Groceries"}, ""},
        {"a header only on the first line", {{"BP EXPRESS", "Transport"}, {"merchant", "category"}}, {}, "line 2: there is no category called \"category\""},
        {"three cells", {{"BP EXPRESS", "Transport", "x"}}, {}, "line 1: expected merchant,category"},
        {"no merchant in the cell", {{"Pty Ltd 12", "Transport"}}, {}, "line 1: no merchant in \"Pty Ltd 12\""},
        {"a category that is not a choice", {{"BP EXPRESS", "Income"}}, {}, "line 1: there is no category called \"Income\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<std::vector<Filing>> filings = readFilings(row.lines, kChoices);
        // Any non-empty error text is the exact message the call must return. Rows whose error
        // text is empty must succeed.
        if (*row.error) {
            ASSERT_FALSE(filings);
            EXPECT_EQ(filings.error(), row.error);
            continue;
        }
        ASSERT_TRUE(filings) << filings.error();
        std::vector<std::string> filed;
        // Flattening each filing to key=category lets one comparison check both the order and the
        // content.
        for (const Filing& f : *filings) filed.push_back(f.key + "=" + f.category);
        EXPECT_EQ(filed, row.filed);
    }
}

TEST(FileMerchants, FilesTheWaitingRowsOfEachMerchantAndRemembersItTheLaterLineWinning) {
    auto data = std::make_shared<ledger::LedgerData>();
    // w1 and w2 differ only in their store numbers, which the merchant key drops, so both reduce
    // to one key. w3 has that key too, but its category was set by the user. b1 has a different
    // key, so no filing touches it.
    data->transactions = testing::txList({
        R"(w1 2024-07-02 expense 45.20 A {"description":"WOOLWORTHS 1234 NEWTOWN","category":"Other","categorySource":"auto"})",
        R"(w2 2024-07-03 expense 10.05 A {"description":"WOOLWORTHS 9876 NEWTOWN","category":"Other","categorySource":"auto"})",
        R"(w3 2024-07-04 expense 9.00 A {"description":"WOOLWORTHS 1 NEWTOWN","category":"Gifts","categorySource":"user"})",
        R"(b1 2024-07-04 expense 60.00 A {"description":"BP EXPRESS GLEBE","category":"Other","categorySource":"auto"})",
    });
    const ledger::LedgerPtr ledger = data;
    // Two filings share a key, and the later Groceries must beat Transport. The third key matches
    // no row at all.
    const MerchantsFiled filed = fileMerchants(ledger, {{"woolworths newtown", "Transport"},
                                                        {"woolworths newtown", "Groceries"},
                                                        {"coles", "Groceries"}});
    // The returned count is the number of rows changed: w1 and w2 give 2.
    EXPECT_EQ(filed.rows, 2u) << "the row the user filed is not waiting";
    // Finds a row by id in the returned ledger and yields "missing" instead of failing when the id
    // is absent.
    auto category = [&](std::string_view id) {
        for (const ledger::TxPtr& tx : ledger::items(filed.ledger->transactions))
            if (tx->id == id) return std::string(tx->category);
        return std::string("missing");
    };
    EXPECT_EQ(category("w1"), "Groceries");
    EXPECT_EQ(category("w2"), "Groceries");
    EXPECT_EQ(category("w3"), "Gifts");
    EXPECT_EQ(category("b1"), "Other");
    // Rebuilds the remembered decisions from the merchantCategories setting of the returned
    // ledger.
    const MerchantDecisions remembered(filed.ledger->settings["merchantCategories"]);
    ASSERT_NE(remembered.find("woolworths newtown"), nullptr);
    EXPECT_EQ(remembered.find("woolworths newtown")->category, "Groceries");
    ASSERT_NE(remembered.find("coles"), nullptr) << "a merchant with no rows yet is remembered for later imports";
    // Reading the caller's ledger after the call proves that fileMerchants did not change the data
    // it was given.
    EXPECT_EQ(ledger::items(ledger->transactions)[0]->category, "Other") << "the ledger given is left as it was";
}

}  // namespace
}  // namespace oxbel::categorise
