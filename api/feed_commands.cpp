// Settings › Connections: bank connections, their credentials and their runs. A run reaches the
// bank on a worker thread of its own (one run at a time); the command answers at once with the
// section marked busy, and the page reads `feeds_state` until the run is done. The worker takes
// the session's lock only to read what it needs and to apply what it read, never while it waits
// on the network. The bank feed reaches the account server through the account card's own client
// (CloudAccount::withServer), taking turns with the card and the sync passes, so the stored
// session has one keeper.
//
// Rows a run brings are not put straight into the ledger: they wait in the connection's
// "import-review" notice until the review applies them, and the connection's mark moves only then
// (core/feeds/connections.hpp).

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "api/backend_choice.hpp"
#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/connection_credentials.hpp"
#include "api/inbox_store.hpp"
#include "api/ledger_session.hpp"
#include "core/cloud/backend_client.hpp"
#include "core/cloud/friendly_error.hpp"
#include "core/feeds/bank_rows.hpp"
#include "core/feeds/connections.hpp"
#include "core/feeds/feed_accounts.hpp"
#include "core/feeds/feed_sync.hpp"
#include "core/feeds/up_api.hpp"
#include "core/ledger/account_deletion.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/ids.hpp"
#include "core/ledger/transactions.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/records/versions.hpp"
#include "core/text/text.hpp"
#include "core/text/url.hpp"
#include "core/views/settings_connections.hpp"
#include "host/http_client.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {

namespace {

// The token bank's API base: the build's, or under test a loopback stand-in's.
std::optional<std::string> tokenBankBase() {
    // The environment variable is read only when loopback testing is allowed; otherwise, or when
    // the variable is set but empty, the build's own base is used.
    const char* stand_in = testLoopbackAllowed() ? std::getenv("OXBEL_TOKEN_BANK_URL") : nullptr;
    // The optional from upApiBase is passed straight on; runUp turns an empty one into the
    // "address is not set up" toast instead of reading anything.
    return feeds::upApiBase(stand_in && *stand_in ? stand_in : settings::kUpApiBase, testLoopbackAllowed());
}

// Suffix for counts in toasts: 1 gives "", while 0 and 2 give "s", so the text reads "1 new
// transaction" but "0 new transactions".
std::string plural(std::size_t n) { return n == 1 ? "" : "s"; }

// One request made by upRequest with the token. It fails in three separate ways: a transport error
// is passed through as is, a status outside 200–299 becomes a message such as "HTTP 404", and a
// body that is not a JSON object is called unreadable.
Result<json::Value> upJson(ports::HttpClient& http, const std::string& url, const std::string& token) {
    auto reply = http.send(feeds::upRequest(url, token));
    if (!reply) return Result<json::Value>::failure(reply.error());
    if (reply->status < 200 || reply->status >= 300)
        return Result<json::Value>::failure("the bank refused the request (HTTP " + std::to_string(reply->status) + ")");
    auto parsed = json::parse(reply->body);
    // A reply that parses to an array or a scalar is refused here, because callers index the
    // result with ["data"] and ["links"].
    if (!parsed || !parsed.value->isObject()) return Result<json::Value>::failure("the bank's reply could not be read");
    return *parsed.value;
}

// One read's result: the balance from the accounts reply, and every transaction resource from
// every page, in the order the pages came.
struct UpRead {
    double balance = 0;
    std::vector<json::Value> resources;
};

// Every page of transactions since `since`, following `links.next` only on the API's own origin.
Result<UpRead> readUp(const std::string& base, const std::string& token, const std::string& since) {
    // The client's policy lists only the base's origin, so the client is built anew for each read
    // and each base.
    host::CurlHttpClient http(host::HttpPolicy{{text::originOf(std::string_view(base))}, testLoopbackAllowed()});
    UpRead read;
    // The accounts come first; if they fail, no transaction page is requested at all.
    auto accounts = upJson(http, feeds::upAccountsUrl(base), token);
    if (!accounts) return Result<UpRead>::failure(accounts.error());
    read.balance = feeds::upBalance((*accounts)["data"].asArray());
    // Every page URL already requested. A URL seen twice ends the read with a failure instead of
    // looping for ever.
    std::set<std::string> seen;
    // The first URL carries `since`; the loop ends when there is no next page.
    for (std::string url = feeds::upTransactionsUrl(base, since); !url.empty();) {
        if (!seen.insert(url).second) return Result<UpRead>::failure("the bank's pages lead back to one already read");
        auto page = upJson(http, url, token);
        if (!page) return Result<UpRead>::failure(page.error());
        for (const json::Value& item : (*page)["data"].asArray()) read.resources.push_back(item);
        // A missing `links.next` reads as an empty string, which ends the loop through the break
        // below.
        const std::string_view next = (*page)["links"]["next"].asString();
        if (next.empty()) break;
        // mayFollow judges the next link against the base. A refused link fails the whole read,
        // and the pages gathered so far are dropped with it.
        if (!feeds::mayFollow(base, next))
            return Result<UpRead>::failure("the bank pointed the next page at another address, so it was not read");
        url = std::string(next);
    }
    // Only reached when every page was read; a failure on any page returns earlier with nothing
    // applied.
    return read;
}

// What a run of one token connection needs from the ledger, copied under the lock.
struct UpRun {
    // The connection's id, used again under the lock to find the connection after the network
    // read.
    std::string id;
    // The connection's lastSync when the run began; reset clears it, so the next read starts from
    // the whole history.
    std::string since;
    // The run's time, taken under the lock before the network read rather than after it; applyUp
    // stores it as the run mark.
    std::string mark;
};

// `added` is true when the ledger already holds an account with this bankAccountId. A balance the
// provider left out becomes JSON null.
json::Value bankAccountJson(const feeds::BankAccount& a, bool added) {
    return json::Object{{"bankAccountId", a.bankAccountId}, {"name", a.name}, {"masked", a.masked}, {"type", a.type},
                        {"balance", a.balance ? json::Value(*a.balance) : json::Value()}, {"added", added}};
}

// Shared by every command through one shared_ptr. mutex_ guards the run label, toasts, review key,
// step, offered accounts and last check time; session_->lock guards the ledger. In the code shown,
// mutex_ is taken either on its own or inside session_->lock, never the other way round.
class FeedService {
public:
    FeedService(std::shared_ptr<LedgerSession> session, std::shared_ptr<CloudAccount> account,
                std::shared_ptr<ConnectionCredentials> credentials, std::function<Status(const std::string&)> openAddress)
        : session_(std::move(session)),
          account_(std::move(account)),
          credentials_(std::move(credentials)),
          openAddress_(std::move(openAddress)) {}
    // Joins the last worker, whether it is still running or already done, before the members it
    // uses are destroyed.
    ~FeedService() {
        if (worker_.joinable()) worker_.join();
    }

