#include "core/categorise/merchant_key.hpp"

#include <gtest/gtest.h>

#include <string>

namespace oxbel::categorise {
namespace {

TEST(MerchantKey, ReducesBankDescriptions) {
    struct Row { std::string description; std::string key; };
    const std::string word59(59, 'a');
    const Row rows[] = {
        {"WOOLWORTHS 1234 SYDNEY AUS", "woolworths sydney"},
        {"7-ELEVEN 2145", "7 eleven"},
        {"#7-ELEVEN", "eleven"},           // the 7 no longer opens the text
        {"1234 Main St", "1234 main st"},  // a number at index 0 stays
        {" 1234 Main St", "main st"},      // ...but not one after a leading blank
        {"VISA DEBIT PURCHASE CARD 1234 COLES 0456", "debit purchase coles"},
        {"Pty Ltd", ""},
        {"Pty Ltd 1234", ""},
        {"", ""},
        {"Café Sydney", "caf sydney"},
        {"İKEA", "i kea"},  // lower-cased as the stored keys were: "i" and a combining dot
        {"F45 Training 02", "f45 training"},
        {"7ELEVEN 99", "7eleven"},
        {"XX XXX visa_cards", "xxx cards"},  // only whole stop words go; "_" is not kept
        {"AMAZON MKTPLC*AB12CD", "amazon mktplc ab12cd"},
        {std::string(70, 'B'), std::string(60, 'b')},
        {word59 + " bb", word59 + " "},  // the cut keeps a blank it lands after
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(merchantKey(row.description), row.key);
    }
}

TEST(MerchantKey, LongDescriptionsDifferingAfterTheCutShareAMerchant) {
    const std::string head = "PAYPAL AUSTRALIA ONLINE PURCHASE REFERENCE NUMBER SEQUENCE NUMBERS ";
    EXPECT_EQ(merchantKey(head + "ALPHA STORE"), merchantKey(head + "BETA SHOP"));
    EXPECT_EQ(merchantKey(head + "ALPHA").size(), 60u);
}

}  // namespace
}  // namespace oxbel::categorise
