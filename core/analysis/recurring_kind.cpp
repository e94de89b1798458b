/*
 * Suggests a kind for a recurring movement from its classification, direction, description,
 * category and whether its amount is fixed. The checks run in a set order: sent; then money in,
 * split into received or income; then the text against biller and subscription patterns; then
 * everyday categories; then a fallback on the fixed amount. The patterns are compiled once, on
 * first use, into function-local statics.
 */
#include "core/analysis/recurring_kind.hpp"

#include <algorithm>
#include <array>
#include <regex>
#include <string>
#include <vector>

#include "core/ledger/types.hpp"

namespace oxbel::analysis {

namespace {

// ECMAScript grammar in the "C" locale: case folding and \b are ASCII-only, as the patterns were
// written for; bytes of other UTF-8 characters count as non-word characters.
constexpr std::array<const char*, 7> kBillPatterns{
    "sydney water|yarra valley|sa water|unitywater|urban utilities|water corp",
    "\\bagl\\b|origin energy|energyaustralia|alinta|red energy|momentum energy|simply energy|powershop",
    "telstra|optus|vodafone|\\btpg\\b|aussie broadband|belong|iinet|superloop|more telecom|\\bdodo\\b|exetel|tangerine|amaysim|boost mobile|kogan mobile",
    "\\bnrma\\b|\\baami\\b|allianz|budget direct|\\bracv\\b|\\bracq\\b|\\bbupa\\b|medibank|\\bhcf\\b|nib health",
    "council|\\brates\\b|strata|owners corp|body corporate|land tax|\\bato\\b|australian taxation",
    "\\brent\\b|property mgmt|property management|real estate",
    "loan repayment|mortgage|home loan|\\brepayment\\b|hecs|help debt",
};

// These are tried after the biller patterns, so text matching both lists is called a bill.
constexpr std::array<const char*, 4> kSubscriptionPatterns{
    "netflix|spotify|disney|binge|\\bstan\\b|\\bkayo\\b|paramount|prime video|youtube premium|audible",
    "apple\\.?com|apple services|itunes|google storage|google one|microsoft 365|adobe|dropbox|icloud",
    "patreon|substack|nintendo|playstation|\\bxbox\\b|\\bsteam\\b|openai|anthropic|claude",
    "fitness first|anytime fitness|\\bf45\\b|goodlife|plus fitness|\\bgym\\b",
};

// Compared exactly, case included, against the category.
constexpr std::array<std::string_view, 8> kEverydaySpending{
    "Groceries", "Food & Drink", "Fuel", "Shopping", "Transport", "Personal Care", "Entertainment",
    "Miscellaneous",
};

template <std::size_t N>
std::vector<std::regex> compile(const std::array<const char*, N>& patterns) {
    std::vector<std::regex> compiled;
    compiled.reserve(N);
    for (const char* p : patterns)
        compiled.emplace_back(p, std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    return compiled;
}

bool anyMatches(const std::vector<std::regex>& patterns, std::string_view text) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::regex& re) {
        // regex_search matches anywhere in the text. The \b anchors in the patterns are what keep
        // short names from matching inside other words.
        return std::regex_search(text.begin(), text.end(), re);
    });
}

// True when the text names a known biller (utilities, phone, insurance, rates, rent, loans).
bool looksLikeBill(std::string_view text) {
    // C++ initialises a function-local static once, even when called from several threads.
    static const std::vector<std::regex> patterns = compile(kBillPatterns);
    return anyMatches(patterns, text);
}

// True when the text names a known subscription (streaming, software, memberships, gyms).
bool looksLikeSubscription(std::string_view text) {
    static const std::vector<std::regex> patterns = compile(kSubscriptionPatterns);
    return anyMatches(patterns, text);
}

}  // namespace

std::string_view suggestKind(const KindClues& clues) {
    // Checked before `moneyIn`, so a sent classification wins whichever way the money went.
    if (clues.classification == ledger::kSent) return "sent";
    if (clues.moneyIn) return clues.classification == ledger::kReceived ? "received" : "income";
    std::string text;
    text.reserve(clues.description.size() + 1 + clues.category.size());
    // Joining with a space lets a pattern match the description or the category. The space also
    // keeps a word boundary between the two.
    text.append(clues.description).append(" ").append(clues.category);
    if (looksLikeBill(text)) return "bill";
    if (looksLikeSubscription(text)) return "subscription";
    bool everyday = std::find(kEverydaySpending.begin(), kEverydaySpending.end(), clues.category) !=
                    kEverydaySpending.end();
    // An everyday category with a fixed amount does not stop here. It falls through to
    // "subscription".
    if (everyday && !clues.fixed) return "spending";
    // Anything still unsorted gets a fallback: a fixed amount suggests a subscription, and a
    // varying one a bill.
    return clues.fixed ? "subscription" : "bill";
}

}  // namespace oxbel::analysis
