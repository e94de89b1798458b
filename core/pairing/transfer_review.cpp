/*
 * Builds the transfer review on top of the pairing module's candidate search and pair marking.
 * reviewCandidates narrows transferCandidates by day window, row origin and the set of new rows.
 * reviewLine and the note and toast helpers turn candidates and counts into display text.
 * linkChosen and linkAllTransfers pass candidates through markPairs and replace the ledger's
 * transactions collection in one step. The pair count comes from comparing each row before and
 * after marking, so it reflects rows that actually changed, not how many candidates were passed
 * in.
 */
#include "core/pairing/transfer_review.hpp"

#include <algorithm>
#include <array>

#include "core/dates/date_format.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/types.hpp"
#include "core/money/format.hpp"

namespace oxbel::pairing {

namespace {

// The windows isReviewWindow accepts, matching the text of kNotAReviewWindow.
constexpr std::array<int, 4> kWindows{3, 7, 14, 30};

// formatCount takes a double, so the count is widened before formatting.
std::string countText(std::size_t n) { return money::formatCount(static_cast<double>(n)); }

// Only exactly 1 is singular, so 0 reads "0 transfers".
std::string transfers(std::size_t n) { return countText(n) + (n == 1 ? " transfer" : " transfers"); }

bool involvesNew(const Candidate& c, const std::unordered_set<std::string>& ids) {
    // An empty set means no filter and every candidate passes; otherwise one leg's id in the set
    // is enough.
    return ids.empty() || ids.count(std::string(c.out->id)) > 0 || ids.count(std::string(c.in->id)) > 0;
}

std::string legLine(std::string_view label, const ledger::Transaction& tx, std::string_view sign,
                    const std::vector<ledger::AccountPtr>& accounts, std::string_view dateFormat) {
    // The label comes from the type table entry for the effective type, falling back to the raw
    // type text when the table has no entry.
    const ledger::TxType* type = ledger::findTxType(ledger::effectiveType(tx));
    std::string line = std::string(label) + std::string(type ? type->label : tx.type);
    line += " · " + dates::formatDate(tx.date, dateFormat);
    // Empty account and description pieces are skipped, so no empty " · " segment appears.
    if (!tx.account.empty()) line += " · " + ledger::displayName(accounts, tx.account);
    if (!tx.description.empty()) line += " · " + std::string(tx.description);
    // The sign is the caller's text ("−" or "+"), placed before "$" and the formatted amount.
    return line + " · " + std::string(sign) + "$" + money::formatMoney(tx.amount);
}

// The candidates marked as pairs in one change, counting the pairs whose legs changed.
LinkedTransfers linked(const ledger::LedgerPtr& ledger, const std::vector<Candidate>& candidates) {
    const auto& before = ledger::items(ledger->transactions);
    const auto marked = markPairs(ledger->transactions, candidates);
    std::size_t legs = 0;
    // Rows are compared at the same index, so this relies on markPairs returning the rows in the
    // same number and order. Each linked pair changes two rows: linking 2 pairs changes 4 rows,
    // legs is 4 and pairs is 2. Candidates whose legs could not be marked change nothing and are
    // not counted.
    for (std::size_t i = 0; i < before.size(); ++i) legs += ledger::items(marked)[i] != before[i];
    return {ledger::withCollection(ledger, &ledger::LedgerData::transactions, marked), legs / 2};
}

}  // namespace

bool isReviewWindow(int days) { return std::find(kWindows.begin(), kWindows.end(), days) != kWindows.end(); }

std::vector<Candidate> reviewCandidates(const std::vector<ledger::TxPtr>& transactions,
                                        const ReviewOptions& options) {
    // Rows of every origin are searched only when includeTyped is set.
    std::vector<Candidate> found =
        transferCandidates(transactions, {.dayWindow = options.dayWindow, .providerOnly = !options.includeTyped});
    // With an empty newIds, involvesNew keeps every candidate.
    std::erase_if(found, [&](const Candidate& c) { return !involvesNew(c, options.newIds); });
    return found;
}

ReviewLine reviewLine(const Candidate& candidate, const std::vector<ledger::AccountPtr>& accounts,
                      std::string_view dateFormat) {
    // A gap of 0 reads "same day", and a gap of 2 reads "2d apart".
    return {legLine("Out: ", *candidate.out, "−", accounts, dateFormat),
            legLine("In: ", *candidate.in, "+", accounts, dateFormat),
            candidate.gap == 0 ? "same day" : std::to_string(candidate.gap) + "d apart"};
}

std::string hiddenPairsNote(std::size_t hidden) {
    return countText(hidden) + (hidden == 1 ? " possible transfer involves" : " possible transfers involve") +
           " transactions you typed or imported before 0.7.2. Oxbel cannot tell those came from your bank.";
}

std::string linkToast(std::size_t linked) {
    return "Linked " + transfers(linked) + " · excluded from income and spending";
}

Result<LinkedTransfers> linkChosen(const ledger::LedgerPtr& ledger, const std::vector<Candidate>& chosen) {
    LinkedTransfers result = linked(ledger, chosen);
    // Nothing changed, for example because every chosen leg was already linked or altered since
    // the review opened. An empty choice fails the same way.
    if (result.pairs == 0) return Result<LinkedTransfers>::failure("Those transactions can no longer be linked.");
    return result;
}

LinkedTransfers linkAllTransfers(const ledger::LedgerPtr& ledger, int dayWindow) {
    // No newIds filter applies here, so every candidate the search finds within the window is
    // linked.
    return linked(ledger, transferCandidates(ledger::items(ledger->transactions), {.dayWindow = dayWindow}));
}

}  // namespace oxbel::pairing
