/*
 * Checks the guided tour's step lists and where its explanation card is placed. The first test
 * compares the step ids of each screen section against fixed lists. The second runs a table of
 * target boxes through placeCard and compares the card's top-left corner with the expected point.
 */
#include "core/guide/tour.hpp"

#include <gtest/gtest.h>

#include <string>

namespace oxbel::guide {
namespace {

// Keeps only the ids, in order, so a whole step sequence compares as one vector and a failure
// prints every id.
std::vector<std::string> idsOf(const std::vector<TourStep>& steps) {
    std::vector<std::string> ids;
    for (const TourStep& s : steps) ids.emplace_back(s.id);
    return ids;
}

TEST(Tour, ScreenToursTakeTheStepsOfTheirSectionCarriedForward) {
    using Ids = std::vector<std::string>;
    // Fixed counts for the whole tour and the extra steps make an added or dropped step fail here,
    // before the id lists are compared.
    EXPECT_EQ(mainTour().size(), 20u);
    EXPECT_EQ(extraSteps().size(), 4u);
    EXPECT_EQ(idsOf(sectionSteps("settings")), (Ids{"bank", "export"}));
    EXPECT_EQ(idsOf(sectionSteps("dashboard")), (Ids{"ov-metrics", "ov-accounts", "ov-profiles", "ov-charts", "ov-insight"}));
    // The editor steps name no section and belong to the screen the tour was on.
    EXPECT_EQ(idsOf(sectionSteps("transactions")),
              (Ids{"tx-table", "tx-row", "tx-totals", "add-open", "add-amount", "add-what", "add-desc", "add-save", "tx-landed"}));
    EXPECT_EQ(idsOf(sectionSteps("reports")), (Ids{"tax"}));
    EXPECT_EQ(idsOf(sectionSteps("receipts")), (Ids{"receipts"}));
    // A section with no steps gives an empty list, not an error.
    EXPECT_TRUE(sectionSteps("inbox").empty());
}

TEST(Tour, CardPlacement) {
    // Window 1000 by 800, card 340 by 190 unless the case says otherwise.
    struct Case {
        const char* what;
        std::optional<Box> hole;
        Box card;
        Box window;
        Point expected;
    };
    const Box card{0, 0, 340, 190};
    const Box window{0, 0, 1000, 800};
    const Case cases[] = {
        {"no target: centred", std::nullopt, card, window, {330, 305}},
        {"room below", Box{400, 100, 200, 50}, card, window, {330, 164}},
        {"below, kept off the left edge", Box{0, 100, 40, 40}, card, window, {10, 154}},
        {"below, kept off the right edge", Box{980, 100, 20, 40}, card, window, {650, 154}},
        {"exactly fits below", Box{400, 500, 200, 96}, card, window, {330, 610}},
        {"no room below: above", Box{400, 600, 200, 100}, card, window, {330, 396}},
        {"tall target: to the right", Box{100, 100, 300, 650}, card, window, {414, 330}},
        {"tall target on the right: to the left", Box{600, 100, 390, 650}, card, window, {246, 330}},
        {"beside, kept off the top", Box{100, -900, 300, 1600}, card, window, {414, 10}},
        {"wide and tall: window bottom when the space below holds the card",
         Box{50, 10, 900, 595}, card, window, {330, 600}},
        {"wide and tall: window top when the space above holds it", Box{50, 195, 900, 595}, card, window, {330, 10}},
        {"covers the window: the end with more room", Box{0, 5, 1000, 790}, card, window, {330, 600}},
        {"covers it, more room above", Box{0, 40, 1000, 755}, card, window, {330, 10}},
        {"window lower than the card: top kept at 0", Box{0, 0, 1000, 100}, card, Box{0, 0, 1000, 150}, {330, 0}},
        {"narrow window", Box{10, 500, 100, 300}, Box{0, 0, 300, 190}, Box{0, 0, 320, 800}, {10, 296}},
    };
    // Worked numbers from the table. With no target the card is centred: ((1000-340)/2,
    // (800-190)/2) = (330, 305). Below a hole whose bottom is 150, the top is 164, a 14-unit gap,
    // and the left 500-170 = 330 centres the card under the hole. A left of 820 is held at
    // 1000-340-10 = 650, and a left of -150 is held at 10.
    for (const Case& c : cases) {
        const Point p = placeCard(c.hole, c.card, c.window);
        EXPECT_EQ(p, c.expected) << c.what << ": got " << p.left << "," << p.top;
    }
}

}  // namespace
}  // namespace oxbel::guide