    // The secret store the connections' tokens live in; addToken, runUp, removeNow and the section
    // view all reach it through here.
    ConnectionCredentials& credentials() { return *credentials_; }

    // Copied under mutex_ because the worker clears running_ when it ends. Empty means no run is
    // going.
    std::string running() {
        std::lock_guard guard(mutex_);
        return running_;
    }

    // {running, toasts, review, step}: the toasts, the review key and the finished step of the
    // bank connection dialog are handed over once.
    json::Value takeState() {
        // Each call empties the queue, the review key and the step, so a second call straight
        // after gets no toasts, an empty review, a null step and the current running label.
        std::lock_guard guard(mutex_);
        json::Array toasts(toasts_.begin(), toasts_.end());
        toasts_.clear();
        json::Value out = json::Object{{"running", running_}, {"toasts", std::move(toasts)}, {"review", review_},
                                       {"step", step_}};
        review_.clear();
        step_ = json::Value();
        return out;
    }

    // Replaces any step not yet taken, so only the latest answer is handed over.
    void finishStep(json::Value step) {
        std::lock_guard guard(mutex_);
        step_ = std::move(step);
    }

    // The provider's answer to `action`, through the account server's "bank-feed" function.
    cloud::Outcome<json::Value> bankFeed(std::string_view action, json::Object arguments = {}) {
        // The action goes first among the members, ahead of whatever the caller passed.
        arguments.insert(arguments.begin(), json::Member("action", action));
        std::optional<cloud::Outcome<json::Value>> reply;
        // When the server is not configured or no user is stored, the callback leaves `reply`
        // empty and the outcome is the "signed-out" error; status() recognises that case by its
        // message text.
        account_->withServer([&](cloud::BackendClient& server) {
            if (server.config().configured() && server.storedUser())
                reply = server.invoke("bank-feed", json::Value(std::move(arguments)));
        });
        return reply ? std::move(*reply) : cloud::cloudError("signed-out");
    }

    // feedStatus: "signed-out", "no-provider", "unreachable" (with the error) or "ok".
    void status() {
        // The same "signed-out" error comes back both from bankFeed's own check and from a server
        // that answers with it.
        auto reply = bankFeed("status");
        if (!reply && reply.error().message == "signed-out") return finishStep(json::Object{{"name", "status"}, {"status", "signed-out"}});
        if (!reply)
            return finishStep(json::Object{{"name", "status"}, {"status", "unreachable"}, {"error", cloud::friendlyError(reply.error())}});
        // "ok" only when `provider` is a non-empty string; `enrolled` is passed on whatever the
        // provider is.
        const bool provider = (*reply)["provider"].isString() && !(*reply)["provider"].asString().empty();
        finishStep(json::Object{{"name", "status"}, {"status", provider ? "ok" : "no-provider"}, {"enrolled", (*reply)["enrolled"].asBool()}});
    }

    // startFeedConsent: the provider's page, opened only when it is an https address.
    void link() {
        // The first problem found wins: the request failing, then the address being unfit (checked
        // only when the request worked), then no way to open a page, then the opening itself
        // failing.
        auto reply = bankFeed("link");
        std::string error;
        if (!reply) error = cloud::friendlyError(reply.error(), "Could not start the bank connection.");
        const std::string url(reply ? (*reply)["url"].asString() : "");
        if (error.empty()) error = feeds::consentPageProblem(url).value_or("");
        if (error.empty() && !openAddress_) error = "This window cannot open a web page.";
        else if (error.empty()) {
            if (Status opened = openAddress_(url); !opened) error = "Could not open the page: " + opened.error();
        }
        // The step carries `error` only when one of the checks above failed.
        finishStep(error.empty() ? json::Object{{"name", "link"}} : json::Object{{"name", "link"}, {"error", error}});
    }

