#pragma once
// The Appearance section of Settings (ui/src/viewmodels.ts, `AppearanceSectionView`): the date
// formats shown with today's date, and what resetting the widget layout tells the user.
//
// Invariants:
// - Every date format is offered, in the order of the cycle, each showing the same day (today) so
//   the choices compare at a glance.
// - A widget order is a device preference whose key starts with kWidgetOrderPrefix; resetting
//   removes every such key and nothing else.

#include <cstddef>
#include <string_view>

#include "core/json/value.hpp"

namespace oxbel::views {

inline constexpr std::string_view kWidgetOrderPrefix = "oxbel_order_";

// `current`: the stored format id (read as its default when unknown).
json::Value appearanceSectionJson(std::string_view today, std::string_view current);

// The toast after removing `removed` saved widget orders.
std::string_view widgetResetToast(std::size_t removed);

}  // namespace oxbel::views
