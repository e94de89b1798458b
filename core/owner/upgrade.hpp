#pragma once
// Upgrading a ledger written by an older version to data format 5.
//
// Invariants:
// - Steps run in order from the ledger's own version (absent counts as 0), each once; a ledger
//   already at 5 changes only if a later version wrote a higher number, which becomes 5.
// - Each step keeps every record it does not need to change as the same object, so the first
//   save after an upgrade sends only what the upgrade changed.
// - Nothing is guessed: a name that could be two accounts stays a name.

#include <string>
#include <vector>

#include "core/ledger/records.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::owner {

struct Upgraded {
    ledger::LedgerPtr document;
    // Connections of retired bank-feed services that step 3 removed; their saved credentials go
    // with them.
    std::vector<std::string> retiredConnections;
};

Upgraded upgradeLedger(const ledger::LedgerPtr& document, ports::RandomSource& random);

}  // namespace oxbel::owner
