#pragma once
// The guided tour's view models. Member names and kinds follow ui/src/viewmodels.ts (TourView,
// TourPlacement).

#include <optional>
#include <string_view>

#include "core/guide/tour.hpp"
#include "core/json/value.hpp"

namespace oxbel::views {

// {steps, layout}: the main tour when `section` is empty, else that section's own steps.
json::Value tourJson(std::string_view section);
// {left, top}: where the card goes (see guide::placeCard).
json::Value tourPlacementJson(const std::optional<guide::Box>& hole, const guide::Box& card,
                              const guide::Box& window);

}  // namespace oxbel::views
