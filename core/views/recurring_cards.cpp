/*
 * Builds the insights screen's recurring-payment cards as one JSON object. recurringCardsJson
 * passes the same item span and date format to one builder per card, and each builder picks its
 * own items. Items still awaiting confirmation feed the sort card. Confirmed items of one kind
 * feed the subscriptions, bills and regular-spending cards, whose figure comes from
 * analysis::monthlyCost. The question, coming-up and rises cards take their items from analysis
 * helpers. Builders share no state, and every card except the two kind cards turns into null when
 * it has nothing to show.
 */
#include "core/views/recurring_cards.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "core/analysis/recurring_costs.hpp"
#include "core/analysis/recurring_price_rises.hpp"
#include "core/analysis/recurring_stopped.hpp"
#include "core/analysis/recurring_upcoming.hpp"
#include "core/dates/date_format.hpp"
#include "core/ledger/categories.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"
#include "core/views/safe_to_spend_card.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

using analysis::RecurringItem;

// At most this many waiting items are listed on the sort card; any beyond it are only counted in
// the card's "more" line.
constexpr std::size_t kSortShown = 6;

std::string cents(double v) { return "$" + money::formatMoney(v); }
// The singular is used only for exactly 1, so plural(1, " day", " days") gives "1 day" and
// plural(0, ...) gives "0 days". The word carries its own leading space.
std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + std::string(n == 1 ? one : many);
}

struct KindButton {
    std::string_view kind;
    std::string_view label;
};
// The four choices offered for an outgoing item.
constexpr std::array<KindButton, 4> kOwedKinds{{
    {"subscription", "Subscription"}, {"bill", "Bill"}, {"spending", "Regular spending"}, {"none", "Not recurring"}}};

// Any kind other than "received" or "sent" gets the recurring-income label.
std::string_view moneyKindLabel(std::string_view kind) {
    if (kind == "received") return "Recurring received";
    if (kind == "sent") return "Recurring sent";
    return "Recurring income";
}

// Incoming items, and outgoing ones guessed as "sent", get two buttons: their guessed kind and
// "none". Every other item gets the four outgoing kinds. A button is marked suggested when its
// kind equals the guess, so an outgoing item guessed as "bill" has the Bill button marked.
json::Value sortButtons(const RecurringItem& item) {
    std::vector<KindButton> buttons;
    if (item.direction == "in" || item.suggestedKind == "sent")
        buttons = {{item.suggestedKind, moneyKindLabel(item.suggestedKind)}, {"none", "Not recurring"}};
    else
        buttons.assign(kOwedKinds.begin(), kOwedKinds.end());
    return arrayOf(buttons, [&](const KindButton& b) {
        return json::Value(json::Object{{"kind", b.kind}, {"label", b.label}, {"suggested", b.kind == item.suggestedKind}});
    });
}

// Null when no item needs confirmation.
json::Value sortCard(std::span<const RecurringItem> items, std::string_view dateFormat) {
    std::vector<RecurringItem> waiting;
    for (const RecurringItem& item : items)
        if (item.needsConfirmation) waiting.push_back(item);
    if (waiting.empty()) return {};
    // The counts are taken before the list is trimmed. With 9 waiting, the side reads "9 to sort",
    // 6 rows are listed and "3 more after these." follows. With 6 or fewer, more is 0 and that
    // field is null.
    std::size_t more = waiting.size() > kSortShown ? waiting.size() - kSortShown : 0;
    std::size_t total = waiting.size();
    waiting.resize(std::min(waiting.size(), kSortShown));
    // "bill" and "regular spending" are separate segments so the page can show them in bold.
    std::vector<Segment> intro{
        {"These come back on a schedule. Oxbel can guess what they are; only you know. A "},
        {"bill", true},
        {" is owed to someone on a date; "},
        {"regular spending", true},
        {" is just a habit with a rhythm, like the weekly shop."},
    };
    return json::Object{
        {"side", std::to_string(total) + " to sort"},
        {"intro", segmentsJson(intro)},
        {"items", arrayOf(waiting, [&](const RecurringItem& item) {
             // For example: the cadence in lower case, then the occurrence count and first date in
             // the user's format, then whether the amount stays fixed.
             std::string line = text::lower(item.cadenceLabel) + " · " + std::to_string(item.occurrences) + " times since " +
                                dates::formatDate(item.firstSeen, dateFormat) + " · " +
                                (item.fixed ? "same amount each time" : "amount changes");
             return json::Value(json::Object{{"key", item.key}, {"label", item.label}, {"amount", cents(item.typicalAmount)},
                                             {"line", line}, {"buttons", sortButtons(item)}});
         })},
        {"more", more ? json::Value(std::to_string(more) + " more after these.") : json::Value()},
    };
}

