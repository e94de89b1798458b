// The import review's commands: import_review_open {key}, import_review_apply {key, decisions} and
// import_review_auto {key}. The bank rows live in the "import-review" notice under `key` until
// they are applied, so a cancelled review or a restart loses none of them.

#include <array>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/inbox_store.hpp"
#include "api/ledger_session.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/receipts/orphans.hpp"
#include "core/records/versions.hpp"
#include "core/review/import_review.hpp"
#include "core/views/import_review.hpp"

namespace oxbel::api {
namespace {

// The failure text when no "import-review" notice matches the key; once an apply is stored and the
// notice is removed, a repeat open or apply with that key gets this message.
constexpr std::string_view kNothingWaiting = "Nothing from your bank is waiting for review under that notice.";

// The bank rows of the notice `key`.
Result<std::vector<ledger::TxPtr>> incomingRows(ports::DevicePreferences& preferences, std::string_view key) {
    // Reads the whole notice store on every call and stops at the first "import-review" notice
    // whose key matches; notices of other types that share the key are skipped.
    for (const inbox::Notice& notice : loadNotices(preferences)) {
        if (notice.type != "import-review" || inbox::keyOf(notice) != key) continue;
        std::vector<ledger::TxPtr> rows;
        // Entries of "incoming" that are not objects are dropped without error, so a notice whose
        // rows are all malformed gives an empty row list, not a failure.
        for (const json::Value& row : notice.data["incoming"].asArray())
            if (row.isObject()) rows.push_back(ledger::makeTransaction(row));
        return rows;
    }
    return Result<std::vector<ledger::TxPtr>>::failure(std::string(kNothingWaiting));
}

// Every entry must be "merge" or "unsure"; one other value fails the whole map, so a partly
// readable map never reaches the core. An empty object passes and gives no decisions.
Result<review::Decisions> decisionsOf(const json::Value& args) {
    const json::Value& given = args["decisions"];
    if (!given.isObject()) return Result<review::Decisions>::failure("missing argument: decisions");
    review::Decisions decisions;
    for (const auto& [id, decision] : given.asObject()) {
        if (decision.asString() == "merge") decisions[std::string(id.view())] = review::Decision::Merge;
        else if (decision.asString() == "unsure") decisions[std::string(id.view())] = review::Decision::Unsure;
        else return Result<review::Decisions>::failure("argument decisions must map ids to \"merge\" or \"unsure\"");
    }
    return decisions;
}

// Pairs the ledger snapshot with the twins found against it, so the decisions are applied to the
// same ledger state the matching used.
struct Opened {
    ledger::LedgerPtr ledger;
    review::Twins twins;
};

// Checks run in order (key, then notice rows, then loaded ledger) and the first failure's message
// is returned. Twins are found anew on every call, so open and apply each match against the ledger
// as it is at that moment.
Result<Opened> openReview(LedgerSession& s, const json::Value& args) {
    auto key = textArg(args, "key");
    if (!key) return Result<Opened>::failure(key.error());
    auto rows = incomingRows(s.preferences, *key);
    if (!rows) return Result<Opened>::failure(rows.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Result<Opened>::failure(state.error());
    return Opened{*state, review::findTwins(*rows, ledger::items((*state)->transactions))};
}

Reply open(LedgerSession& s, const json::Value& args) {
    auto opened = openReview(s, args);
    if (!opened) return Reply::failure(opened.error());
    return views::importReviewJson(args["key"].asString(), opened->twins, ledger::items(opened->ledger->accounts),
                                   userDateFormat(s.preferences));
}

// Applies the decisions as one undoable change; the notice goes only once the change is stored.
Reply applyAndAnswer(LedgerSession& s, const Opened& opened, const review::Decisions& decisions,
                     std::string_view key, bool automatic) {
    // One timestamp is taken for the whole apply and handed to the core.
    const std::string now = records::isoTime(s.clock.nowMs());
    const review::ReviewOutcome outcome = review::applyDecisions(opened.ledger, opened.twins, decisions, now, s.random);
    // The change ignores the ledger it is given and returns the outcome's ledger, which was built
    // from the opened snapshot; the undo step is sized by the count of new rows.
    const bool stored =
        s.applyUndoable(owner::importStep(outcome.newIds.size()), [&](const ledger::LedgerPtr&) { return outcome.ledger; });
    // A receipt moved onto a merged row is still referred to, so it stays off the orphan list.
    for (const std::string& reference : outcome.removedReceipts)
        receipts::markRemovedRowReceipt(s.preferences, *s.owner.state(), reference);
    // The notice goes only when the change was stored, so a failed store leaves the bank rows for
    // another try; a failure to save the notice list is ignored.
    if (stored) (void)saveNotices(s.preferences, inbox::removeByKey(loadNotices(s.preferences), key));
    // An unsure notice is posted as an unread "generic" notice whenever the core returns one,
    // whether or not the change was stored.
    if (const json::Value notice = review::unsureNotice(outcome.unsure); !notice.isNull())
        (void)postNotice(s.preferences, s.clock, s.random, "generic", notice, false);
    json::Array newIds;
    for (const std::string& id : outcome.newIds) newIds.emplace_back(id);
    return json::Value(json::Object{{"toast", review::reviewToast(outcome, automatic)},
                                    {"newIds", std::move(newIds)},
                                    {"transfersFound", outcome.transfersFound}});
}

Reply apply(LedgerSession& s, const json::Value& args) {
    // Decisions are checked before anything is read, so a malformed map fails without touching the
    // notices or the ledger.
    auto decisions = decisionsOf(args);
    if (!decisions) return Reply::failure(decisions.error());
    auto opened = openReview(s, args);
    if (!opened) return Reply::failure(opened.error());
    return applyAndAnswer(s, *opened, *decisions, args["key"].asString(), false);
}

Reply automatic(LedgerSession& s, const json::Value& args) {
    auto opened = openReview(s, args);
    if (!opened) return Reply::failure(opened.error());
    // Differs from apply only in that the core picks the decisions from the twins and the toast is
    // told the apply was automatic.
    return applyAndAnswer(s, *opened, review::automaticDecisions(opened->twins), args["key"].asString(), true);
}

constexpr std::array<std::pair<std::string_view, LedgerCommand>, 3> kCommands{{
    {"import_review_open", open},
    {"import_review_apply", apply},
    {"import_review_auto", automatic},
}};

}  // namespace

void addImportReviewCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
