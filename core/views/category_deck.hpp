#pragma once
// The categorising deck as the page draws it after every step (ui/src/viewmodels.ts,
// `CategoryDeckView`). The cards and texts are review's (core/review/category_deck.hpp); this
// gives them the page's shape. The closing toast is answered by its own command, not drawn.

#include "core/json/value.hpp"
#include "core/review/category_deck.hpp"

namespace oxbel::views {

json::Value categoryDeckJson(const review::CategoryView& view);

}  // namespace oxbel::views
