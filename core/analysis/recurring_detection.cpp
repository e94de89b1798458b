#include "core/analysis/recurring_detection.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "core/analysis/day_numbers.hpp"
#include "core/analysis/recurring_decisions.hpp"
#include "core/analysis/recurring_series.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/ledger/classify.hpp"

namespace oxbel::analysis {

namespace {

struct Group {
    std::string key;
    std::size_t size = 0;  // every transaction of the group, dated or not
    std::vector<SeriesCharge> charges;
};

// The series key: the merchant key, with "|received" or "|sent" for money between people.
std::string seriesKey(const ledger::Transaction& tx, std::unordered_map<std::string_view, std::string>& keys) {
    // Descriptions repeat (the same shop, the same biller), so each is reduced once.
    auto [known, added] = keys.try_emplace(tx.description);
    if (added) known->second = categorise::merchantKey(tx.description);
    std::string key = known->second;
    if (key.empty()) return key;
    std::string_view classification = ledger::effectiveType(tx);
    if (classification == "received" || classification == "sent") key.append("|").append(classification);
    return key;
}

std::vector<Group> groupBySeries(const std::vector<ledger::TxPtr>& transactions) {
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> index;
    std::unordered_map<std::string_view, std::string> keys;
    for (const ledger::TxPtr& tx : transactions) {
        if (tx->date.empty() || !ledger::counts(*tx) || ledger::direction(*tx) == ledger::Direction::None)
            continue;
        std::string key = seriesKey(*tx, keys);
        if (key.empty()) continue;
        auto [it, added] = index.try_emplace(key, groups.size());
        if (added) groups.push_back({key, 0, {}});
        Group& group = groups[it->second];
        ++group.size;
        if (auto day = dayNumberOf(tx->date)) group.charges.push_back(seriesCharge(*tx, *day));
    }
    return groups;
}

void applyDecision(RecurringItem& item, const RecurringDecision& decision) {
    if (!decision.kind.empty()) item.kind = decision.kind;
    item.needsConfirmation = decision.kind.empty();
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
    if (options.today) today = dayNumberOf(*options.today);
    std::vector<RecurringItem> items;
    for (Group& group : groupBySeries(transactions)) {
        if (static_cast<int>(group.size) < options.minOccurrences) continue;
        RecurringDecision decision = decisionFor(options.decisions, group.key);
        if (decision.kind == "none") continue;
        auto item = detectSeries(std::move(group.key), std::move(group.charges), group.size, today);
        if (!item) continue;
        applyDecision(*item, decision);
        if (item->retired && !options.includeRetired) continue;
        items.push_back(std::move(*item));
    }
    std::stable_sort(items.begin(), items.end(), [](const RecurringItem& a, const RecurringItem& b) {
        if (a.needsConfirmation != b.needsConfirmation) return a.needsConfirmation;
        if (a.confidence != b.confidence) return a.confidence > b.confidence;
        return a.typicalAmount > b.typicalAmount;
    });
    return items;
}

}  // namespace oxbel::analysis
