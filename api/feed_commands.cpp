// Settings › Connections: bank connections, their credentials and their runs. A run reaches the
// bank on a worker thread of its own (one run at a time); the command answers at once with the
// section marked busy, and the page reads `feeds_state` until the run is done. The worker takes
// the session's lock only to read what it needs and to apply what it read, never while it waits
// on the network.
//
// Rows a run brings are not put straight into the ledger: they wait in the connection's
// "import-review" notice until the review applies them, and the connection's mark moves only then
// (core/feeds/connections.hpp).

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/inbox_store.hpp"
#include "api/ledger_session.hpp"
#include "core/cloud/backend_address.hpp"
#include "core/cloud/backend_client.hpp"
#include "core/cloud/friendly_error.hpp"
#include "core/feeds/bank_rows.hpp"
#include "core/feeds/connections.hpp"
#include "core/feeds/up_api.hpp"
#include "core/ledger/account_deletion.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/transactions.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/records/versions.hpp"
#include "core/views/settings_connections.hpp"
#include "host/http_client.hpp"
#include "host/owner_ports.hpp"
#include "host/secret_store.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool loopbackAllowed() { return environment("OXBEL_TEST_LOOPBACK_HTTP") == "1"; }

// The token bank's API base: the build's, or under test a loopback stand-in's.
std::optional<std::string> tokenBankBase() {
    const std::string override = loopbackAllowed() ? environment("OXBEL_TOKEN_BANK_URL") : "";
    return feeds::upApiBase(override.empty() ? settings::kUpApiBase : override, loopbackAllowed());
}

std::string plural(std::size_t n) { return n == 1 ? "" : "s"; }

Result<json::Value> upJson(ports::HttpClient& http, const std::string& url, const std::string& token) {
    auto reply = http.send(feeds::upRequest(url, token));
    if (!reply) return Result<json::Value>::failure(reply.error());
    if (reply->status < 200 || reply->status >= 300)
        return Result<json::Value>::failure("the bank refused the request (HTTP " + std::to_string(reply->status) + ")");
    auto parsed = json::parse(reply->body);
    if (!parsed || !parsed.value->isObject()) return Result<json::Value>::failure("the bank's reply could not be read");
    return *parsed.value;
}

struct UpRead {
    double balance = 0;
    std::vector<json::Value> resources;
};

// Every page of transactions since `since`, following `links.next` only on the API's own origin.
Result<UpRead> readUp(const std::string& base, const std::string& token, const std::string& since) {
    host::CurlHttpClient http(host::HttpPolicy{{text::originOf(std::string_view(base))}, loopbackAllowed()});
    UpRead read;
    auto accounts = upJson(http, feeds::upAccountsUrl(base), token);
    if (!accounts) return Result<UpRead>::failure(accounts.error());
    read.balance = feeds::upBalance((*accounts)["data"].asArray());
    std::set<std::string> seen;
    for (std::string url = feeds::upTransactionsUrl(base, since); !url.empty();) {
        if (!seen.insert(url).second) return Result<UpRead>::failure("the bank's pages lead back to one already read");
        auto page = upJson(http, url, token);
        if (!page) return Result<UpRead>::failure(page.error());
        for (const json::Value& item : (*page)["data"].asArray()) read.resources.push_back(item);
        const std::string_view next = (*page)["links"]["next"].asString();
        if (next.empty()) break;
        if (!feeds::mayFollow(base, next))
            return Result<UpRead>::failure("the bank pointed the next page at another address, so it was not read");
        url = std::string(next);
    }
    return read;
}

// What a run of one token connection needs from the ledger, copied under the lock.
struct UpRun {
    std::string id;
    std::string since;
    std::string mark;
};

class FeedService {
public:
    explicit FeedService(std::shared_ptr<LedgerSession> session)
        : session_(std::move(session)), secrets_(host::deviceSecretStore()) {}
    ~FeedService() {
        if (worker_.joinable()) worker_.join();
    }

