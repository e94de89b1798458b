#pragma once
// The ledger session: a front end's one ledger owner and the services its commands use. The
// window, browser mode and the headless commands all read and change the ledger through it.
//
// Invariants:
// - One session per front end (one per command table, one per headless run); the owner loads at
//   the session's first use and never again.
// - Every command runs under `lock`, the lock the host commands share (see withSession), so a save
//   never overlaps another command's use of the store.
// - A change is one `setState`; an undoable one first remembers the transactions (and the settings
//   members it names) as they were, so one undo takes the whole change back.
// - With no page listening, the owner's notices go to the context's error stream.
// - A command whose change could not be saved never announces success: the change stays in the
//   owner (on screen, owed to the next save) and the command's announcement is the save failure.

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "api/commands.hpp"
#include "core/owner/ledger_owner.hpp"
#include "core/ports/clock.hpp"
#include "core/ports/device_preferences.hpp"
#include "core/ports/random_source.hpp"

namespace oxbel::api {

class LedgerSession {
public:
    LedgerSession(owner::LedgerOwner& owner, ports::Clock& clock, ports::DevicePreferences& preferences,
                  ports::RandomSource& random, std::mutex& lock)
        : owner(owner), clock(clock), preferences(preferences), random(random), lock(lock) {}

    owner::LedgerOwner& owner;
    ports::Clock& clock;
    ports::DevicePreferences& preferences;  // the device's choices: date format, orders, windows
    ports::RandomSource& random;
    std::mutex& lock;

    // Loads the owner at the first call and gives the load's scratch memory back to the system.
    void ensureLoaded();
    // A new record id from the clock and the random source.
    std::string newId();
    // Records made together (an import's rows) are made at one moment: one reading of the clock
    // gives their ids, which then share a creation time so lists keep them in the order they were
    // made, and `at`, the ISO time they are stamped with.
    struct Moment {
        std::function<std::string()> nextId;
        std::string at;
    };
    Moment oneMoment();

    // Applies `update` as one change; false when it changed the ledger and the save failed (the
    // owner has told the user). After a failed save the owner holds changes the store does not.
    bool apply(const owner::LedgerOwner::Update& update);
    // As apply, after remembering the transactions and the settings members named in
    // `settingsKept` for undo, as the step named `step`.
    bool applyUndoable(std::string step, const owner::LedgerOwner::Update& update,
                       std::initializer_list<std::string_view> settingsKept = {});
    // As applyUndoable, remembering the accounts too (a change to the account records).
    bool applyUndoableWithAccounts(std::string step, const owner::LedgerOwner::Update& update,
                                   std::initializer_list<std::string_view> settingsKept = {});

    // As applyUndoable, remembering the loans too (a change to the loan records).
    bool applyUndoableWithLoans(std::string step, const owner::LedgerOwner::Update& update);

private:
    enum class Kept { Transactions, Accounts, Loans };
    bool remember(std::string step, const owner::LedgerOwner::Update& update,
                  std::initializer_list<std::string_view> settingsKept, Kept records);
    bool loaded_ = false;
};

// The session over the host's services of `context` (the store and preferences the host commands
// share), with notices to the page, or to the context's error stream when none listens.
std::shared_ptr<LedgerSession> hostSession(const Context& context);

using SessionBody = std::function<Reply(LedgerSession& session, const json::Value& args)>;

// A handler that runs `body` under the session's lock with the owner loaded. When a change it
// made could not be saved, its announcement (a text reply, or the reply's "toast") is the owner's
// save-failed text instead.
Handler withSession(std::shared_ptr<LedgerSession> session, SessionBody body);

// A command file's table rows: each command takes the session, the file's own state between
// commands (a dialog's file, a deck's opening) and the arguments.
template <typename State>
using SessionCommand = Reply (*)(LedgerSession& session, State& state, const json::Value& args);

template <typename State, std::size_t N>
void addSessionCommands(CommandTable& table, const std::shared_ptr<LedgerSession>& session,
                        const std::array<std::pair<std::string_view, SessionCommand<State>>, N>& commands) {
    auto state = std::make_shared<State>();
    for (const auto& entry : commands) {
        const SessionCommand<State> run = entry.second;
        table.add(std::string(entry.first), withSession(session, [state, run](LedgerSession& s, const json::Value& args) {
                      return run(s, *state, args);
                  }));
    }
}

// The same for commands that keep nothing between calls.
using LedgerCommand = Reply (*)(LedgerSession& session, const json::Value& args);

template <std::size_t N>
void addSessionCommands(CommandTable& table, const std::shared_ptr<LedgerSession>& session,
                        const std::array<std::pair<std::string_view, LedgerCommand>, N>& commands) {
    for (const auto& entry : commands) {
        const LedgerCommand run = entry.second;
        table.add(std::string(entry.first), withSession(session, run));
    }
}

}  // namespace oxbel::api
