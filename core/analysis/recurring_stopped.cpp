/*
 * Chooses the lapsed items to ask the user about and builds the question card for each.
 * stoppedItems keeps confirmed, owed items that have no lapse answer yet and that recurringState
 * calls "lapsed", largest typical amount first. stoppedQuestion words the card differently for
 * bills.
 */
#include "core/analysis/recurring_stopped.hpp"

#include <algorithm>

#include "core/analysis/recurring_state.hpp"
#include "core/analysis/recurring_upcoming.hpp"
#include "core/dates/date_format.hpp"
#include "core/money/format.hpp"
#include "core/text/text.hpp"

namespace oxbel::analysis {

std::vector<RecurringItem> stoppedItems(std::span<const RecurringItem> items) {
    std::vector<RecurringItem> stopped;
    for (const RecurringItem& item : items)
        if (!item.needsConfirmation && !isUnowedKind(item.kind) && !item.lapse &&
            recurringState(item) == "lapsed")
            stopped.push_back(item);
    // The sort is stable, so items with the same typical amount keep their input order.
    std::stable_sort(stopped.begin(), stopped.end(), [](const RecurringItem& a, const RecurringItem& b) {
        return a.typicalAmount > b.typicalAmount;
    });
    return stopped;
}

StoppedQuestion stoppedQuestion(const RecurringItem& item, std::string_view dateFormat) {
    bool bill = item.kind == "bill";
    // For example, a cadence label of "Monthly" reads as "comes monthly". An empty label reads as
    // "comes regularly".
    std::string rhythm = item.cadenceLabel.empty() ? "regularly" : text::lower(item.cadenceLabel);
    StoppedQuestion q;
    q.key = item.key;
    q.title = item.label + " has stopped";
    q.body = "The last one was " + dates::formatDate(item.lastSeen, dateFormat) +
             ", and it usually comes " + rhythm + ".";
    // Only a bill gets the owing sentence and the bill-specific wording in the first two answers.
    if (bill) q.body += " If you still have it, it may be owing.";
    q.answers = {
        {"cancelled", bill ? "I do not have this any more" : "I cancelled it",
         "Stops counting the $" + money::formatMoney(item.typicalAmount) + " against you."},
        {"active", bill ? "I still pay this" : "I still have it",
         "Keeps watching, and stops asking until something changes."},
        {"paused", "It is paused", "Keeps it, and stops asking."},
    };
    return q;
}

}  // namespace oxbel::analysis
