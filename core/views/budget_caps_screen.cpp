/*
 * Builds the budget caps screen: the categories and periods a new cap may use, one card per saved
 * cap with its spending in the current window, and a list of the caps over their limit. capsScreen
 * reads the caps from the ledger's settings, asks core/analysis for each cap's window, spend and
 * status, and formats the text. capsJson then flattens the screen into the object the page
 * renders.
 */
#include "core/views/budget_caps_screen.hpp"

#include "core/analysis/budget_caps.hpp"
#include "core/analysis/flow_summary.hpp"
#include "core/dates/dates.hpp"
#include "core/ledger/categories.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

std::string dollars(double v) { return "$" + money::formatMoney(v); }

std::string withEmoji(std::string_view emoji, std::string_view name) {
    return emoji.empty() ? std::string(name) : std::string(emoji) + " " + std::string(name);
}

// Custom categories have no built-in entry and get an empty emoji.
std::string builtInEmoji(std::string_view category) {
    const ledger::BuiltInCategory* builtIn = ledger::findBuiltInCategory(category);
    return builtIn ? std::string(builtIn->emoji) : std::string();
}

// Only categories that isSpendingCategory accepts are offered; the label puts the built-in emoji
// before the name when there is one.
std::vector<CapChoice> offeredCategories(const json::Value& settings) {
    std::vector<CapChoice> offered;
    for (const ledger::Category& category : ledger::categoryList(settings))
        if (analysis::isSpendingCategory(category.name))
            offered.push_back({category.name, withEmoji(builtInEmoji(category.name), category.name)});
    return offered;
}

std::vector<CapChoice> periodChoices() {
    std::vector<CapChoice> periods;
    for (const analysis::CapPeriod& period : analysis::capPeriods()) periods.push_back({std::string(period.id), std::string(period.label)});
    return periods;
}

// Months are 1-based, so month 1 takes the first name, cut to its first three characters.
std::string dayAndMonth(const dates::CivilDate& d) {
    return std::to_string(d.day) + " " + std::string(dates::monthNames()[d.month - 1].substr(0, 3));
}

// A cap whose period id is not listed falls back to the first period's noun.
std::string nounOf(const analysis::BudgetCap& cap) {
    const analysis::CapPeriod* period = analysis::findCapPeriod(cap.period);
    return std::string(period ? period->noun : analysis::capPeriods().front().noun);
}

}  // namespace

std::string capWindowText(std::string_view start, std::string_view end) {
    auto from = dates::readRealDate(start);
    auto to = dates::readRealDate(end);
    // If either date is unreadable the text is empty. Only the end's year is printed, so a window
    // crossing the new year shows only the later year.
    if (!from || !to) return std::string();
    return dayAndMonth(*from) + " to " + dayAndMonth(*to) + " " + std::to_string(to->year);
}

CapsScreen capsScreen(const ledger::LedgerData& ledger, std::string_view today) {
    CapsScreen screen;
    screen.categories = offeredCategories(ledger.settings);
    screen.periods = periodChoices();
    for (const analysis::BudgetCap& cap : analysis::readCaps(ledger.settings)) {
        auto window = analysis::capWindow(cap, today);
        // A cap with no window for today counts nothing spent and shows no window line.
        const double spent = window ? analysis::capSpent(cap, *window, *ledger.transactions) : 0;
        const analysis::CapStatus status = analysis::capStatus(cap, spent);
        const std::string noun = nounOf(cap);
        // The width is the used share to one decimal and the used line is its rounded whole, so a
        // share of 74.96 gives width "75.0" and "75% used".
        screen.cards.push_back({
            cap.category,
            builtInEmoji(cap.category),
            status.over,
            dollars(status.spent),
            "of " + dollars(cap.amount) + " this " + noun,
            money::toFixed(status.usedShare, 1),
            std::string(status.bar),
            window ? capWindowText(window->start, window->end) : std::string(),
            std::to_string(static_cast<long long>(money::mathRound(status.usedShare))) + "% used, " + dollars(status.left) + " left",
        });
        if (status.over) {
            // The excess is taken in whole cents before turning back to dollars: spent 230.10
            // against a cap of 200 gives 3010 cents, or 30.10 dollars over, without floating
            // drift.
            const double excess = money::centsToDollars(money::signedCents(status.spent) - money::signedCents(cap.amount));
            screen.overLines.push_back({cap.category,
                                        ": " + dollars(status.spent) + " of " + dollars(cap.amount) + " this " + noun + ", ",
                                        dollars(excess) + " over"});
        }
    }
    const std::size_t over = screen.overLines.size();
    // One cap over reads "1 cap over the limit" and three read "3 caps over the limit"; with none,
    // the heading stays empty.
    if (over > 0) screen.overHeading = std::to_string(over) + (over == 1 ? " cap" : " caps") + " over the limit";
    if (screen.cards.empty()) screen.empty = "No caps set yet. Pick a category, a period and a limit above.";
    return screen;
}

namespace {

json::Value choicesJson(const std::vector<CapChoice>& choices) {
    return arrayOf(choices, [](const CapChoice& c) {
        return json::Value(json::Object{{"value", c.value}, {"label", c.label}});
    });
}

}  // namespace

json::Value capsJson(const CapsScreen& screen) {
    return json::Object{
        {"categories", choicesJson(screen.categories)},
        {"periods", choicesJson(screen.periods)},
        {"overHeading", screen.overHeading},
        {"overLines", arrayOf(screen.overLines, [](const CapOverLine& l) {
             return json::Value(json::Object{{"category", l.category}, {"figures", l.figures}, {"excess", l.excess}});
         })},
        {"cards", arrayOf(screen.cards, [](const CapCard& c) {
             return json::Value(json::Object{{"category", c.category}, {"emoji", c.emoji}, {"over", c.over},
                                             {"spent", c.spent}, {"of", c.of}, {"width", c.width},
                                             {"bar", c.bar}, {"window", c.window}, {"used", c.used}});
         })},
        {"empty", screen.empty},
    };
}

}  // namespace oxbel::views
