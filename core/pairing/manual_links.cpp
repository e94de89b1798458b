/*
 * Turns the pairability test and the paired state into user-facing refusals for hand-made links
 * and unlinks.
 */
#include "core/pairing/manual_links.hpp"

#include "core/ledger/classify.hpp"
#include "core/pairing/transfer_pairing.hpp"

namespace oxbel::pairing {

std::optional<std::string> manualLinkProblem(const ledger::Transaction& a, const ledger::Transaction& b) {
    if (isPairable(a, b)) return std::nullopt;
    // The refusal is the same for every failed condition, whether the ids match or a row is
    // already paired.
    return "These two cannot be one transfer: they need the same amount, in different accounts, one in and one out.";
}

std::optional<std::string> unlinkProblem(const ledger::Transaction& tx) {
    if (ledger::isPaired(tx)) return std::nullopt;
    return "This transaction is not linked as a transfer.";
}

}  // namespace oxbel::pairing
