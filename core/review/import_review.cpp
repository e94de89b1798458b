/*
 * Applies the user's decisions about bank rows that match rows typed by hand, and words the
 * result. For each twin pair, a Merge decision adds mergeTwin's row and deletes the typed row; any
 * other or missing decision adds the bank row as it came. The added rows, followed by the fresh
 * rows with no twin, get an id, a profile and `updatedAt`, pass the learned-category step and are
 * appended to a copy of the ledger; the typed rows are then deleted one at a time through
 * deleteTransaction. reviewToast and unsureNotice turn the outcome's counts into text.
 */
#include "core/review/import_review.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "core/categorise/decisions.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/ids.hpp"
#include "core/money/format.hpp"
#include "core/pairing/transfer_review.hpp"
#include "core/transactions/deletion.hpp"

namespace oxbel::review {
namespace {

constexpr std::string_view kUnassigned = "Unassigned";
// Members copied from a typed row onto the merged row, each only when holdsValue accepts its
// value.
constexpr std::array<std::string_view, 5> kKeptMembers{"category", "profile", "notes", "deductible", "receipt"};

// What the user wrote counts when it is there and not blank; "Unassigned" is no profile.
bool holdsValue(const json::Value& value, std::string_view member) {
    // Non-string values such as false for deductible count as written; only null does not.
    if (value.isNull()) return false;
    if (!value.isString()) return true;
    return !value.asString().empty() && !(member == "profile" && value.asString() == kUnassigned);
}

std::string counted(std::size_t n, std::string_view word) {
    return money::formatCount(static_cast<double>(n)) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// A bank row as it goes into the ledger: with an id, a profile and the time it was added.
ledger::TxPtr readyToAdd(ledger::TxPtr tx, std::string_view now, ports::RandomSource& random) {
    // A new id is made only for a row without one; a missing profile becomes "Unassigned", and
    // every row is stamped with `now`.
    if (tx->id.empty()) tx = ledger::with(tx, "id", ledger::newUuid(random));
    if (tx->profile.empty()) tx = ledger::withProfile(tx, kUnassigned);
    return ledger::with(tx, "updatedAt", std::string(now));
}

// The pair's decision; none when the user did not get to it.
std::optional<Decision> decisionFor(const Decisions& decisions, const ledger::Transaction& manual) {
    const auto found = decisions.find(std::string(manual.id));
    if (found == decisions.end()) return std::nullopt;
    return found->second;
}

}  // namespace

// Starts from the bank row's data; the typed row's type and transfer pair carry over only when
// both rows move money the same way, so a typed row of the other direction leaves the bank row's
// type and pairing as they came.
ledger::TxPtr mergeTwin(const ledger::Transaction& incoming, const ledger::Transaction& manual) {
    ledger::TxPtr merged = ledger::makeTransaction(incoming.data);
    if (ledger::direction(incoming) == ledger::direction(manual)) {
        merged = ledger::withType(merged, ledger::effectiveType(manual));
        if (!manual.transferPairId.empty())
            merged = ledger::withPair(merged, manual.transferPairId, manual.transferPairMode);
    }
    for (const std::string_view member : kKeptMembers) {
        const json::Value& value = manual.data[member];
        if (holdsValue(value, member)) merged = ledger::with(merged, member, value);
    }
    // The category source becomes "auto" only if the typed row's was "auto"; any other source,
    // empty included, becomes "user".
    if (holdsValue(manual.data["category"], "category"))
        merged = ledger::with(merged, "categorySource", manual.categorySource == "auto" ? "auto" : "user");
    // A profile left blank or "Unassigned" is written out as "Unassigned".
    if (!holdsValue(merged->data["profile"], "profile")) merged = ledger::withProfile(merged, kUnassigned);
    // Received and sent rows are never deductible, and their category is set to empty text when
    // the typed row had none.
    if (ledger::isReceived(*merged) || ledger::isSent(*merged)) {
        merged = ledger::withDeductible(merged, false);
        if (manual.category.empty()) merged = ledger::with(merged, "category", "");
    }
    return ledger::with(merged, "mergedFrom", std::string(manual.id));
}

Decisions automaticDecisions(const Twins& twins) {
    Decisions decisions;
    for (const TwinPair& pair : twins.pairs)
        decisions[std::string(pair.manual->id)] = pair.confidence == Confidence::High ? Decision::Merge : Decision::Unsure;
    return decisions;
}

ReviewOutcome applyDecisions(const ledger::LedgerPtr& ledger, const Twins& twins, const Decisions& decisions,
                             std::string_view now, ports::RandomSource& random) {
    ReviewOutcome outcome;
    std::vector<ledger::TxPtr> added;
    std::vector<ledger::TxPtr> removed;
    for (const TwinPair& pair : twins.pairs) {
        // A pair with no entry in `decisions` keeps both rows like Unsure but is not counted in
        // `unsure`.
        const std::optional<Decision> decision = decisionFor(decisions, *pair.manual);
        if (decision == Decision::Merge) {
            added.push_back(mergeTwin(*pair.incoming, *pair.manual));
            removed.push_back(pair.manual);
            ++outcome.merged;
        } else {
            added.push_back(pair.incoming);
            if (decision == Decision::Unsure) ++outcome.unsure;
        }
    }
    // Fresh rows follow the pair rows, so newIds lists the pairs' rows first, in pair order.
    added.insert(added.end(), twins.fresh.begin(), twins.fresh.end());
    for (ledger::TxPtr& tx : added) tx = readyToAdd(std::move(tx), now, random);

    const json::Value& settings = ledger->settings;
    // Learned categories run after ids are set, and newIds is read from the rows this step
    // returns.
    added = categorise::applyLearnedCategories(std::move(added),
                                               categorise::MerchantDecisions(settings["merchantCategories"]),
                                               categorise::categoryNamesOf(settings));
    for (const ledger::TxPtr& tx : added) outcome.newIds.emplace_back(tx->id);

    std::vector<ledger::TxPtr> all = ledger::items(ledger->transactions);
    all.insert(all.end(), added.begin(), added.end());
    // Works on a copy of the ledger data; the input ledger is left as it was.
    auto next = std::make_shared<ledger::LedgerData>(*ledger);
    next->transactions = ledger::makeCollection(std::move(all));
    ledger::LedgerPtr result = next;
    // Each deletion takes the ledger the previous one returned, so later deletions see the earlier
    // ones.
    for (const ledger::TxPtr& tx : removed) result = transactions::deleteTransaction(result, tx->id, now);

    // Receipts of removed rows are reported even when mergeTwin moved them onto a merged row.
    for (const ledger::TxPtr& tx : removed)
        if (!tx->receipt.empty()) outcome.removedReceipts.emplace_back(tx->receipt);
    // Searches for transfer pairs among the rows within the twin window, limited to the new ids;
    // only whether any exist is kept.
    pairing::ReviewOptions options{kTwinWindowDays, true, {outcome.newIds.begin(), outcome.newIds.end()}};
    outcome.transfersFound = !pairing::reviewCandidates(ledger::items(result->transactions), options).empty();
    outcome.ledger = std::move(result);
    return outcome;
}

std::string reviewToast(const ReviewOutcome& outcome, bool automatic) {
    std::string toast = "Imported " + counted(outcome.newIds.size(), "transaction");
    if (outcome.merged > 0) {
        toast += " \u00b7 merged " + money::formatCount(static_cast<double>(outcome.merged)) +
                 " you\u2019d entered by hand";
        if (automatic) toast += " automatically";
    }
    if (outcome.unsure > 0)
        toast += " \u00b7 " + money::formatCount(static_cast<double>(outcome.unsure)) + " sent to your inbox";
    return toast;
}

json::Value unsureNotice(std::size_t unsure) {
    // Zero gives a null value, so no notice is shown.
    if (unsure == 0) return json::Value();
    return json::Object{
        {"summary", counted(unsure, "transaction") + " you weren\u2019t sure about"},
        {"detail", "Both copies were kept. Open Transactions to compare them side by side."},
        {"icon", "bag"},
    };
}

}  // namespace oxbel::review
