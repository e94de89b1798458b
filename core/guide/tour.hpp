#pragma once
// The guided tour: its steps, which of them a screen's own tour runs, and where the card goes.
//
// Invariants:
// - The main tour and the extra steps are fixed lists; a screen's tour is the steps whose section
//   (carried forward from the last step that named one) is that screen's, without the opening
//   and closing steps. A screen without such steps has no tour and no tour button.
// - A step that points at a navigation entry falls back to the page header, so the tour still
//   lights something when the entry is hidden.
// - The card always lies inside the window: placing it is a pure function of the lit box, the
//   card's size and the window's.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace oxbel::guide {

inline constexpr std::string_view kTourDoneKey = "oxbel_tour_done";

struct TourAct {
    std::string_view kind;       // "click" or "fill"
    std::string_view target;
    std::string_view until;      // "", "appears" or "gone"
    std::string_view untilTarget;
};

struct TourStep {
    std::string_view id;
    std::string_view section;  // "" stays where the previous step left the user
    std::string_view target;   // "" for a centred card without a hole
    std::string_view title;
    std::string_view body;
    bool fallback = false;                      // the page header stands in for a missing target
    std::vector<std::string_view> swapRows = {};  // a swap gesture looks in these rows, in order
    std::optional<TourAct> act = std::nullopt;
};

std::span<const TourStep> mainTour();
std::span<const TourStep> extraSteps();
// The steps of one section's own tour (see above); empty when the section has none.
std::vector<TourStep> sectionSteps(std::string_view section);

// Sizes and timings of the overlay, in pixels and milliseconds.
struct TourLayout {
    double cardWidth = 340;
    double assumedCardHeight = 190;
    double gap = 14;
    double margin = 10;
    double holePadding = 6;
    int settleMs = 1200;
    int followAfterMs = 520;
    int missingAfterMs = 4000;
};
inline constexpr TourLayout kTourLayout{};

struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
struct Point {
    double left = 0;
    double top = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Where the card's top left corner goes: `hole` is the lit box (none for a centred card), `card`
// and `window` give the sizes (left and top unused).
Point placeCard(const std::optional<Box>& hole, const Box& card, const Box& window);

}  // namespace oxbel::guide
