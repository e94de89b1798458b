/*
 * Converts a review::CategoryView into the object the page draws for the categorising deck, using
 * one member per view field. Rows and choices become arrays of small objects. The suggestion alone
 * passes through textOrNull.
 */
#include "core/views/category_deck.hpp"

#include "core/views/view_json.hpp"

namespace oxbel::views {

json::Value categoryDeckJson(const review::CategoryView& v) {
    return json::Object{
        {"position", v.position}, {"progress", v.progress}, {"tally", v.tally}, {"finished", v.finished},
        {"hasCards", v.hasCards}, {"name", v.name}, {"summary", v.summary},
        {"rows", arrayOf(v.rows, [](const review::CategoryRowView& r) {
             // Each row carries only its date, amount and description texts.
             return json::Value(json::Object{{"when", r.when}, {"amount", r.amount}, {"description", r.description}});
         })},
        {"more", v.more}, {"suggestion", textOrNull(v.suggestion)}, {"suggestionFrom", v.suggestionFrom},
        {"scopeAll", v.scopeAll}, {"justFirst", v.justFirst}, {"canBack", v.canBack},
        {"choices", arrayOf(v.choices, [](const review::CategoryChoice& c) {
             return json::Value(json::Object{{"name", c.name}, {"emoji", c.emoji}});
         })},
        {"endMark", v.endMark}, {"endTitle", v.endTitle}, {"endBody", v.endBody},
    };
}

}  // namespace oxbel::views
