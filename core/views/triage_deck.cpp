/*
 * Turns review's triage view into the page's JSON after each step, flattening the optional card
 * and the list of choices into plain objects.
 */
#include "core/views/triage_deck.hpp"

#include "core/views/view_json.hpp"

namespace oxbel::views {

json::Value triageJson(const review::TriageView& v) {
    // `card` stays null when the view holds no card. `suggested` and `decision` likewise become
    // null through `textOrNull` when they are absent.
    json::Value card;
    if (v.card)
        card = json::Object{{"id", v.card->id}, {"when", v.card->when}, {"description", v.card->description},
                            {"amount", v.card->amount}, {"moneyIn", v.card->moneyIn}, {"category", v.card->category}};
    // The `decided` count is passed as a double, the number type this JSON value is built from
    // here. Every other member is passed through as the view holds it.
    return json::Object{
        {"title", v.title}, {"position", v.position}, {"progress", v.progress}, {"tally", v.tally},
        {"card", std::move(card)}, {"suggested", textOrNull(v.suggested)},
        {"suggestionDetail", v.suggestionDetail}, {"decision", textOrNull(v.decision)},
        {"choices", arrayOf(v.choices, [](const review::TriageChoice& c) {
             return json::Value(json::Object{{"value", c.value}, {"label", c.label}, {"color", c.color}});
         })},
        {"decided", static_cast<double>(v.decided)}, {"canBack", v.canBack}, {"apply", v.apply}, {"endTitle", v.endTitle},
        {"endBody", v.endBody},
    };
}

}  // namespace oxbel::views