    json::Value credentials(std::string_view id) { return feeds::readCredentials(secrets_->read(feeds::credentialName(id))); }
    Status storeCredentials(std::string_view id, const json::Value& fields) {
        return secrets_->write(feeds::credentialName(id), json::stringify(fields));
    }
    void forgetCredentials(std::string_view id) { (void)secrets_->remove(feeds::credentialName(id)); }

    std::string running() {
        std::lock_guard guard(mutex_);
        return running_;
    }

    // {running, toasts, review}: the toasts and the review key are handed over once.
    json::Value takeState() {
        std::lock_guard guard(mutex_);
        json::Array toasts(toasts_.begin(), toasts_.end());
        toasts_.clear();
        json::Value out = json::Object{{"running", running_}, {"toasts", std::move(toasts)}, {"review", review_}};
        review_.clear();
        return out;
    }

    // Starts `work` as the run of `label` (a connection id, or "all") unless a run is going.
    // Called with the session's lock held.
    bool start(std::string label, std::function<void()> work) {
        std::lock_guard guard(mutex_);
        if (!running_.empty()) return false;
        if (worker_.joinable()) worker_.join();  // finished: it cleared `running_` as its last step
        running_ = std::move(label);
        worker_ = std::thread([this, work = std::move(work)] {
            work();
            std::lock_guard g(mutex_);
            running_.clear();
        });
        return true;
    }

    void toast(std::string text) {
        std::lock_guard guard(mutex_);
        toasts_.push_back(std::move(text));
    }
    void openReview(std::string key) {
        std::lock_guard guard(mutex_);
        review_ = std::move(key);
    }

    // One token connection's run, on the worker.
    void runUp(const std::string& id) {
        std::optional<UpRun> run;
        {
            std::lock_guard guard(session_->lock);
            run = upRunOf(id);
        }
        if (!run) return;
        const std::string token(credentials(id)["token"].asString());
        if (token.empty()) return toast("No API token saved for this connection.");
        const auto base = tokenBankBase();
        if (!base) return toast("Sync failed: the bank's address is not set up.");
        auto read = readUp(*base, token, run->since);
        if (!read) {
            std::fprintf(stderr, "Up Bank sync error %s\n", read.error().c_str());
            return toast("Sync failed: " + read.error());
        }
        std::lock_guard guard(session_->lock);
        applyUp(*run, *read);
    }

private:
    std::optional<UpRun> upRunOf(const std::string& id) {
        session_->ensureLoaded();
        const auto ledger = loadedLedger(session_->owner);
        if (!ledger) return std::nullopt;
        settleMarks();
        const auto connection = feeds::connectionById((*session_->owner.state()).settings, id);
        if (!connection) return std::nullopt;
        return UpRun{id, std::string((*connection)["lastSync"].asString()), records::isoTime(session_->clock.nowMs())};
    }

