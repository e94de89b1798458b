#pragma once
// The recurring-payment cards of the insights screen: the movements waiting to be sorted, the
// question about one that stopped, what is coming up, the subscriptions, bills and regular
// spending, and the charges that went up.
//
// Invariants:
// - Built from items detected with the user's decisions and today, so an answer shows at once.
// - Amounts carry cents; dates are in the user's date format.
// - A card that has nothing to show under its own condition is null.

#include <span>
#include <string_view>

#include "core/analysis/recurring_item.hpp"
#include "core/json/value.hpp"

namespace oxbel::views {

struct RecurringCardsInput {
    std::span<const analysis::RecurringItem> items;
    std::string_view dateFormat;
    double windowIncome = 0;  // the window's earned income, for "% of income"
};

// {sort, question, comingUp, subscriptions, bills, regular, rises}
json::Value recurringCardsJson(const RecurringCardsInput& input);

}  // namespace oxbel::views
