/*
 * Finds recurring movements. It groups the counted, dated, directional transactions by merchant
 * key plus a received or sent suffix. Each group big enough goes to detectSeries, and the stored
 * decision is then laid over the result. The Grouping caches work per description, so merchantKey
 * runs once for each distinct description text. Groups keep first-seen order, and the final stable
 * sort keeps that order among equal items.
 */
#include "core/analysis/recurring_detection.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/analysis/recurring_decisions.hpp"
#include "core/analysis/recurring_series.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/dates/day_numbers.hpp"
#include "core/ledger/classify.hpp"

namespace oxbel::analysis {

namespace {

struct Group {
    std::string key;
    // This can exceed the number of charges: rows whose date dayNumberOf rejects raise `size` but
    // add no charge.
    std::size_t size = 0;  // every transaction of the group, dated or not
    std::vector<SeriesCharge> charges;
};

// The suffix that keeps money between people apart: "|received", "|sent", or none (0, 1, 2).
std::size_t classOf(const ledger::Transaction& tx) {
    std::string_view classification = ledger::effectiveType(tx);
    return classification == ledger::kReceived ? 1 : classification == ledger::kSent ? 2 : 0;
}

// Groups keyed by the merchant key with its suffix. Descriptions repeat (the same shop, the same
// biller), so each description is reduced to its key and found among the groups once.
class Grouping {
public:
    void add(const ledger::Transaction& tx) {
        // The map's keys view `tx.description`, so the transactions must outlive the Grouping.
        // Within groupBySeries they do, since it holds the caller's vector by reference.
        auto [known, added] = byDescription_.try_emplace(tx.description);
        if (added) known->second.merchant = categorise::merchantKey(tx.description);
        Description& d = known->second;
        // An empty key is cached too, so later rows with the same description return here without
        // recomputing it.
        if (d.merchant.empty()) return;
        std::size_t cls = classOf(tx);
        // For example, key "gym" with class 2 gives group "gym|sent". A description remembers one
        // group index per class.
        if (!d.group[cls]) d.group[cls] = groupFor(cls == 0 ? d.merchant : d.merchant + (cls == 1 ? "|received" : "|sent"));
        Group& group = groups_[*d.group[cls]];
        ++group.size;
        // Rows with a rejected date still count toward minOccurrences, but give detectSeries no
        // charge.
        if (auto day = dates::dayNumberOf(tx.date)) group.charges.push_back(seriesCharge(tx, *day));
    }
    std::vector<Group>& groups() { return groups_; }

private:
    struct Description {
        std::string merchant;
        std::array<std::optional<std::size_t>, 3> group;
    };
    std::size_t groupFor(const std::string& key) {
        auto [it, added] = byKey_.try_emplace(key, groups_.size());
        // Groups are referred to by index, not by reference, because push_back can move the
        // vector's storage.
        if (added) groups_.push_back({key, 0, {}});
        return it->second;
    }
    std::unordered_map<std::string_view, Description> byDescription_;
    std::unordered_map<std::string, std::size_t> byKey_;
    std::vector<Group> groups_;
};

std::vector<Group> groupBySeries(const std::vector<ledger::TxPtr>& transactions) {
    Grouping grouping;
    for (const ledger::TxPtr& tx : transactions)
        if (!tx->date.empty() && ledger::counts(*tx) && ledger::direction(*tx) != ledger::Direction::None)
            grouping.add(*tx);
    // The Grouping is local, so moving its groups out is the last use of it.
    return std::move(grouping.groups());
}

void applyDecision(RecurringItem& item, const RecurringDecision& decision) {
    if (!decision.kind.empty()) item.kind = decision.kind;
    item.needsConfirmation = decision.kind.empty();
    // Dates compare as text. An answer stamped on the same day as the last charge stays in force.
    // A charge after that day voids it, and `lapse`, `lapseAt` and `retired` stay at their
    // defaults.
    bool inForce = !decision.lapse.empty() && !(decision.lapseAt < item.lastSeen);
    if (inForce) {
        item.lapse = decision.lapse;
        item.lapseAt = decision.lapseAt;
    }
    item.retired = inForce && decision.lapse == "cancelled";
}

}  // namespace

std::vector<RecurringItem> detectRecurring(const std::vector<ledger::TxPtr>& transactions,
                                           const DetectOptions& options) {
    std::optional<std::int64_t> today;
    // A `today` that does not parse leaves nullopt, the same as none given.
    if (options.today) today = dates::dayNumberOf(*options.today);
    std::vector<RecurringItem> items;
    for (Group& group : groupBySeries(transactions)) {
        if (static_cast<int>(group.size) < options.minOccurrences) continue;
        RecurringDecision decision = decisionFor(options.decisions, group.key);
        // "none" is checked before detectSeries, so such groups cost no series work.
        if (decision.kind == "none") continue;
        auto item = detectSeries(std::move(group.key), std::move(group.charges), group.size, today);
        if (!item) continue;
        applyDecision(*item, decision);
        if (item->retired && !options.includeRetired) continue;
        items.push_back(std::move(*item));
    }
    std::stable_sort(items.begin(), items.end(), [](const RecurringItem& a, const RecurringItem& b) {
        // Items needing confirmation sort first.
        if (a.needsConfirmation != b.needsConfirmation) return a.needsConfirmation;
        if (a.confidence != b.confidence) return a.confidence > b.confidence;
        return a.typicalAmount > b.typicalAmount;
    });
    return items;
}

}  // namespace oxbel::analysis
