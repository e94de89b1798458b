#pragma once
// What a recurring movement most likely is, guessed from its latest charge.
//
// Invariants:
// - Money in is never a bill or a subscription, and money sent to someone is never spending.
// - The merchant patterns are matched against "<description> <category>" ignoring case, with
//   ASCII word boundaries; they are compiled once for the life of the process.
// - A varying amount in an everyday spending category is a habit ("spending"), not a debt.

#include <string_view>

namespace oxbel::analysis {

struct KindClues {
    std::string_view description;
    std::string_view category;
    std::string_view classification;  // the effective type: "received", "sent", "expense", …
    bool moneyIn = false;
    bool fixed = false;
};

std::string_view suggestKind(const KindClues& clues);

}  // namespace oxbel::analysis