    // fetchFeedAccounts: the provider's accounts, those already in the ledger marked.
    void accounts() {
        // Runs on the worker, outside the session's lock; the lock is taken only while the offered
        // accounts are compared with the ledger.
        auto reply = bankFeed("accounts");
        if (!reply)
            return finishStep(json::Object{{"name", "accounts"}, {"error", cloud::friendlyError(reply.error(), "Could not read your accounts.")}});
        std::vector<feeds::BankAccount> offered = feeds::bankAccountsOf((*reply)["accounts"].asArray());
        // An empty list returns before offered_ is touched, so the accounts from an earlier
        // successful call stay selectable.
        if (offered.empty())
            return finishStep(json::Object{{"name", "accounts"},
                                           {"error", "No accounts came back yet. Finish signing in at your bank, then try again."}});
        json::Array list;
        {
            // Each offered account is marked `added` when any ledger account already has its
            // bankAccountId.
            std::lock_guard guard(session_->lock);
            const auto& held = ledger::items(session_->owner.state()->accounts);
            for (const auto& a : offered)
                list.push_back(bankAccountJson(a, std::any_of(held.begin(), held.end(), [&](const auto& h) {
                                                   return h->bankAccountId == a.bankAccountId;
                                               })));
        }
        {
            std::lock_guard guard(mutex_);
            // Kept so that feed_match and feed_finish can pick from these accounts by id without
            // asking the provider again.
            offered_ = std::move(offered);
        }
        finishStep(json::Object{{"name", "accounts"}, {"accounts", std::move(list)}});
    }

    // The result follows offered_'s order, not the ids'. Unknown ids are dropped and repeated ids
    // repeat the account: with offered_ [A, B] and ids ["B", "A", "B"] the result is [A, B, B].
    std::vector<feeds::BankAccount> offered(const json::Value& ids) {
        std::lock_guard guard(mutex_);
        std::vector<feeds::BankAccount> out;
        for (const feeds::BankAccount& a : offered_)
            for (const json::Value& id : ids.asArray())
                if (id.asString() == a.bankAccountId) out.push_back(a);
        return out;
    }

    // finishFeedConnection, after asking the provider for the consent's id and expiry.
    void finish(feeds::FeedConnection connection, std::string historyOption) {
        // A failed consent request is only logged: the connection is still made, with a null
        // consent id and an assumed expiry.
        auto consent = bankFeed("consent");
        if (!consent) std::fprintf(stderr, "Could not read the consent id from the provider: %s\n", consent.error().message.c_str());
        std::lock_guard guard(session_->lock);
        const std::int64_t now = session_->clock.nowMs();
        const std::string expires(consent ? (*consent)["expiresAt"].asString() : "");
        // The id and time are taken under the session's lock, because the random source and clock
        // belong to the session.
        connection.id = ledger::newUuid(session_->random);
        connection.now = records::isoTime(now);
        // Without an expiry from the provider, it is set 365 days after now and its source
        // recorded as "assumed".
        connection.consent = json::Object{
            {"id", consent && (*consent)["consentId"].isString() ? (*consent)["consentId"] : json::Value()},
            {"grantedAt", connection.now},
            {"expiresAt", expires.empty() ? records::isoTime(now + 365LL * 24 * 3600 * 1000) : expires},
            {"expirySource", expires.empty() ? "assumed" : "provider"},
            {"scope", "accounts,transactions"},
            {"historyOption", historyOption},
            {"historySince", connection.syncSince ? json::Value(*connection.syncSince) : json::Value()},
            {"accountCount", static_cast<double>(connection.chosen.size() - connection.joins.size())}};
        std::string toast;
        // The toast is set inside the change and survives only if the save worked; otherwise the
        // save-failed text replaces it.
        const bool saved = session_->applyUndoableWithAccounts("Connect a bank", [&](const ledger::LedgerPtr& current) {
            feeds::Finished finished = feeds::finishFeedConnection(current, connection, [&] { return session_->newId(); });
            toast = finished.toast;
            return finished.ledger;
        }, {"apiConnections"});
        toast = saved ? toast : std::string(owner::kSaveFailed);
        finishStep(json::Object{{"name", "finish"}, {"toast", toast}});
    }

