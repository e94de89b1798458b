#pragma once
// The import review dialog: "plain" when no bank row has a twin, else "choose" (merge them all
// automatically, or check each pair in turn in the review mode). Every text is built here.

#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/review/twins.hpp"

namespace oxbel::views {

// `key` is the notice the rows came from; dates in `dateFormat`.
json::Value importReviewJson(std::string_view key, const review::Twins& twins,
                             const std::vector<ledger::AccountPtr>& accounts, std::string_view dateFormat);

}  // namespace oxbel::views