// Asks about the first item that analysis::stoppedItems returns. The side counts the rest, so 3
// stopped items give "2 more" and a single one leaves the side null.
json::Value questionCard(std::span<const RecurringItem> items, std::string_view dateFormat) {
    std::vector<RecurringItem> stopped = analysis::stoppedItems(items);
    if (stopped.empty()) return {};
    analysis::StoppedQuestion q = analysis::stoppedQuestion(stopped.front(), dateFormat);
    return json::Object{
        {"key", q.key},
        {"title", q.title},
        {"body", q.body},
        {"side", stopped.size() > 1 ? json::Value(std::to_string(stopped.size() - 1) + " more") : json::Value()},
        {"answers", arrayOf(q.answers, [](const analysis::StoppedAnswer& a) {
             return json::Value(json::Object{{"lapse", a.lapse}, {"text", a.text}, {"line", a.line}});
         })},
    };
}

// "today", "tomorrow", "in 3 days"; overdue by kind; none without a day count.
std::pair<std::string, bool> duePhrase(const RecurringItem& item) {
    // No day count gives no phrase. Zero and positive counts read the same for every kind. Only a
    // passed date (a negative count) depends on the kind, and only a bill is flagged overdue.
    if (!item.daysUntilNext) return {"", false};
    int d = *item.daysUntilNext;
    if (d == 0) return {"today", false};
    if (d == 1) return {"tomorrow", false};
    if (d > 1) return {"in " + std::to_string(d) + " days", false};
    // Negating turns the count into days past. With d = -3 the text is "3 days", so a bill reads
    // "3 days overdue", a subscription "nothing for 3 days", and any other kind "last one 3 days
    // ago".
    std::string days = plural(static_cast<std::size_t>(-d), " day", " days");
    if (item.kind == "bill") return {days + " overdue", true};
    if (item.kind == "subscription") return {"nothing for " + days, false};
    return {"last one " + days + " ago", false};
}

// One row, shared by the coming-up, subscriptions, bills and regular cards. The emoji is empty
// when the item has no category or the built-in lookup yields null.
json::Value rowJson(const RecurringItem& item, std::string_view dateFormat) {
    const ledger::BuiltInCategory* category = item.category ? ledger::findBuiltInCategory(*item.category) : nullptr;
    auto [due, overdue] = duePhrase(item);
    json::Value change;
    // A change smaller than half a cent either way counts as none. A diff of -1.2 shows a down
    // arrow with 1.2 formatted as money, and up is false.
    if (item.changed && std::abs(item.changed->diff) >= 0.005) {
        bool up = item.changed->diff > 0;
        change = json::Object{{"text", std::string(up ? "↑" : "↓") + " $" + money::formatMoney(std::abs(item.changed->diff)) +
                                           " since " + dates::formatDate(item.changed->since, dateFormat)},
                              {"up", up}};
    }
    return json::Object{
        {"key", item.key},
        {"emoji", category ? std::string(category->emoji) : std::string()},
        {"label", item.label},
        {"line", item.cadenceLabel + " · next " + dates::formatDate(item.nextExpected, dateFormat)},
        {"due", due.empty() ? json::Value() : json::Value(due)},
        {"overdue", overdue},
        {"amount", cents(item.typicalAmount)},
        {"change", change},
    };
}

json::Value rowsJson(const std::vector<RecurringItem>& items, std::string_view dateFormat) {
    return arrayOf(items, [&](const RecurringItem& i) { return rowJson(i, dateFormat); });
}

// Keeps input order. Confirmation here is judged by analysis::isConfirmed, whereas the coming-up
// card tests needsConfirmation instead.
std::vector<RecurringItem> confirmedOfKind(std::span<const RecurringItem> items, std::string_view kind) {
    std::vector<RecurringItem> found;
    for (const RecurringItem& item : items)
        if (analysis::isConfirmed(item) && item.kind == kind) found.push_back(item);
    return found;
}