    // syncBankFeeds: every bank-feed account's rows since its mark (or the history `range`).
    void syncFeeds(const std::string& range) {
        // What one bank-feed account's read needs, copied under the lock so the network calls can
        // run without it.
        struct Feed {
            std::string accountId, bankAccountId, connectionId, since;
        };
        std::vector<Feed> feedsToRead;
        std::string today, todayUtc;
        {
            // First phase, under the lock: load, settle marks, and list every account that has
            // both a connection id and a bank account id.
            std::lock_guard guard(session_->lock);
            session_->ensureLoaded();
            settleMarks();
            today = session_->clock.today();
            todayUtc = records::isoTime(session_->clock.nowMs()).substr(0, 10);
            for (const auto& a : ledger::items(session_->owner.state()->accounts)) {
                if (a->connectionId.empty() || a->bankAccountId.empty()) continue;
                // For "new" the start is the account's lastSyncedAt, then its syncSince, then
                // nothing; for any other range it is historyStart's date, or nothing.
                std::string since = range == "new" ? std::string(a->data["lastSyncedAt"].asString()) : "";
                if (range == "new" && since.empty()) since = std::string(a->data["syncSince"].asString());
                if (range != "new") since = feeds::historyStart(range, today, todayUtc).value_or("");
                feedsToRead.push_back({a->id, a->bankAccountId, a->connectionId, since});
            }
        }
        // Nothing connected: one toast, and the ledger is not touched.
        if (feedsToRead.empty()) return toast("No bank accounts connected yet.");
        std::vector<std::pair<Feed, json::Value>> replies;
        // Second phase, without the lock: one provider request per account, an empty start being
        // sent as null.
        for (const Feed& feed : feedsToRead) {
            auto reply = bankFeed("transactions", json::Object{{"accountId", feed.bankAccountId},
                                                               {"since", feed.since.empty() ? json::Value() : json::Value(feed.since)}});
            // The first failed account ends the whole sync; replies already read are dropped and
            // nothing is applied.
            if (!reply) return toast("Bank sync failed: " + cloud::friendlyError(reply.error()));
            replies.emplace_back(feed, *reply);
        }
        // Third phase: the ledger may have changed while unlocked, so every comparison below uses
        // the state read now, and the change itself reconciles again against `current`.
        std::lock_guard guard(session_->lock);
        const ledger::LedgerPtr ledger = session_->owner.state();
        const categorise::MerchantDecisions decisions(ledger->settings["merchantCategories"]);
        std::map<std::string, std::vector<json::Value>> byConnection;
        std::vector<json::Value> all;
        std::size_t dropped = 0;
        for (auto& [feed, reply] : replies) {
            // Rows the reader could not use are counted in `dropped`, not kept; every usable row
            // from every account goes into one list.
            feeds::BankRows rows = feeds::feedRows(reply["transactions"].asArray(), {feed.accountId, decisions});
            dropped += rows.dropped;
            for (json::Value& row : rows.rows) all.push_back(std::move(row));
        }
        // `fresh` holds rows not yet in the ledger; `updated` feeds the up-to-date toast.
        const feeds::Reconciled reconciled = feeds::reconcile(ledger->transactions, all);
        const LedgerSession::Moment moment = session_->oneMoment();
        std::map<std::string, std::string> connectionOfAccount;
        for (const auto& [feed, reply] : replies) {
            connectionOfAccount[feed.accountId] = feed.connectionId;
            // Creates an empty entry for every connection read, so each one gets a run mark even
            // when it brought no fresh rows.
            byConnection[feed.connectionId];
        }
        // Fresh rows are grouped by the connection of their account, and each gets an id from one
        // shared moment.
        for (const json::Value& row : reconciled.fresh)
            byConnection[connectionOfAccount[std::string(row["account"].asString())]].push_back(
                json::withMember(row, "id", moment.nextId()));
        inbox::Notices notices = loadNotices(session_->preferences);
        std::map<std::string, std::vector<json::Value>> offers;
        for (const auto& [connectionId, rows] : byConnection) {
            std::span<const json::Value> offered;
            for (const inbox::Notice& n : notices)
                if (inbox::keyOf(n) == feeds::reviewKey(connectionId)) offered = n.data["incoming"].asArray();
            offers[connectionId] = feeds::rowsToReview(offered, rows, *ledger);
        }
        // The transactions and one run mark per connection are saved together; the mark is today's
        // date, flagged pending when that connection has rows to review.
        const bool saved = session_->apply([&](const ledger::LedgerPtr& current) {
            auto next = std::make_shared<ledger::LedgerData>(*current);
            next->transactions = feeds::reconcile(current->transactions, all).transactions;
            ledger::LedgerPtr out = next;
            for (const auto& [connectionId, rows] : offers) out = feeds::withRunMark(out, connectionId, today, !rows.empty());
            return out;
        });
        // On a failed save no review notice is posted and no mark moves.
        if (!saved) return toast(std::string(owner::kSaveFailed));
        std::string opened;
        // One import-review notice per connection with rows.
        for (auto& [connectionId, rows] : offers) {
            if (rows.empty()) continue;
            // Only the last connection with rows is remembered, so with two such connections the
            // page opens the second one's review.
            opened = feeds::reviewKey(connectionId);
            (void)postNotice(session_->preferences, session_->clock, session_->random, "import-review",
                             feeds::reviewNoticeData(connectionId, std::move(rows)), false);
        }
        if (!opened.empty()) openReview(opened);
        else toast(feeds::upToDateToast(reconciled.updated));
        // The dropped-rows toast is queued after the first toast, so it shows second.
        if (dropped) toast(std::to_string(dropped) + " unreadable row" + plural(dropped) + " from your bank left out.");
    }

    // removeConnection for a bank feed: access is withdrawn at the provider first.
    void removeFeed(const std::string& id) {
        // The provider is asked first; on failure the ledger and credentials are left as they are.
        // The request names no connection.
        auto forgotten = bankFeed("forget");
        if (!forgotten) {
            std::string reason = cloud::friendlyError(forgotten.error());
            if (reason.ends_with('.')) reason.pop_back();  // the sentence goes on
            return toast("Could not withdraw bank access at the provider: " + reason +
                         ". The connection was left in place. Try again, or contact support.");
        }
        // The lock is taken only after the provider answered, so the network wait happens without
        // it.
        std::lock_guard guard(session_->lock);
        if (!removeNow(*session_, id)) return toast(std::string(owner::kSaveFailed));
        // A missing or false `forgotten` gives the cautious toast, even though the connection is
        // already removed here.
        toast((*forgotten)["forgotten"].asBool()
                  ? "Bank access withdrawn and the connection removed."
                  : "The connection was removed here, but the provider did not confirm your bank access was withdrawn. "
                    "Check with support before assuming it is.");
    }

