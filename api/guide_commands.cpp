// The first-run set-up and the guided tour: the set-up's dialog and its finish or skip, the tour's
// steps, adding and removing its example rows, and where its card goes. The device remembers
// that each was done ("oxbel_onboarded", "oxbel_tour_done").

#include <array>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "core/guide/setup.hpp"
#include "core/guide/tour.hpp"
#include "core/ledger/example_rows.hpp"
#include "core/records/versions.hpp"
#include "core/views/setup.hpp"
#include "core/views/tour.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::api {

namespace {

// Builds one SetupCard per entry of the "cards" list. It takes six text fields in this order:
// name, bubble, color, kind, balance, balanceDate.
std::vector<guide::SetupCard> cardsArg(const json::Value& args) {
    std::vector<guide::SetupCard> cards;
    for (const json::Value& c : args["cards"].asArray()) {
        auto text = [&](std::string_view key) { return std::string(c[key].asString()); };
        cards.push_back({text("name"), text("bubble"), text("color"), text("kind"), text("balance"), text("balanceDate")});
    }
    return cards;
}

// Answers the set-up dialog from three inputs: the loaded ledger, the stored onboarded flag and
// today's date. If the ledger cannot be loaded, its error is the reply.
Reply setupView(LedgerSession& session, const json::Value&) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    return views::setupJson(**state, session.preferences.get(guide::kOnboardedKey), session.clock.today());
}

Reply setupCard(LedgerSession& session, const json::Value& args) {
    // The position must be a whole number from 0 to 1000. Anything else fails here, so the cast
    // below never sees a negative value.
    auto position = wholeNumberArg(args, "position", 0, 1000);
    if (!position) return Reply::failure(position.error());
    return views::setupCardJson(static_cast<std::size_t>(*position), session.clock.today());
}

Reply setupCheck(LedgerSession& session, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    // Checks the cards as sent against the ledger and today's date. The ledger is not changed.
    return views::setupCheckJson(**state, cardsArg(args), session.clock.today());
}

Reply markOnboarded(LedgerSession& session) {
    // Stores "1" under the onboarded key. If the store fails, the reply fails; otherwise it
    // answers an empty toast.
    if (!session.preferences.set(guide::kOnboardedKey, "1"))
        return Reply::failure("Could not remember that the set-up is done.");
    return views::toastJson("");
}

Reply setupFinish(LedgerSession& session, const json::Value& args) {
    auto state = loadedLedger(session.owner);
    if (!state) return Reply::failure(state.error());
    // The profiles start empty and are filled from "profiles". Entries that are not strings are
    // skipped without an error.
    guide::SetupAnswers answers{{}, cardsArg(args)};
    for (const json::Value& p : args["profiles"].asArray())
        if (p.isString()) answers.profiles.emplace_back(p.asString());
    // finishSetup is handed today's date, a generator it may call for each fresh id, and one ISO
    // timestamp taken before the call.
    auto next = guide::finishSetup(*state, answers, session.clock.today(), [&] { return session.newId(); },
                                   records::isoTime(session.clock.nowMs()));
    if (!next) return Reply::failure(next.error());
    // The already-built ledger replaces the current one. If the save fails, the reply fails before
    // markOnboarded runs, so the set-up is not recorded as done.
    if (!session.apply([&](const ledger::LedgerPtr&) { return *next; }))
        return Reply::failure(std::string(owner::kSaveFailed));
    return markOnboarded(session);
}

// Skipping leaves the ledger untouched and only stores the onboarded flag.
Reply setupSkip(LedgerSession& session, const json::Value&) { return markOnboarded(session); }

Reply tourView(LedgerSession&, const json::Value& args) {
    // A missing section is read as empty text.
    return views::tourJson(optionalTextArg(args, "section").value_or(""));
}

Reply tourStart(LedgerSession& session, const json::Value&) {
    const std::string today = session.clock.today();
    // The example rows are added for today's date. What apply returns is not checked, so the empty
    // toast is answered either way.
    session.apply([&](const ledger::LedgerPtr& l) { return ledger::withExampleRows(l, today); });
    return views::toastJson("");
}

Reply tourEnd(LedgerSession& session, const json::Value&) {
    session.apply([](const ledger::LedgerPtr& l) { return ledger::withoutExampleRows(l); });
    (void)session.preferences.set(guide::kTourDoneKey, "1");
    return views::toastJson("");
}

// Reads left, top, width and height, in that order, as numbers from the named object. The first
// one missing fails with the box's name prefixed, for example "card: " followed by numberArg's
// message.
Result<guide::Box> boxArg(const json::Value& args, std::string_view name) {
    const json::Value& box = args[name];
    guide::Box read;
    std::pair<std::string_view, double*> members[] = {
        {"left", &read.left}, {"top", &read.top}, {"width", &read.width}, {"height", &read.height}};
    for (auto& [key, field] : members) {
        auto value = numberArg(box, key);
        if (!value) return Result<guide::Box>::failure(std::string(name) + ": " + value.error());
        *field = *value;
    }
    return read;
}

Reply tourPlace(LedgerSession&, const json::Value& args) {
    std::optional<guide::Box> hole;
    // The hole is optional: null leaves it empty. The card and window boxes are both required.
    if (!args["hole"].isNull()) {
        auto read = boxArg(args, "hole");
        if (!read) return Reply::failure(read.error());
        hole = *read;
    }
    auto card = boxArg(args, "card");
    if (!card) return Reply::failure(card.error());
    auto window = boxArg(args, "window");
    if (!window) return Reply::failure(window.error());
    return views::tourPlacementJson(hole, *card, *window);
}

// Maps each command name to its handler. The array size of 9 must equal the number of entries.
constexpr std::array<std::pair<std::string_view, LedgerCommand>, 9> kCommands{{
    {"setup_view", setupView},
    {"setup_card", setupCard},
    {"setup_check", setupCheck},
    {"setup_finish", setupFinish},
    {"setup_skip", setupSkip},
    {"tour_view", tourView},
    {"tour_start", tourStart},
    {"tour_end", tourEnd},
    {"tour_place", tourPlace},
}};

}  // namespace

// Registers the nine guide commands so that each of them runs against the shared session.
void addGuideCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
