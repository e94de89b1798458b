/*
 * Tests the text shown when a reinstall finds data left on the device, and the update offer. The
 * counts line names only the nonzero counts, and both question texts embed it. When signed out,
 * the asking text gains a leading sentence.
 */
#include "core/views/updates_view.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::ledgerFrom;

// Counts go transactions, accounts, receipts, each singular or plural and left out at zero. 1200
// rows are grouped as 1,200. The many-row ledger never declares account A, and no account count
// appears for it.
TEST(ReinstallQuestion, CountsNameOnlyWhatIsThere) {
    struct Case { std::string_view ledger; std::string counts; };
    const Case cases[] = {
        {"", ""},
        {R"(account A {"name": "Everyday"})", "1 account"},
        {R"(
            account A {"name": "Everyday"}
            account B {"name": "Card"}
            t1 2025-01-06 expense 10 A {"receipt": "r1.jpg"}
            t2 2025-01-07 expense 12 A)",
         "2 transactions, 2 accounts, 1 receipt"},
    };
    for (const Case& c : cases) EXPECT_EQ(reinstallCounts(*ledgerFrom(c.ledger)), c.counts) << c.ledger;

    std::string many;
    for (int i = 0; i < 1200; ++i) many += "t" + std::to_string(i) + " 2025-01-06 expense 1 A\n";
    EXPECT_EQ(reinstallCounts(*ledgerFrom(many)), "1,200 transactions");
}

// An empty ledger yields null, so nothing is asked about it.
TEST(ReinstallQuestion, AnEmptyLedgerIsNotAskedAbout) {
    EXPECT_TRUE(reinstallQuestionJson(*ledgerFrom(""), true).isNull());
    const auto ledger = ledgerFrom(R"(account A {"name": "Everyday"})");
    EXPECT_EQ(reinstallQuestionJson(*ledger, false)["asking"].asString(),
              "Deleting an app leaves its data behind, so the oxbel from before is still on this device: 1 account. "
              "Keep it and carry on, or remove it from this device and start empty.");
    EXPECT_TRUE(reinstallQuestionJson(*ledger, true)["asking"].asString().starts_with(
        "You have been signed out, so nothing syncs until you sign in again. Deleting"));
    EXPECT_EQ(reinstallQuestionJson(*ledger, false)["removing"].asString(),
              "1 account, and every receipt image and daily backup on this device go. Anything you have synced "
              "stays in your account; anything you have not is gone for good.");
}

// The have text appears when the running version is older than the offered one. It is empty when
// the running version is unknown or the same.
TEST(UpdateOffer, TheRunningVersionIsNamedOnlyWhenKnownAndOlder) {
    EXPECT_EQ(updateOfferJson("0.8.0", "0.7.4")["have"].asString(), " (you have 0.7.4)");
    EXPECT_EQ(updateOfferJson("0.8.0", "")["have"].asString(), "");
    EXPECT_EQ(updateOfferJson("0.8.0", "0.8.0")["have"].asString(), "");
    EXPECT_EQ(updateOfferJson("0.8.0", "0.7.4")["pillTitle"].asString(), "Oxbel 0.8.0 is ready to install");
}

}  // namespace
}  // namespace oxbel::views