    void applyUp(const UpRun& run, const UpRead& read) {
        const ledger::LedgerPtr ledger = session_->owner.state();
        const auto connection = feeds::connectionById(ledger->settings, run.id);
        if (!connection) return;
        const auto account = ledger::accountForConnection(ledger::items(ledger->accounts), *connection, session_->newId());
        const categorise::MerchantDecisions decisions(ledger->settings["merchantCategories"]);
        feeds::BankRows rows = feeds::upRows(read.resources, {account.account->id, decisions});
        const LedgerSession::Moment moment = session_->oneMoment();
        for (json::Value& row : rows.rows) row = json::withMember(row, "id", moment.nextId());
        const std::string key = feeds::reviewKey(run.id);
        inbox::Notices notices = loadNotices(session_->preferences);
        std::span<const json::Value> offered;
        for (const inbox::Notice& n : notices)
            if (inbox::keyOf(n) == key) offered = n.data["incoming"].asArray();
        const std::size_t fresh = feeds::rowsToReview({}, rows.rows, *ledger).size();
        std::vector<json::Value> review = feeds::rowsToReview(offered, rows.rows, *ledger);
        const bool saved = session_->apply([&](const ledger::LedgerPtr& current) {
            auto next = std::make_shared<ledger::LedgerData>(*current);
            auto accounts = ledger::items(current->accounts);
            if (account.isNew) accounts.push_back(account.account);
            for (auto& a : accounts)
                if (a->connectionId == run.id) a = ledger::with(a, "apiBalance", read.balance);
            next->accounts = ledger::makeCollection(std::move(accounts));
            return feeds::withRunMark(next, run.id, run.mark, !review.empty());
        });
        if (!saved) return toast(std::string(owner::kSaveFailed));
        if (review.empty()) {
            (void)saveNotices(session_->preferences, inbox::removeByKey(std::move(notices), key));
        } else {
            (void)postNotice(session_->preferences, session_->clock, session_->random, "import-review",
                             feeds::reviewNoticeData(run.id, std::move(review)), false);
            openReview(key);
        }
        std::string text = "Synced " + std::to_string(fresh) + " new transaction" + plural(fresh) + ".";
        if (rows.dropped) text += " " + std::to_string(rows.dropped) + " unreadable row" + plural(rows.dropped) + " left out.";
        toast(std::move(text));
    }

public:
    // Every pending mark whose review notice is gone becomes the connection's last-synced mark.
    // Called with the session's lock held and the ledger loaded.
    void settleMarks() {
        const inbox::Notices notices = loadNotices(session_->preferences);
        (void)session_->apply([&](const ledger::LedgerPtr& current) {
            return feeds::settlePendingMarks(current, [&](std::string_view id) {
                const std::string key = feeds::reviewKey(id);
                for (const inbox::Notice& n : notices)
                    if (inbox::keyOf(n) == key) return true;
                return false;
            });
        });
    }

private:
    std::shared_ptr<LedgerSession> session_;
    std::unique_ptr<ports::SecretStore> secrets_;
    std::mutex mutex_;
    std::string running_;
    std::vector<std::string> toasts_;
    std::string review_;
    std::thread worker_;
};

using Service = std::shared_ptr<FeedService>;

json::Value sectionView(LedgerSession& s, FeedService& service) {
    return views::connectionsJson(s.owner.state()->settings,
                                  [&](std::string_view id) { return service.credentials(id); }, service.running());
}

Reply view(LedgerSession& s, FeedService& service) {
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    service.settleMarks();
    return sectionView(s, service);
}

// {label, token}: a new token connection, its credentials in the secret store and its account.
Reply addToken(LedgerSession& s, FeedService& service, const json::Value& args) {
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    const std::string label = optionalTextArg(args, "label").value_or("");
    const std::string token(text::trim(optionalTextArg(args, "token").value_or("")));
    if (auto problem = feeds::tokenConnectionProblem(label, token))
        return json::Value(json::Object{{"error", *problem}});
    const std::string id = s.newId();
    if (Status stored = service.storeCredentials(id, json::Object{{"token", token}}); !stored)
        return json::Value(json::Object{{"error", "The token could not be kept in this device's keyring: " + stored.error()}});
    const json::Value connection = feeds::upConnection(id, label);
    const bool saved = s.applyUndoableWithAccounts("Add connection", [&](const ledger::LedgerPtr& current) {
        auto next = std::make_shared<ledger::LedgerData>(*current);
        next->settings = feeds::withConnectionAdded(current->settings, connection);
        const auto account = ledger::accountForConnection(ledger::items(current->accounts), connection, s.newId());
        if (account.isNew) {
            auto accounts = ledger::items(current->accounts);
            accounts.push_back(account.account);
            next->accounts = ledger::makeCollection(std::move(accounts));
        }
        return ledger::LedgerPtr(next);
    }, {"apiConnections"});
    if (!saved) {
        service.forgetCredentials(id);
        return json::Value(json::Object{{"error", std::string(owner::kSaveFailed)}});
    }
    return sectionView(s, service);
}

std::vector<std::string> tokenConnections(const ledger::LedgerData& ledger, std::string_view only) {
    std::vector<std::string> ids;
    for (const json::Value& c : ledger.settings["apiConnections"].asArray())
        if (c["type"].asString() == "upbank" && (only.empty() || c["id"].asString() == only))
            ids.emplace_back(c["id"].asString());
    return ids;
}

