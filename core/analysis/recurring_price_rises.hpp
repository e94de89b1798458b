#pragma once
// Outgoing recurring charges that went up in price, and what each rise costs a year.
//
// Invariants:
// - Only rises count (a cheaper charge is good news, not a cost), and only on money going out.
// - A retired item is left out: it has left every total.
// - Yearly effects are summed in whole cents.

#include <span>
#include <string>
#include <vector>

#include "core/analysis/recurring_item.hpp"

namespace oxbel::analysis {

struct PriceRise {
    std::string key;
    std::string label;
    double from = 0;
    double to = 0;
    double diff = 0;
    std::string since;
    std::string cadence;
    double perYear = 0;  // diff × charges per year, to the cent
};

struct PriceRises {
    std::vector<PriceRise> rises;  // largest yearly effect first
    double perYear = 0;
};

PriceRises priceRises(std::span<const RecurringItem> items);

}  // namespace oxbel::analysis
