// The year in review's commands: the Insights card that opens it and the slides of a chosen year.

#include <array>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "core/views/year_review.hpp"

namespace oxbel::api {

namespace {

Reply card(LedgerSession& session, const json::Value&) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::yearReviewCardJson(**state, session.clock.today());
}

// {kind?, option?}: the kind of year and the option's id; either may be left out.
Reply slides(LedgerSession& session, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::yearReviewJson(**state, views::yearChoiceOf(args), session.clock.today());
}

constexpr std::array<std::pair<std::string_view, LedgerCommand>, 2> kCommands{{
    {"year_review_card", card},
    {"year_review", slides},
}};

}  // namespace

void addYearReviewCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