// {id} runs one connection; without an id, every listed one.
Reply run(LedgerSession& s, const Service& service, const json::Value& args) {
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    const std::string only = optionalTextArg(args, "id").value_or("");
    if (!only.empty()) {
        const auto connection = feeds::connectionById((*state)->settings, only);
        if (!connection) return Reply::failure("That connection is no longer there.");
        if ((*connection)["type"].asString() != "upbank") {
            (void)s.apply([&](const ledger::LedgerPtr& current) {
                return ledger::withSetting(current, "apiConnections",
                                           feeds::withConnectionMember(current->settings, only, "lastSync",
                                                                       records::isoTime(s.clock.nowMs()))["apiConnections"]);
            });
            service->toast("Sync not yet implemented for this connection type.");
            return sectionView(s, *service);
        }
    }
    const std::vector<std::string> ids = tokenConnections(**state, only);
    service->start(only.empty() ? "all" : only, [service, ids] {
        for (const std::string& id : ids) service->runUp(id);
    });
    return sectionView(s, *service);
}

// {id}: the next run reads the connection's whole history again.
Reply reset(LedgerSession& s, FeedService& service, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    if (!loadedLedger(s.owner)) return Reply::failure("The ledger is not loaded.");
    if (!feeds::connectionById(s.owner.state()->settings, *id)) return Reply::failure("That connection is no longer there.");
    (void)s.apply([&](const ledger::LedgerPtr& current) {
        json::Value settings = feeds::withConnectionMember(current->settings, *id, "lastSync", json::Value());
        return ledger::withSetting(current, "apiConnections", settings["apiConnections"]);
    });
    return sectionView(s, service);
}

Reply removalQuestion(LedgerSession& s, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    return json::Value(json::Object{{"text", views::removalQuestion(**state, *id)}});
}

// {id}: the connection goes with its credentials and everything it downloaded. Removing only the
// record (nothing downloaded) is one undo step; deleting rows clears the undo history.
Reply remove(LedgerSession& s, FeedService& service, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    if (!feeds::connectionById((*state)->settings, *id)) return Reply::failure("That connection is no longer there.");
    const ledger::DeletionSummary goes = ledger::connectionRemovalSummary(**state, *id);
    const bool anything = goes.accounts || goes.transactions || goes.holdings;
    const std::string now = records::isoTime(s.clock.nowMs());
    const auto removal = [&](const ledger::LedgerPtr& current) { return ledger::removeConnection(current, *id, now); };
    const bool saved = anything ? s.owner.applyDeletion(removal)
                                : s.applyUndoable(std::string(owner::kRemoveConnectionStep), removal, {"apiConnections"});
    if (!saved) return Reply::failure(std::string(owner::kSaveFailed));
    service.forgetCredentials(*id);
    (void)saveNotices(s.preferences, inbox::removeByKey(loadNotices(s.preferences), feeds::reviewKey(*id)));
    if (anything) service.toast("Removed the connection and everything it downloaded.");
    return sectionView(s, service);
}

}  // namespace

void addFeedCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    auto service = std::make_shared<FeedService>(session);
    auto add = [&](std::string name, std::function<Reply(LedgerSession&, const Service&, const json::Value&)> body) {
        table.add(std::move(name), withSession(session, [service, body](LedgerSession& s, const json::Value& args) {
                      return body(s, service, args);
                  }));
    };
    add("settings_connections_view", [](LedgerSession& s, const Service& f, const json::Value&) { return view(s, *f); });
    add("connection_add_token", [](LedgerSession& s, const Service& f, const json::Value& a) { return addToken(s, *f, a); });
    add("connection_run", run);
    add("connection_reset", [](LedgerSession& s, const Service& f, const json::Value& a) { return reset(s, *f, a); });
    add("connection_remove_question", [](LedgerSession& s, const Service&, const json::Value& a) { return removalQuestion(s, a); });
    add("connection_remove", [](LedgerSession& s, const Service& f, const json::Value& a) { return remove(s, *f, a); });
    add("feeds_state", [](LedgerSession&, const Service& f, const json::Value&) -> Reply { return f->takeState(); });
}

}  // namespace oxbel::api