// The big figure of a kind's card: its monthly cost and, with income in the window, its share.
std::string monthlyFigure(const std::vector<RecurringItem>& items, std::string_view kind, double income) {
    // monthlyCost takes a list of kinds, so the one kind is wrapped in a one-element array.
    std::array<std::string_view, 1> kinds{kind};
    double monthly = analysis::monthlyCost(items, kinds);
    std::string text = cents(monthly) + " a month";
    // The share is monthly cost over income, times 100, to one decimal; 150 a month against 3000
    // of income gives 5. A zero or negative income leaves the share out, which also avoids
    // dividing by zero.
    if (income > 0) text += " · " + money::toFixed(monthly / income * 100, 1) + "% of income";
    return text;
}

// Never null. With nothing confirmed it still carries the figure and an empty row list, the side
// is null, and the given empty text is shown.
json::Value kindCard(std::span<const RecurringItem> items, std::string_view kind, const RecurringCardsInput& in,
                     std::string_view empty) {
    std::vector<RecurringItem> found = confirmedOfKind(items, kind);
    return json::Object{
        {"side", found.empty() ? json::Value() : json::Value(std::to_string(found.size()) + " confirmed")},
        {"figure", monthlyFigure(found, kind, in.windowIncome)},
        {"rows", rowsJson(found, in.dateFormat)},
        {"empty", found.empty() ? json::Value(empty) : json::Value()},
    };
}

// Unlike the kind cards, this card is null when nothing of the kind is confirmed, and it carries a
// fixed note instead of an empty text.
json::Value regularCard(std::span<const RecurringItem> items, const RecurringCardsInput& in) {
    std::vector<RecurringItem> found = confirmedOfKind(items, "spending");
    if (found.empty()) return {};
    return json::Object{
        {"side", plural(found.size(), " pattern", " patterns")},
        {"figure", monthlyFigure(found, "spending", in.windowIncome)},
        {"rows", rowsJson(found, in.dateFormat)},
        {"note", "Not owed to anyone, so nothing here is ever overdue."},
    };
}

// Only items not awaiting confirmation are passed to analysis::upcomingCharges. The horizon of 14
// matches the "next 14 days" side label.
json::Value comingUpCard(std::span<const RecurringItem> items, std::string_view dateFormat) {
    std::vector<RecurringItem> confirmed;
    for (const RecurringItem& item : items)
        if (!item.needsConfirmation) confirmed.push_back(item);
    std::vector<RecurringItem> due = analysis::upcomingCharges(confirmed, 14);
    if (due.empty()) return {};
    return json::Object{{"side", "next 14 days"}, {"rows", rowsJson(due, dateFormat)}};
}

// The figure is the yearly total in whole dollars. Each row shows the old and new amounts with
// cents, and its own yearly increase in whole dollars.
json::Value risesCard(std::span<const RecurringItem> items) {
    analysis::PriceRises rises = analysis::priceRises(items);
    if (rises.rises.empty()) return {};
    return json::Object{
        {"side", plural(rises.rises.size(), " charge", " charges")},
        {"figure", "+$" + money::formatWholeMoney(rises.perYear)},
        {"rows", arrayOf(rises.rises, [](const analysis::PriceRise& r) {
             return json::Value(json::Object{{"key", r.key}, {"label", r.label},
                                             {"change", cents(r.from) + " → " + cents(r.to)},
                                             {"perYear", "+$" + money::formatWholeMoney(r.perYear) + "/yr"}});
         })},
    };
}

}  // namespace

json::Value recurringCardsJson(const RecurringCardsInput& in) {
    return json::Object{
        {"sort", sortCard(in.items, in.dateFormat)},
        {"question", questionCard(in.items, in.dateFormat)},
        {"comingUp", comingUpCard(in.items, in.dateFormat)},
        {"subscriptions", kindCard(in.items, "subscription", in, "None confirmed yet. Anything Oxbel spots shows up above to be sorted.")},
        {"bills", kindCard(in.items, "bill", in, "None confirmed yet.")},
        {"regular", regularCard(in.items, in)},
        {"rises", risesCard(in.items)},
    };
}

}  // namespace oxbel::views
