/*
 * Tests the review step that offers likely transfers to the user. reviewCandidates filters pairs
 * by origin and by a set of new row ids, and reviewLine renders both legs with their gap. Small
 * helpers build the hidden-pairs note and the toast text and judge a day count with
 * isReviewWindow.
 */
#include "core/pairing/transfer_review.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::pairing {
namespace {

using testing::txLines;

// Two pairs: o1/i1 imported, o2/i2 typed by hand.
std::vector<ledger::TxPtr> twoPairs() {
    return txLines({R"(o1 2025-03-03 expense 120 A {"importedFrom":"csv"})", R"(i1 2025-03-04 income 120 B {"importedFrom":"csv"})",
                    "o2 2025-03-10 expense 50 A", "i2 2025-03-10 income 50 B"});
}

TEST(TransferReview, OffersPairsOfTheNewRowsAndSaysHowManyTypedRowsItLeftOut) {
    struct Row {
        const char* name;
        ReviewOptions options;
        std::size_t offered;
    };
    // With the second field false, only the imported pair o1/i1 is offered. A non-empty id set
    // keeps only pairs that contain one of those ids, so "i2" keeps o2/i2 and an unknown id keeps
    // none.
    const std::vector<Row> rows = {
        {"bank and imported rows only", {3, false, {}}, 1},
        {"every origin", {3, true, {}}, 2},
        {"only pairs of the new rows", {3, true, {"i2"}}, 1},
        {"a new row in no pair", {3, true, {"nope"}}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(reviewCandidates(twoPairs(), row.options).size(), row.offered);
    }
    // The note changes between singular and plural with the count.
    EXPECT_EQ(hiddenPairsNote(1), "1 possible transfer involves transactions you typed or imported before 0.7.2. "
                                  "Oxbel cannot tell those came from your bank.");
    EXPECT_EQ(hiddenPairsNote(2).substr(0, 35), "2 possible transfers involve transa");
    EXPECT_EQ(linkToast(2), "Linked 2 transfers · excluded from income and spending");
    EXPECT_TRUE(isReviewWindow(14));
    EXPECT_FALSE(isReviewWindow(5));
}

TEST(TransferReview, LinesShowBothLegsAndTheirGap) {
    const auto candidates = reviewCandidates(twoPairs(), {3, true, {}});
    ASSERT_EQ(candidates.size(), 2u);
    // The out leg is shown with a minus sign and the in leg with a plus sign. A one-day gap reads
    // "1d apart" and a zero gap reads "same day".
    const ReviewLine first = reviewLine(candidates[0], {}, "dmy");
    EXPECT_EQ(first.out, "Out: Expense · 3 Mar 2025 · A · −$120.00");
    EXPECT_EQ(first.in, "In: Income · 4 Mar 2025 · B · +$120.00");
    EXPECT_EQ(first.gap, "1d apart");
    EXPECT_EQ(reviewLine(candidates[1], {}, "dmy").gap, "same day");
}

}  // namespace
}  // namespace oxbel::pairing