    // The connection, its credentials and what it downloaded go; false when the save failed.
    // Removing only the record is one undo step; deleting rows clears the undo history.
    bool removeNow(LedgerSession& s, const std::string& id) {
        // The ledger as it was before the removal; the summary and the type lookup below both read
        // it, so the connection can still be found after it is gone.
        const ledger::LedgerPtr ledger = s.owner.state();
        const ledger::DeletionSummary goes = ledger::connectionRemovalSummary(*ledger, id);
        // Any account, transaction or holding to delete sends the removal through applyDeletion; a
        // connection with nothing under it is an ordinary undo step.
        const bool anything = goes.accounts || goes.transactions || goes.holdings;
        const std::string now = records::isoTime(s.clock.nowMs());
        const auto removal = [&](const ledger::LedgerPtr& current) { return ledger::removeConnection(current, id, now); };
        const bool saved = anything ? s.owner.applyDeletion(removal)
                                    : s.applyUndoable(std::string(owner::kRemoveConnectionStep), removal, {"apiConnections"});
        if (!saved) return false;
        // Credentials and the review notice go only after a successful save, so a failed save
        // leaves the token usable.
        credentials_->forget(id);
        (void)saveNotices(s.preferences, inbox::removeByKey(loadNotices(s.preferences), feeds::reviewKey(id)));
        const auto connection = feeds::connectionById(ledger->settings, id);
        // A bank feed is left out here because removeFeed queues its own toast about the provider.
        if (anything && !(connection && (*connection)["type"].asString() == "bankfeed"))
            toast("Removed the connection and everything it downloaded.");
        return true;
    }

    // Whether a check should run now: always on the timer, on the focus only once 30 minutes
    // have passed since the last one.
    bool checkDue(std::int64_t nowMs, bool onFocus) {
        std::lock_guard guard(mutex_);
        // The first check ever always runs. Example: a check at t, then a focus at t+10 minutes,
        // returns false and keeps t; a timer call at the same moment returns true and moves the
        // mark to t+10.
        if (onFocus && lastCheckMs_ && nowMs - *lastCheckMs_ < feeds::kFeedCheckEveryMs) return false;
        lastCheckMs_ = nowMs;
        return true;
    }

    // checkFeedEvents: a notice when the bank reported something newer than this device saw.
    void checkEvents() {
        std::string at;
        // The server is read through the account card's client without the session's lock; only
        // the time of the latest event is kept.
        account_->withServer([&](cloud::BackendClient& server) {
            const auto user = server.config().configured() ? server.storedUser() : std::nullopt;
            if (!user) return;
            auto rows = server.select("bank_feed_events", "last_event, last_event_at", {{"user_id", user->id}});
            if (rows && !rows->empty()) at = std::string((*rows)[0]["last_event_at"].asString());
        });
        if (at.empty()) return;
        std::lock_guard guard(session_->lock);
        const std::optional<std::string> seen = session_->preferences.get(feeds::kFeedSeenKey);
        // isNewFeedEvent compares the reported time with the one this device last stored.
        if (!feeds::isNewFeedEvent(at, seen)) return;
        (void)session_->preferences.set(feeds::kFeedSeenKey, at);
        (void)postNotice(session_->preferences, session_->clock, session_->random, "generic",
                         json::Object{{"summary", "Your bank has new transactions"},
                                      {"detail", "Open Settings and sync to bring them in."},
                                      {"icon", "bag"}},
                         false);
    }

    // Starts `work` as the run of `label` (a connection id, or "all") unless a run is going.
    // Called with the session's lock held.
    bool start(std::string label, std::function<void()> work) {
        std::lock_guard guard(mutex_);
        if (!running_.empty()) return false;
        // Joining under mutex_ cannot wait long: running_ is empty only after the old worker has
        // cleared it, its last step.
        if (worker_.joinable()) worker_.join();  // finished: it cleared `running_` as its last step
        running_ = std::move(label);
        // After `work` returns, the worker clears running_ under mutex_, whatever the work did;
        // that is what lets the next start in.
        worker_ = std::thread([this, work = std::move(work)] {
            work();
            std::lock_guard g(mutex_);
            running_.clear();
        });
        return true;
    }

    // Toasts queue in order until takeState hands them over.
    void toast(std::string text) {
        std::lock_guard guard(mutex_);
        toasts_.push_back(std::move(text));
    }
    // Replaced, not queued: only the latest review key reaches the page.
    void openReview(std::string key) {
        std::lock_guard guard(mutex_);
        review_ = std::move(key);
    }

