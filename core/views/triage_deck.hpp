#pragma once
// The triage deck as the page draws it after every step (ui/src/viewmodels.ts, `TriageView`).
// The deck's queue, decisions and texts are review's (core/review/triage.hpp); this gives them
// the page's shape.

#include <string_view>

#include "core/json/value.hpp"
#include "core/review/triage.hpp"

namespace oxbel::views {

json::Value triageJson(const review::TriageView& view);

}  // namespace oxbel::views
