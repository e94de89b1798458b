#include "api/ledger_session.hpp"

#include <array>
#include <cstdint>
#include <iostream>
#include <memory>
#include <span>

#include "core/ledger/ids.hpp"
#include "core/records/versions.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

namespace {

// Toasts go to the page; with no page listening, they go to the error stream as console lines do.
class PageNotices : public ports::Notices {
public:
    PageNotices(std::function<void(std::string_view)> toast, std::ostream& errors)
        : toast_(std::move(toast)), errors_(errors) {}
    void toast(std::string_view text) override {
        if (toast_)
            toast_(text);
        else
            console(text);
    }
    void console(std::string_view line) override { errors_ << "oxbel: " << line << '\n'; }

private:
    std::function<void(std::string_view)> toast_;
    std::ostream& errors_;
};

// Whether a change made since the watch began is owed to the store: the ledger changed and no
// save has succeeded since. (A later successful save carries every earlier change.)
class SaveWatch {
public:
    explicit SaveWatch(const owner::LedgerOwner& owner)
        : owner_(owner), before_(owner.state()), saves_(owner.successfulSaves()) {}
    bool changeUnsaved() const { return owner_.state() != before_ && owner_.successfulSaves() == saves_; }

private:
    const owner::LedgerOwner& owner_;
    const ledger::LedgerPtr before_;
    const std::uint64_t saves_;
};

// The page announces a change from the reply (a text, or its member "toast"). After a failed
// save the announcement is the failure: the change stands on screen, but nothing says it was kept.
Reply announcingSaveFailure(Reply reply) {
    if (!reply) return reply;
    const json::Value failure(owner::kSaveFailed);
    if (reply->isString()) return Reply(failure);
    if (reply->find("toast")) return Reply(json::withMember(*reply, "toast", failure));
    return reply;
}

// The owner with the host's side of its ports, and the session over them.
struct HostLedger {
    explicit HostLedger(const Context& context)
        : services(servicesOf(context)),
          store(services->store),
          preferences(services->preferences),
          files(context.dataDir, services->store),
          notices(context.toast, context.errors ? *context.errors : std::cerr),
          owner({store, preferences, files, clock, random, notices}),
          session(owner, clock, preferences, random, services->lock) {}

    std::shared_ptr<HostServices> services;
    host::RecordStorePort store;
    host::PreferencesPort preferences;
    host::DeviceFilesPort files;
    host::SystemClock clock;
    host::SystemRandom random;
    PageNotices notices;
    owner::LedgerOwner owner;
    LedgerSession session;
};

// Random bytes drawn from `source` a block at a time: the ids of a large import would otherwise
// cost one call into the system each.
class BlockRandom : public ports::RandomSource {
public:
    explicit BlockRandom(ports::RandomSource& source) : source_(source) {}
    void fill(std::span<std::uint8_t> out) override {
        for (std::uint8_t& byte : out) {
            if (next_ == block_.size()) {
                source_.fill(block_);
                next_ = 0;
            }
            byte = block_[next_++];
        }
    }

private:
    ports::RandomSource& source_;
    std::array<std::uint8_t, 4096> block_{};
    std::size_t next_ = block_.size();
};

}  // namespace

void LedgerSession::ensureLoaded() {
    if (loaded_) return;
    owner.load();
    host::returnFreedMemory();
    loaded_ = true;
}

std::string LedgerSession::newId() { return ledger::newId(clock.nowMs(), random); }

LedgerSession::Moment LedgerSession::oneMoment() {
    const auto now = clock.nowMs();
    auto block = std::make_shared<BlockRandom>(random);
    return {[block, now] { return ledger::newId(now, *block); }, records::isoTime(now)};
}

bool LedgerSession::apply(const owner::LedgerOwner::Update& update) {
    const SaveWatch watch(owner);
    owner.setState(update);
    return !watch.changeUnsaved();
}

bool LedgerSession::applyUndoable(std::string step, const owner::LedgerOwner::Update& update,
                                  std::initializer_list<std::string_view> settingsKept) {
    return remember(std::move(step), update, settingsKept, Kept::Transactions);
}

bool LedgerSession::applyUndoableWithAccounts(std::string step, const owner::LedgerOwner::Update& update,
                                              std::initializer_list<std::string_view> settingsKept) {
    return remember(std::move(step), update, settingsKept, Kept::Accounts);
}

bool LedgerSession::applyUndoableWithLoans(std::string step, const owner::LedgerOwner::Update& update) {
    return remember(std::move(step), update, {}, Kept::Loans);
}

bool LedgerSession::remember(std::string step, const owner::LedgerOwner::Update& update,
                             std::initializer_list<std::string_view> settingsKept, Kept records) {
    const ledger::LedgerPtr& state = owner.state();
    std::optional<json::Value> settings;
    if (settingsKept.size() > 0) {
        json::Object kept;
        for (std::string_view key : settingsKept) kept.emplace_back(std::string(key), state->settings[key]);
        settings = json::Value(std::move(kept));
    }
    owner.pushUndo(std::move(step), state->transactions, std::move(settings),
                   records == Kept::Accounts ? std::optional(state->accounts) : std::nullopt,
                   records == Kept::Loans ? std::optional(state->loans) : std::nullopt);
    return apply(update);
}

std::shared_ptr<LedgerSession> hostSession(const Context& context) {
    auto host = std::make_shared<HostLedger>(context);
    return std::shared_ptr<LedgerSession>(host, &host->session);
}

Handler withSession(std::shared_ptr<LedgerSession> session, SessionBody body) {
    return [session = std::move(session), body = std::move(body)](const json::Value& args) {
        std::lock_guard<std::mutex> held(session->lock);
        session->ensureLoaded();
        const SaveWatch watch(session->owner);
        Reply reply = body(*session, args);
        return watch.changeUnsaved() ? announcingSaveFailure(std::move(reply)) : reply;
    };
}

}  // namespace oxbel::api