    // One token connection's run, on the worker.
    void runUp(const std::string& id) {
        // Three phases: copy under the lock, read from the bank without it, apply under it again.
        std::optional<UpRun> run;
        {
            std::lock_guard guard(session_->lock);
            run = upRunOf(id);
        }
        // A connection that is gone, or a ledger that is not loaded, ends the run silently.
        if (!run) return;
        // The token is read from the secret store outside the session's lock.
        const std::string token(credentials_->read(id)["token"].asString());
        if (token.empty()) return toast("No API token saved for this connection.");
        const auto base = tokenBankBase();
        if (!base) return toast("Sync failed: the bank's address is not set up.");
        auto read = readUp(*base, token, run->since);
        if (!read) {
            std::fprintf(stderr, "Up Bank sync error %s\n", read.error().c_str());
            return toast("Sync failed: " + read.error());
        }
        // The lock is taken again only after the whole read succeeded.
        std::lock_guard guard(session_->lock);
        applyUp(*run, *read);
    }

private:
    // Called with the session's lock held. Marks are settled first, so lastSync already reflects
    // any review closed since the last run.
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
        // Looked up again because the connection may have been removed while the read was going
        // on; then nothing is applied.
        const auto connection = feeds::connectionById(ledger->settings, run.id);
        if (!connection) return;
        // Finds the connection's account, or makes one with the id passed; a new one is added only
        // inside the change below.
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
        // Counted against the ledger alone, with no earlier offer, so the toast's number leaves
        // out rows already waiting in an older notice.
        const std::size_t fresh = feeds::rowsToReview({}, rows.rows, *ledger).size();
        // The review merges the new rows with those still waiting in this connection's notice.
        std::vector<json::Value> review = feeds::rowsToReview(offered, rows.rows, *ledger);
        const bool saved = session_->apply([&](const ledger::LedgerPtr& current) {
            auto next = std::make_shared<ledger::LedgerData>(*current);
            auto accounts = ledger::items(current->accounts);
            if (account.isNew) accounts.push_back(account.account);
            for (auto& a : accounts)
                if (a->connectionId == run.id) a = ledger::with(a, "apiBalance", read.balance);
            next->accounts = ledger::makeCollection(std::move(accounts));
            // The mark is the time taken before the read, flagged pending when there is anything
            // to review.
            return feeds::withRunMark(next, run.id, run.mark, !review.empty());
        });
        if (!saved) return toast(std::string(owner::kSaveFailed));
        // Nothing to review: any old review notice for this connection is removed.
        if (review.empty()) {
            (void)saveNotices(session_->preferences, inbox::removeByKey(std::move(notices), key));
        } else {
            (void)postNotice(session_->preferences, session_->clock, session_->random, "import-review",
                             feeds::reviewNoticeData(run.id, std::move(review)), false);
            openReview(key);
        }
        // Example: 3 fresh rows and 1 dropped give "Synced 3 new transactions. 1 unreadable row
        // left out."
        std::string text = "Synced " + std::to_string(fresh) + " new transaction" + plural(fresh) + ".";
        if (rows.dropped) text += " " + std::to_string(rows.dropped) + " unreadable row" + plural(rows.dropped) + " left out.";
        toast(std::move(text));
    }

public:
    // Every pending mark whose review notice is gone becomes the connection's last-synced mark.
    // Called with the session's lock held and the ledger loaded.
    void settleMarks() {
        // The notices are read once, before the change, and the predicate checks each connection
        // against that copy.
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
    // The ledger owner, its lock, clock, preferences and random source.
    std::shared_ptr<LedgerSession> session_;
    // Holds the server client the provider requests and the event check go through.
    std::shared_ptr<CloudAccount> account_;
    std::shared_ptr<ConnectionCredentials> credentials_;
    std::mutex mutex_;
    // The current run's label; empty means no worker is running.
    std::string running_;
    // Toasts waiting for the next takeState.
    std::vector<std::string> toasts_;
    // Review key waiting for the next takeState; empty means none.
    std::string review_;
    // The last finished dialog step, null once handed over.
    json::Value step_;
    // The provider's accounts from the last successful accounts step; match and finish choose
    // among them.
    std::vector<feeds::BankAccount> offered_;
    // When the last check started; empty until the first one.
    std::optional<std::int64_t> lastCheckMs_;
    // May be empty, in which case the link step reports that no page can be opened.
    std::function<Status(const std::string&)> openAddress_;
    // At most one worker at a time; start replaces it only after joining the old one.
    std::thread worker_;
};

using Service = std::shared_ptr<FeedService>;

// Each connection's credentials are read through the callback, and the running label lets the page
// show the section as busy.
json::Value sectionView(LedgerSession& s, FeedService& service) {
    return views::connectionsJson(s.owner.state()->settings,
                                  [&](std::string_view id) { return service.credentials().read(id); }, service.running());
}

// Fails when the ledger is not loaded; otherwise marks are settled first, so a review closed
// elsewhere shows as done.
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
    // The token is trimmed before it is checked and stored; the label is used as given.
    const std::string token(text::trim(optionalTextArg(args, "token").value_or("")));
    if (auto problem = feeds::tokenConnectionProblem(label, token))
        return json::Value(json::Object{{"error", *problem}});
    const std::string id = s.newId();
    // The token is stored under the new connection's id before the ledger changes.
    if (Status stored = service.credentials().store(id, json::Object{{"token", token}}); !stored)
        return json::Value(json::Object{{"error", "The token could not be kept in this device's keyring: " + stored.error()}});
    const json::Value connection = feeds::upConnection(id, label);
    const bool saved = s.applyUndoableWithAccounts("Add connection", [&](const ledger::LedgerPtr& current) {
        auto next = std::make_shared<ledger::LedgerData>(*current);
        next->settings = feeds::withConnectionAdded(current->settings, connection);
        // An existing account that already fits the connection is reused, and then the account
        // list is left as it is.
        const auto account = ledger::accountForConnection(ledger::items(current->accounts), connection, s.newId());
        if (account.isNew) {
            auto accounts = ledger::items(current->accounts);
            accounts.push_back(account.account);
            next->accounts = ledger::makeCollection(std::move(accounts));
        }
        return ledger::LedgerPtr(next);
    }, {"apiConnections"});
    // A failed save forgets the stored token again, so the secret store keeps nothing for a
    // connection that does not exist.
    if (!saved) {
        service.credentials().forget(id);
        return json::Value(json::Object{{"error", std::string(owner::kSaveFailed)}});
    }
    return sectionView(s, service);
}

