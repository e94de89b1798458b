/*
 * Builds the transfer review's JSON: the pairing candidates the options allow, each with its out
 * and in ids, its two display lines and the gap between them, and a note when nothing is offered.
 * When the first search finds nothing and typed rows were left out, a second search with typed
 * rows included runs only to count what would have shown.
 */
#include "core/views/transfer_review.hpp"

#include "core/ledger/document.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

json::Value transferReviewJson(const ledger::LedgerData& ledger, const pairing::ReviewOptions& options,
                               std::string_view dateFormat) {
    const auto& transactions = ledger::items(ledger.transactions);
    const auto& accounts = ledger::items(ledger.accounts);
    const auto candidates = pairing::reviewCandidates(transactions, options);
    json::Value hidden;
    // The wider search runs only when the first found nothing and `includeTyped` was off. Its
    // count feeds `hiddenPairsNote`, and `hidden` stays null when that search also finds none.
    if (candidates.empty() && !options.includeTyped) {
        pairing::ReviewOptions wider = options;
        wider.includeTyped = true;
        const std::size_t n = pairing::reviewCandidates(transactions, wider).size();
        if (n > 0) hidden = pairing::hiddenPairsNote(n);
    }
    return json::Object{
        {"candidates", arrayOf(candidates, [&](const pairing::Candidate& c) {
             // Each candidate's two lines and its gap come from `reviewLine`, using the ledger's
             // accounts and the page's date format.
             const pairing::ReviewLine line = pairing::reviewLine(c, accounts, dateFormat);
             return json::Value(json::Object{{"out", c.out->id}, {"in", c.in->id}, {"outLine", line.out},
                                             {"inLine", line.in}, {"gap", line.gap}});
         })},
        {"hiddenNote", std::move(hidden)},
    };
}

}  // namespace oxbel::views
