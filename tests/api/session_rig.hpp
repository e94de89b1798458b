#pragma once
// A ledger session over the owner tests' fakes: a command file's commands are added over it as
// makeCommandTable adds them over the host's session, with every fake open to the test.

#include <memory>
#include <mutex>

#include "api/command_table.hpp"
#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "tests/core/owner/fakes.hpp"

namespace oxbel::testing {

struct SessionRig : OwnerRig {
    std::mutex lock;
    std::shared_ptr<api::LedgerSession> session =
        std::make_shared<api::LedgerSession>(owner, clock, preferences, random, lock);
    api::CommandTable table;
};

}  // namespace oxbel::testing