// Ids of token connections only: with `only` empty every one, otherwise just that id if it is one
// of them.
std::vector<std::string> tokenConnections(const ledger::LedgerData& ledger, std::string_view only) {
    std::vector<std::string> ids;
    for (const json::Value& c : ledger.settings["apiConnections"].asArray())
        if (c["type"].asString() == "upbank" && (only.empty() || c["id"].asString() == only))
            ids.emplace_back(c["id"].asString());
    return ids;
}

// {id} runs one connection by its type; without an id, every listed one. A bank feed's run is a
// sync of every bank-feed account.
Reply run(LedgerSession& s, const Service& service, const json::Value& args) {
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    // No id means every connection runs, bank feeds included.
    const std::string only = optionalTextArg(args, "id").value_or("");
    bool feedRun = only.empty();
    if (!only.empty()) {
        const auto connection = feeds::connectionById((*state)->settings, only);
        if (!connection) return Reply::failure("That connection is no longer there.");
        const std::string_view type = (*connection)["type"].asString();
        feedRun = type == "bankfeed";
        // Any other type only has its lastSync stamped and a toast queued; no worker starts.
        if (type != "upbank" && !feedRun) {
            (void)s.apply([&](const ledger::LedgerPtr& current) {
                return ledger::withSetting(current, "apiConnections",
                                           feeds::withConnectionMember(current->settings, only, "lastSync",
                                                                       records::isoTime(s.clock.nowMs()))["apiConnections"]);
            });
            service->toast("Sync not yet implemented for this connection type.");
            return sectionView(s, *service);
        }
    }
    bool anyFeed = false;
    // True when at least one bank-feed connection is listed.
    for (const json::Value& c : (*state)->settings["apiConnections"].asArray()) anyFeed = anyFeed || c["type"].asString() == "bankfeed";
    const std::vector<std::string> ids = tokenConnections(**state, only);
    // Example: an id naming a token connection gives ids [that id] and no feed sync; no id, with
    // one bank feed and two token connections, gives both token ids and one sync.
    const bool sync = feedRun && anyFeed;
    // The worker holds the service through `service`. start's result is not checked, so while
    // another run is going nothing is queued and the usual view comes back.
    service->start(only.empty() ? "all" : only, [service, ids, sync] {
        for (const std::string& id : ids) service->runUp(id);
        if (sync) service->syncFeeds("new");
    });
    return sectionView(s, *service);
}

