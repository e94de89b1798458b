/*
 * Converts the guide's tour steps and layout constants into the JSON the tour overlay reads, and
 * wraps guide::placeCard's result for the page. Each step goes through stepJson, which maps empty
 * section and target texts to null and builds the act with actJson.
 */
#include "core/views/tour.hpp"

#include <vector>

namespace oxbel::views {

namespace {

json::Value textOrNone(std::string_view text) { return text.empty() ? json::Value() : json::Value(text); }

// No act gives null. An act whose until is empty gets an until of null; otherwise until is an
// object holding the until kind and its target.
json::Value actJson(const std::optional<guide::TourAct>& act) {
    if (!act) return json::Value();
    json::Object members{{"kind", act->kind}, {"target", act->target}};
    members.emplace_back("until", act->until.empty() ? json::Value()
                                                     : json::Value(json::Object{{"kind", act->until},
                                                                                {"target", act->untilTarget}}));
    return members;
}

json::Value stepJson(const guide::TourStep& s) {
    json::Array rows;
    for (std::string_view r : s.swapRows) rows.push_back(json::Value(r));
    return json::Object{
        {"id", s.id},
        {"section", textOrNone(s.section)},
        {"target", textOrNone(s.target)},
        {"title", s.title},
        {"body", s.body},
        {"fallback", s.fallback},
        {"swapRows", json::Value(std::move(rows))},
        {"act", actJson(s.act)},
    };
}

}  // namespace

// An empty section selects the main tour; any other value selects that section's own steps. The
// layout object copies the values of guide::kTourLayout unchanged on every call.
json::Value tourJson(std::string_view section) {
    json::Array steps;
    if (section.empty())
        for (const guide::TourStep& s : guide::mainTour()) steps.push_back(stepJson(s));
    else
        for (const guide::TourStep& s : guide::sectionSteps(section)) steps.push_back(stepJson(s));
    const guide::TourLayout& l = guide::kTourLayout;
    return json::Object{
        {"steps", json::Value(std::move(steps))},
        {"layout", json::Object{{"cardWidth", l.cardWidth},
                                {"assumedCardHeight", l.assumedCardHeight},
                                {"margin", l.margin},
                                {"holePadding", l.holePadding},
                                {"settleMs", l.settleMs},
                                {"followAfterMs", l.followAfterMs},
                                {"missingAfterMs", l.missingAfterMs}}},
    };
}

// Only the card's left and top come back. The hole may be absent, and placeCard receives it as it
// is.
json::Value tourPlacementJson(const std::optional<guide::Box>& hole, const guide::Box& card,
                              const guide::Box& window) {
    const guide::Point p = guide::placeCard(hole, card, window);
    return json::Object{{"left", p.left}, {"top", p.top}};
}

}  // namespace oxbel::views
