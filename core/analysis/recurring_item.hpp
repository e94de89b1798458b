#pragma once
// A movement that comes back on a schedule, as detection finds it in the ledger.
//
// Invariants:
// - Items are derived afresh from the transactions whenever they are needed and never stored;
//   only the user's decisions about them are (recurringDecisions, keyed by `key`).
// - `key` separates money received from someone ("…|received") and money sent to them
//   ("…|sent") from spending at the same name, so a repayment never joins a bill.
// - Amounts are absolute dollars; `direction` says which way the money went.
// - A lapse answer is only in force while no charge has arrived after it; `lapse` and `lapseAt`
//   are empty otherwise, and `retired` is true exactly when the answer in force is "cancelled".

#include <optional>
#include <string>
#include <vector>

namespace oxbel::analysis {

struct PriceChange {
    double from = 0;
    double to = 0;
    double diff = 0;    // to − from, in whole cents
    std::string since;  // the date of the charge before the latest
};

struct RecurringItem {
    std::string key;
    std::string label;
    std::string direction;  // "in" or "out"
    std::string cadence;
    std::string cadenceLabel;
    int intervalDays = 0;
    int occurrences = 0;
    std::string firstSeen;
    std::string lastSeen;
    double typicalAmount = 0;
    double lastAmount = 0;
    bool fixed = false;
    double confidence = 0;
    std::string nextExpected;
    std::optional<int> daysUntilNext;
    std::optional<PriceChange> changed;
    std::string suggestedKind;
    std::vector<std::string> accounts;
    std::optional<std::string> category;
    std::vector<std::string> txIds;
    std::string kind;
    bool needsConfirmation = true;
    std::optional<std::string> lapse;
    std::optional<std::string> lapseAt;
    bool retired = false;
};

// The user sorted it and has not retired it: what the commitments, the reminders and the lists of
// confirmed payments read.
inline bool isConfirmed(const RecurringItem& item) { return !item.needsConfirmation && !item.retired; }

}  // namespace oxbel::analysis