// {id}: the next run reads the connection's whole history again.
Reply reset(LedgerSession& s, FeedService& service, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    // The id is checked before the ledger; a missing id fails with the argument's own error.
    if (!loadedLedger(s.owner)) return Reply::failure("The ledger is not loaded.");
    if (!feeds::connectionById(s.owner.state()->settings, *id)) return Reply::failure("That connection is no longer there.");
    (void)s.apply([&](const ledger::LedgerPtr& current) {
        // Only the connection's lastSync becomes null; upRunOf then starts the next read with an
        // empty `since`.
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
    // Only the question's text; nothing changes until connection_remove.
    return json::Value(json::Object{{"text", views::removalQuestion(**state, *id)}});
}

// {id}: the connection goes with its credentials and everything it downloaded; a bank feed's
// access is withdrawn at the provider first, on the worker.
Reply remove(LedgerSession& s, const Service& service, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    const auto connection = feeds::connectionById((*state)->settings, *id);
    if (!connection) return Reply::failure("That connection is no longer there.");
    // A bank feed has to reach the provider, so its removal runs on the worker and its toasts come
    // through feeds_state.
    if ((*connection)["type"].asString() == "bankfeed") {
        service->start(*id, [service, id = *id] { service->removeFeed(id); });
        return sectionView(s, *service);
    }
    // Other types go at once, under the session's lock the command already holds.
    if (!service->removeNow(s, *id)) return Reply::failure(std::string(owner::kSaveFailed));
    return sectionView(s, *service);
}

// A step of the bank connection dialog, run on the worker; `feeds_state` hands over its answer.
Reply startStep(LedgerSession& s, const Service& service, std::string name, std::function<void()> work) {
    // Only one run at a time: a busy worker fails the command, and the step is not queued.
    if (!service->start(std::move(name), std::move(work))) return Reply::failure("Another bank request is still running.");
    return sectionView(s, *service);
}

// {chosen: [bank account id], history}: the chosen accounts paired with hand-kept ones.
Reply match(LedgerSession& s, const Service& service, const json::Value& args) {
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    // Only ids found among the last offered accounts count; unknown ids are dropped.
    const std::vector<feeds::BankAccount> chosen = service->offered(args["chosen"]);
    if (chosen.empty()) return json::Value(json::Object{{"error", "Tick at least one account to track."}});
    const feeds::Matches matches = feeds::matchFeedAccounts(chosen, ledger::items((*state)->accounts));
    json::Array pairs;
    for (const feeds::AccountPair& p : matches.pairs)
        pairs.push_back(json::Object{{"bankAccountId", p.bank.bankAccountId},
                                     {"bankName", p.bank.name},
                                     {"accountId", p.account->id},
                                     {"accountName", p.account->name},
                                     {"reason", p.reason},
                                     {"exact", p.confidence == feeds::Confidence::Exact}});
    // Zero pairs also take the plural wording; only exactly one pair reads "an account that looks
    // like one".
    const bool one = matches.pairs.size() == 1;
    return json::Value(json::Object{
        {"pairs", std::move(pairs)},
        {"intro", std::string("You already have ") + (one ? "an account" : "accounts") + " that " + (one ? "looks" : "look") +
                      " like " + (one ? "one" : "some") +
                      " of these. Joining them keeps the transactions you typed in and the feed in one place, instead of "
                      "leaving you with two."}});
}

// {chosen, history, joins: [{bankAccountId, accountId}]}: asks for the consent, then connects.
Reply finish(LedgerSession& s, const Service& service, const json::Value& args) {
    feeds::FeedConnection connection;
    connection.chosen = service->offered(args["chosen"]);
    if (connection.chosen.empty()) return Reply::failure("Tick at least one account to track.");
    // Each join pairs a bank account id with an account id already in the ledger; they are not
    // checked here.
    for (const json::Value& j : args["joins"].asArray())
        connection.joins.emplace_back(j["bankAccountId"].asString(), j["accountId"].asString());
    // Without a history choice, "fy" is used.
    const std::string history = optionalTextArg(args, "history").value_or("fy");
    connection.syncSince =
        feeds::historyStart(history, s.clock.today(), records::isoTime(s.clock.nowMs()).substr(0, 10));
    // The connection is copied into the worker, which asks for the consent and then saves.
    return startStep(s, service, "connect", [service, connection, history] { service->finish(connection, history); });
}

}  // namespace

void addFeedCommands(CommandTable& table, const Context& context, std::shared_ptr<LedgerSession> session,
                     std::shared_ptr<CloudAccount> account, std::shared_ptr<ConnectionCredentials> credentials) {
    // One service for every command below, so the runs, toasts and offered accounts are shared
    // between them.
    auto service = std::make_shared<FeedService>(session, std::move(account), std::move(credentials), context.openAddress);
    auto add = [&](std::string name, std::function<Reply(LedgerSession&, const Service&, const json::Value&)> body) {
        // Every command goes through withSession with the same session; the service is captured so
        // it lives as long as the table's commands.
        table.add(std::move(name), withSession(session, [service, body](LedgerSession& s, const json::Value& args) {
                      return body(s, service, args);
                  }));
    };
    add("settings_connections_view", [](LedgerSession& s, const Service& f, const json::Value&) { return view(s, *f); });
    add("connection_add_token", [](LedgerSession& s, const Service& f, const json::Value& a) { return addToken(s, *f, a); });
    add("connection_run", run);
    add("connection_reset", [](LedgerSession& s, const Service& f, const json::Value& a) { return reset(s, *f, a); });
    add("connection_remove_question", [](LedgerSession& s, const Service&, const json::Value& a) { return removalQuestion(s, a); });
    add("connection_remove", remove);
    add("feed_status", [](LedgerSession& s, const Service& f, const json::Value&) {
        return startStep(s, f, "status", [f] { f->status(); });
    });
    add("feed_link", [](LedgerSession& s, const Service& f, const json::Value&) {
        return startStep(s, f, "link", [f] { f->link(); });
    });
    add("feed_accounts", [](LedgerSession& s, const Service& f, const json::Value&) {
        return startStep(s, f, "accounts", [f] { f->accounts(); });
    });
    add("feed_match", match);
    add("feed_finish", finish);
    add("feed_sync", [](LedgerSession& s, const Service& f, const json::Value& a) {
        // Without a range the sync reads only what is new since each account's mark.
        const std::string range = optionalTextArg(a, "range").value_or("new");
        return startStep(s, f, "sync", [f, range] { f->syncFeeds(range); });
    });
    add("feed_check", [](LedgerSession& s, const Service& f, const json::Value& a) -> Reply {
        // Only a JSON true counts as a focus; anything else is treated as the timer.
        const bool onFocus = a["onFocus"].isBool() && a["onFocus"].asBool();
        // checkDue records the time before start is tried, so a check refused by a busy worker
        // still counts as the last one.
        if (f->checkDue(s.clock.nowMs(), onFocus)) f->start("check", [f] { f->checkEvents(); });
        return sectionView(s, *f);
    });
    // Polled by the page while a run is going; each call hands over the queued toasts, review key
    // and step once.
    add("feeds_state", [](LedgerSession&, const Service& f, const json::Value&) -> Reply { return f->takeState(); });
}

}  // namespace oxbel::api
