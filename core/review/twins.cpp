/*
 * Pairs bank rows arriving from a feed with rows the user typed by hand. findTwins splits the
 * ledger into the bank identities it already holds and the typed rows, then walks the incoming
 * rows in order. A row whose identity is held counts as already imported; otherwise bestTwin picks
 * the closest untaken typed row that mayBeTwins allows, scoring and grading it. The taken flags
 * persist across the walk, so an earlier incoming row claims a typed row before a later one can.
 */
#include "core/review/twins.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <set>
#include <unordered_set>

#include "core/dates/day_numbers.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/transactions.hpp"
#include "core/money/rounding.hpp"

namespace oxbel::review {
namespace {

constexpr double kWordsAlike = 0.34;
constexpr std::string_view kUnassigned = "Unassigned";
// Words that banks add to descriptions; wordsOf drops them, so "COLES PTY LTD" and "Coles" both
// reduce to the single word coles.
constexpr std::array<std::string_view, 11> kBankWords{"pty", "ltd",    "inc", "corp", "aus",     "card",
                                                      "xx",  "visa",   "eftpos", "pos", "purchase"};

// Single digits stay as words; runs of two or more digits, such as "1234", are dropped.
bool isNumberOfTwoOrMore(std::string_view word) {
    return word.size() >= 2 && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isBankWord(std::string_view word) {
    return std::find(kBankWords.begin(), kBankWords.end(), word) != kBankWords.end();
}

// The distinct words that say what a description is about.
std::set<std::string> wordsOf(std::string_view description) {
    // Lower-cases ASCII letters and turns every other byte that is not a letter or digit into a
    // space, so "Coles#123-Sydney" splits into coles, 123 and sydney.
    std::string reduced(description);
    for (char& c : reduced) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = ' ';
    }
    std::set<std::string> words;
    std::size_t start = 0;
    while (start < reduced.size()) {
        const std::size_t end = std::min(reduced.find(' ', start), reduced.size());
        const std::string_view word = std::string_view(reduced).substr(start, end - start);
        if (!word.empty() && !isBankWord(word) && !isNumberOfTwoOrMore(word)) words.emplace(word);
        start = end + 1;
    }
    return words;
}

std::optional<int> dayGap(std::string_view a, std::string_view b) {
    const auto da = dates::dayNumberOf(a);
    const auto db = dates::dayNumberOf(b);
    if (!da || !db) return std::nullopt;
    return static_cast<int>(std::llabs(*da - *db));
}

bool mayBeTwins(const ledger::Transaction& bank, const ledger::Transaction& typed) {
    // Cents are compared, so 12.5 and 12.50 match. A typed row still in "Unassigned" never
    // matches, even a bank row that is also in "Unassigned".
    return typed.account != kUnassigned && typed.account == bank.account &&
           ledger::direction(typed) == ledger::direction(bank) &&
           money::toCents(typed.amount) == money::toCents(bank.amount);
}

// The closest of the untaken typed rows that may be the bank row's twin.
std::optional<TwinPair> bestTwin(const ledger::TxPtr& bank, const std::vector<ledger::TxPtr>& typed,
                                 const std::vector<bool>& taken, std::size_t& chosen) {
    std::optional<TwinPair> best;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (taken[i] || !mayBeTwins(*bank, *typed[i])) continue;
        const auto gap = dayGap(bank->date, typed[i]->date);
        if (!gap || *gap > kTwinWindowDays) continue;
        const double score = descriptionScore(typed[i]->description, bank->description);
        // A candidate replaces the best only when it is closer, or equally close with a strictly
        // higher score, so on a full tie the earliest typed row stays.
        if (best && (*gap > best->dayGap || (*gap == best->dayGap && score <= best->score))) continue;
        best = TwinPair{bank, typed[i], score, *gap, confidenceOf(*gap, score)};
        chosen = i;
    }
    return best;
}

}  // namespace

std::string_view confidenceName(Confidence confidence) {
    switch (confidence) {
        case Confidence::High: return "high";
        case Confidence::Medium: return "medium";
        case Confidence::Low: return "low";
    }
    return "low";
}

double descriptionScore(std::string_view a, std::string_view b) {
    const std::set<std::string> left = wordsOf(a);
    const std::set<std::string> right = wordsOf(b);
    if (left.empty() || right.empty()) return 0;
    const auto shared = static_cast<double>(
        std::count_if(left.begin(), left.end(), [&](const std::string& w) { return right.count(w) > 0; }));
    // Words in both over words in either: {coles, sydney} against {coles} shares 1, giving 1 / (2
    // + 1 - 1) = 0.5.
    return shared / (static_cast<double>(left.size() + right.size()) - shared);
}

Confidence confidenceOf(int dayGap, double score) {
    const bool alike = score >= kWordsAlike;
    // Gap 1 with score 0.5 is high; gap 0 with score 0.1 is medium; gap 3 with score 0.5 is
    // medium; gap 2 with score 0.2 is low.
    if (dayGap <= 1 && alike) return Confidence::High;
    if (dayGap == 0 || (dayGap <= kTwinWindowDays && alike)) return Confidence::Medium;
    return Confidence::Low;
}

Twins findTwins(const std::vector<ledger::TxPtr>& incoming, const std::vector<ledger::TxPtr>& transactions) {
    std::unordered_set<std::string> known;
    std::vector<ledger::TxPtr> typed;
    for (const ledger::TxPtr& tx : transactions) {
        if (auto identity = ledger::bankIdentity(*tx)) known.insert(std::move(*identity));
        else typed.push_back(tx);
    }
    Twins twins;
    std::vector<bool> taken(typed.size(), false);
    for (const ledger::TxPtr& bank : incoming) {
        const auto identity = ledger::bankIdentity(*bank);
        // An incoming row without an identity can never count as already imported, so it always
        // goes on to pairing.
        if (identity && known.count(*identity) > 0) {
            ++twins.alreadyImported;
            continue;
        }
        std::size_t chosen = 0;
        if (auto pair = bestTwin(bank, typed, taken, chosen)) {
            taken[chosen] = true;
            twins.pairs.push_back(std::move(*pair));
        } else {
            twins.fresh.push_back(bank);
        }
    }
    std::stable_sort(twins.pairs.begin(), twins.pairs.end(), [](const TwinPair& a, const TwinPair& b) {
        // Confidence compares by enum order, High before Medium before Low; stable_sort keeps the
        // incoming order among equal scores.
        if (a.confidence != b.confidence) return a.confidence < b.confidence;
        return a.score > b.score;
    });
    return twins;
}

}  // namespace oxbel::review
