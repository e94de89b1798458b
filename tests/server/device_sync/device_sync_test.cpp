// Two devices of one user syncing through the real server: each has its own data directory,
// ledger owner and client; the server runs on a throwaway PostgreSQL cluster.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>

#include "core/ledger/document.hpp"
#include "core/ledger/records.hpp"
#include "core/owner/outgoing.hpp"
#include "core/records/collections.hpp"
#include "core/records/versions.hpp"
#include "core/sync/sync_pass.hpp"
#include "tests/server/device_sync/device.hpp"
#include "tests/server/support/sync_stack.hpp"

namespace oxbel::devicesync {
namespace {

namespace fs = std::filesystem;
using sync::testing::SyncStack;

// Gives each device a scratch directory of its own, with the process id and a random number
// keeping parallel runs and repeated labels apart.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& label) {
        path = fs::temp_directory_path() / ("oxbel-device-" + label + "-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    // Removal goes through the error-code overload so that a failure never throws from the
    // destructor.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Two devices of one freshly made account, both signed in and unlocked.
struct Pair {
    // Members are built in declaration order, not initializer-list order, so the clock and both
    // directories exist before the devices that hold references to them. The two devices share one
    // clock, so no two of their readings return the same value.
    explicit Pair(const std::string& label)
        : account(sync::testing::createAccount(label)),
          dirA(label + "-a"),
          dirB(label + "-b"),
          a(dirA.path, clock, SyncStack::shared().baseUrl(), SyncStack::shared().anonKey()),
          b(dirB.path, clock, SyncStack::shared().baseUrl(), SyncStack::shared().anonKey()) {
        a.signIn(account.email, account.password);
        b.signIn(account.email, account.password);
    }
    sync::testing::Account account;
    TickingClock clock;
    TempDir dirA, dirB;
    Device a, b;
};

// A failed pass is recorded as a non-fatal failure and returns a default PassResult, so the
// schedule goes on and the final checks report any divergence.
api::PassResult fullPass(Device& d) {
    auto pass = d.sync.syncPass();
    EXPECT_TRUE(pass) << pass.error().message;
    return pass ? *pass : api::PassResult{};
}

// Every test transaction has the same date, type and amount, so only its id and description tell
// it apart and an edit shows as a changed description.
ledger::TxPtr transaction(const std::string& id, const std::string& description) {
    return ledger::makeTransaction(json::Object{{"id", id},
                                                {"date", "2025-03-04"},
                                                {"type", "expense"},
                                                {"amount", 12.5},
                                                {"description", description}});
}

// Appends to whatever transaction list the owner holds when the update runs, not when it is built;
// tx is captured by value so the lambda keeps it alive.
owner::LedgerOwner::Update adding(ledger::TxPtr tx) {
    return [tx](const ledger::LedgerPtr& l) {
        auto list = ledger::items(l->transactions);
        list.push_back(tx);
        return ledger::withCollection(l, &ledger::LedgerData::transactions, ledger::makeCollection(std::move(list)));
    };
}

// Replaces every transaction with a matching id by a copy with the new description; an id that
// matches nothing still yields a freshly built collection with the same items.
owner::LedgerOwner::Update editing(const std::string& id, const std::string& description) {
    return [id, description](const ledger::LedgerPtr& l) {
        auto list = ledger::items(l->transactions);
        for (auto& tx : list)
            if (tx->id == id) tx = ledger::with(tx, "description", json::Value(description));
        return ledger::withCollection(l, &ledger::LedgerData::transactions, ledger::makeCollection(std::move(list)));
    };
}

// What one record ends as: its newest version anywhere, by stamp (a deletion wins a tie).
struct Version {
    std::string updatedAt;
    bool deleted = false;
    std::string content;
    bool newerThan(const Version& other) const {
        // Stamps compare as strings, which orders them as times only while all are written in one
        // fixed-width form. On equal stamps only a deletion beats a live version, so a second
        // version with the same stamp and the same kind never replaces the one already kept.
        return updatedAt != other.updatedAt ? updatedAt > other.updatedAt : deleted && !other.deleted;
    }
};

// Every version any device has held, kept per id as the newest.
class Versions {
public:
    // Folds one device's current document into the record: live transactions and transaction
    // tombstones go through keep, and the note is taken only when the settings stamp is strictly
    // newer than any seen before.
    void look(const ledger::LedgerData& doc) {
        for (const auto& tx : ledger::items(doc.transactions))
            keep(std::string(tx->id), Version{std::string(tx->updatedAt), false, json::stringify(tx->data)});
        for (const auto& t : records::tombstonesOf(doc))
            if (t.collection == "transactions") keep(t.id, Version{t.updatedAt, true, ""});
        const json::Value& stamped = doc.settings["settingsUpdatedAt"];
        // A missing or non-string stamp is read as an empty string, which never compares above a
        // stamp already seen, so it never replaces the note.
        const std::string at(stamped.isString() ? stamped.asString() : "");
        if (at > settingsAt_) {
            settingsAt_ = at;
            note_ = json::stringify(doc.settings["note"]);
        }
    }
    const std::map<std::string, Version>& newest() const { return newest_; }
    const std::string& note() const { return note_; }

private:
    // The first version seen for an id is inserted; after that, only a strictly newer one by
    // newerThan replaces it.
    void keep(const std::string& id, Version v) {
        auto it = newest_.find(id);
        if (it == newest_.end() || v.newerThan(it->second)) newest_[id] = std::move(v);
    }
    std::map<std::string, Version> newest_;
    std::string settingsAt_;
    std::string note_;
};

// Checks one device against the newest versions: every live record is the newest edit, every
// deleted one is gone and keeps its tombstone.
void expectNewest(Device& d, const Versions& versions, const char* name) {
    SCOPED_TRACE(name);
    const auto doc = d.document();
    std::map<std::string, std::string> live;
    for (const auto& tx : ledger::items(doc->transactions)) live[std::string(tx->id)] = json::stringify(tx->data);
    std::set<std::string> tombstones;
    for (const auto& t : records::tombstonesOf(*doc)) tombstones.insert(t.id);
    // Only ids that some device was seen holding are checked here; whether the two devices hold
    // the same set overall is left to the fingerprint comparison in the test.
    for (const auto& [id, v] : versions.newest()) {
        if (v.deleted) {
            EXPECT_FALSE(live.contains(id)) << id << " came back after its deletion at " << v.updatedAt;
            EXPECT_TRUE(tombstones.contains(id)) << "the tombstone of " << id << " was lost";
        } else {
            // ASSERT leaves this function at the first missing record, so this device's remaining
            // records and the note check are skipped.
            ASSERT_TRUE(live.contains(id)) << id << " is missing; its newest version is live at " << v.updatedAt;
            EXPECT_EQ(live[id], v.content) << id << " is not its newest edit";
        }
    }
    // Both sides go through stringify, so the note is compared as its JSON text, the same form in
    // which look stored it.
    EXPECT_EQ(json::stringify(doc->settings["note"]), versions.note());
}

int scheduleCount() {
    const char* asked = std::getenv("OXBEL_SYNC_SCHEDULES");
    // OXBEL_SYNC_SCHEDULES sets how many random schedules run, 200 by default; atoi turns a
    // non-numeric value into 0, which runs none.
    return asked ? std::atoi(asked) : 200;
}

TEST(DeviceSync, RandomSchedulesConvergeOnTheNewestEdits) {
    Pair pair("schedules");
    Device* devices[] = {&pair.a, &pair.b};
    const int schedules = scheduleCount();
    // A fixed seed makes every run draw the same schedules, so a failing schedule number and its
    // trace can be reproduced.
    std::mt19937 rng(20261216);
    for (int s = 0; s < schedules; ++s) {
        SCOPED_TRACE("schedule " + std::to_string(s));
        // A fresh start: the cloud emptied, both devices cleared.
        ASSERT_TRUE(pair.a.backend.remove("records", {{"user_id", pair.account.userId}}));
        ASSERT_TRUE(pair.a.backend.remove("user_settings", {{"user_id", pair.account.userId}}));
        for (Device* d : devices) {
            std::lock_guard held(d->lock);
            d->owner.clearUndo();
            d->owner.clearDeviceData([](const ledger::LedgerPtr& l) { return ledger::withoutSyncedRecords(l); });
        }
        Versions versions;
        std::vector<std::string> ids;
        // Between 6 and 19 steps, since rng() % 14 ranges from 0 to 13.
        const int steps = 6 + static_cast<int>(rng() % 14);
        std::string trace;
        for (int step = 0; step < steps; ++step) {
            Device& d = *devices[rng() % 2];
            const char* deviceName = &d == &pair.a ? "A" : "B";
            const auto live = ledger::items(d.document()->transactions);
            // Seven equally likely actions: 0 add, 1 edit, 2 delete, 3 undo, 4 setting, and 5 or 6
            // sync, so a pass is twice as likely as any other single action. An edit or delete on
            // a device with no live transactions falls through to a sync, and an add is forced
            // while no id exists yet.
            const int action = static_cast<int>(rng() % 7);
            if (action == 0 || ids.empty()) {
                // Ids are numbered per schedule, so the first add in schedule 3 is tx-3-0, and no
                // id repeats across schedules even in server rows.
                ids.push_back("tx-" + std::to_string(s) + "-" + std::to_string(ids.size()));
                d.change(adding(transaction(ids.back(), "made on " + std::string(deviceName))));
                trace += std::string(deviceName) + " add " + ids.back() + "; ";
            } else if (action == 1 && !live.empty()) {
                // The id is drawn from this device's own live records, so only what the acting
                // device currently holds can be edited or deleted.
                const std::string id(live[rng() % live.size()]->id);
                d.change(editing(id, "edit " + std::to_string(step) + " on " + deviceName));
                trace += std::string(deviceName) + " edit " + id + "; ";
            } else if (action == 2 && !live.empty()) {
                const std::string id(live[rng() % live.size()]->id);
                std::lock_guard held(d.lock);
                // Deletion goes through applyUndoable so that a later undo on this device can
                // restore it; the tombstone stamp is a fresh reading of the shared clock.
                d.session.applyUndoable("delete", [&](const ledger::LedgerPtr& l) {
                    return ledger::deleteTransactions(l, {id}, records::isoTime(d.clock.nowMs()));
                });
                trace += std::string(deviceName) + " delete " + id + "; ";
            } else if (action == 3) {
                std::lock_guard held(d.lock);
                // Reverts the most recent undoable change on this device; the trace names it
                // restore.
                d.owner.undo();
                trace += std::string(deviceName) + " restore; ";
            } else if (action == 4) {
                d.change([&](const ledger::LedgerPtr& l) {
                    return ledger::withSetting(l, "note", json::Value("note " + std::to_string(step)));
                });
                trace += std::string(deviceName) + " setting; ";
            } else {
                fullPass(d);
                trace += std::string(deviceName) + " sync; ";
            }
            // Every step's document is folded in, so versions keeps, per record, the newest stamp
            // any device has held at any point in the schedule.
            versions.look(*d.document());
        }
        SCOPED_TRACE(trace);
        // The order is A, B, then A again: A's first pass lets B pull A's changes and push its
        // own, and the last A pass brings down what B pushed.
        for (Device* d : {&pair.a, &pair.b, &pair.a}) {
            fullPass(*d);
            versions.look(*d->document());
        }
        expectNewest(pair.a, versions, "device A");
        expectNewest(pair.b, versions, "device B");
        // The outgoing ledgers of the two devices must give equal fingerprints as well as passing
        // the per-record checks.
        EXPECT_EQ(sync::fingerprint(*owner::outgoingLedger(pair.a.document())),
                  sync::fingerprint(*owner::outgoingLedger(pair.b.document())));
        // Stops at the first failing schedule, so its trace is the last one reported.
        if (::testing::Test::HasFailure()) break;
    }
}

// Another server may write times as "+00:00" or with microseconds; a pull must read them as the
// same versions, or every pull owes a push and the loop pushes for ever.
TEST(DeviceSync, ServerTimeFormsChangeNothingOnAPull) {
    Pair pair("timeforms");
    // Leaves one live record (t1) and one tombstone (t2) on the server, so the rewritten replies
    // carry both updated_at and deleted_at times.
    pair.a.change(adding(transaction("t1", "coffee")));
    pair.a.change(adding(transaction("t2", "lunch")));
    {
        std::lock_guard held(pair.a.lock);
        pair.a.session.applyUndoable("delete", [&](const ledger::LedgerPtr& l) {
            return ledger::deleteTransactions(l, {"t2"}, records::isoTime(pair.a.clock.nowMs()));
        });
    }
    fullPass(pair.a);
    // Each form replaces the trailing Z, so for example ":07.890Z" becomes ":07.890000+00:00" with
    // the first form or ":07.890123+00:00" with the second.
    for (const char* form : {"000+00:00", "123+00:00"}) {
        SCOPED_TRACE(form);
        // "...:07.890Z" comes back as "...:07.890000+00:00" (or with microseconds past the millisecond).
        pair.a.http.rewriteReplies([form](const ports::HttpRequest& request, ports::HttpResponse& reply) {
            if (request.method != "GET" || (request.url.find("/rest/v1/records") == std::string::npos &&
                                            request.url.find("/rest/v1/user_settings") == std::string::npos))
                return;
            // Group 1 captures the key and the stamp up to its Z. The replacement writes it as $01
            // because the two-digit form stops the following digits of form from being read as
            // part of the group number.
            static const std::regex time(R"re(("(?:updated_at|deleted_at)"\s*:\s*"[^"]*)Z")re");
            std::string rewritten = std::regex_replace(reply.body, time, std::string("$01") + form + "\"");
            // The ASSERT makes sure the pull really reads rewritten times; inside the lambda it
            // returns only from the lambda, not from the test.
            ASSERT_TRUE(rewritten != reply.body) << "the reply carries times";
            reply.body = std::move(rewritten);
        });
        const ledger::LedgerPtr before = pair.a.document();
        const std::string fingerprint = sync::fingerprint(*owner::outgoingLedger(before));
        auto pulled = pair.a.sync.pull();
        // The rewrite is removed right after the pull, before any assertion can end the iteration,
        // so later requests see the server's own text.
        pair.a.http.rewriteReplies(nullptr);
        ASSERT_TRUE(pulled) << pulled.error().message;
        // The pull must find nothing to push and must report as synced the very fingerprint the
        // device had before it.
        EXPECT_FALSE(pulled->owesPush);
        ASSERT_TRUE(pulled->synced.has_value());
        EXPECT_EQ(*pulled->synced, fingerprint);
        const ledger::LedgerPtr after = pair.a.document();
        EXPECT_EQ(sync::fingerprint(*owner::outgoingLedger(after)), fingerprint);
        ASSERT_EQ(ledger::items(after->transactions).size(), 1u);
        // Comparing the shared pointers shows the pull kept the live record object itself rather
        // than building an equal copy.
        EXPECT_EQ(ledger::items(after->transactions)[0], ledger::items(before->transactions)[0]) << "the record object is untouched";
        // Every collection's counts must add up to zero: no record is taken as updated, added,
        // conflicting or local-only.
        for (const auto& c : pulled->counts) EXPECT_EQ(c.updated + c.added + c.conflicts + c.localOnly, 0);
    }
}

// A pass that brings nothing new leaves the ledger as it was, the very same document, so nothing
// is saved; a pass that brings something still applies it.
TEST(DeviceSync, APassThatBringsNothingLeavesTheLedgerAlone) {
    Pair pair("nochange");
    pair.a.change(adding(transaction("t1", "coffee")));
    fullPass(pair.a);
    fullPass(pair.b);
    pair.b.change(editing("t1", "coffee and cake"));
    fullPass(pair.b);
    // A, whose copy is older, must get a new document holding B's edit, while B, which pushed that
    // edit, must get back the very same pointer.
    for (Device* d : {&pair.a, &pair.b}) {
        const ledger::LedgerPtr before = d->document();
        auto pulled = d->sync.pull();
        ASSERT_TRUE(pulled) << pulled.error().message;
        if (d == &pair.a) {
            ASSERT_NE(d->document(), before) << "B's edit is applied";
            EXPECT_EQ(ledger::items(d->document()->transactions).at(0)->data["description"].asString(), "coffee and cake");
            const ledger::LedgerPtr applied = d->document();
            ASSERT_TRUE(d->sync.pull());
            EXPECT_EQ(d->document(), applied) << "the second pull brings nothing";
        } else {
            EXPECT_EQ(d->document(), before) << "nothing new: the very same document";
        }
        EXPECT_FALSE(pulled->owesPush);
    }
}

// A device does not open again the rows it pushed or read before, but when another device resets
// the encryption and writes the same versions under a new key, the next pull must notice it.
TEST(DeviceSync, AnEncryptionResetElsewhereIsNoticedThoughEveryVersionIsKnown) {
    Pair pair("resetelsewhere");
    pair.a.change(adding(transaction("t1", "coffee")));
    fullPass(pair.a);
    fullPass(pair.b);
    // After this pull A has seen every row version on the server before B resets the key.
    ASSERT_TRUE(pair.a.sync.pull());
    // B resets with a new password, and its pass then writes the same versions sealed under the
    // new key.
    ASSERT_TRUE(pair.b.vault.resetEncryption(pair.account.password + "-new"));
    fullPass(pair.b);
    auto pulled = pair.a.sync.pull();
    // The pull must fail even though every version is already known to A, because the rows no
    // longer open under A's key.
    ASSERT_FALSE(pulled) << "rows sealed under another key were taken as seen";
    EXPECT_EQ(pulled.error().message, cloud::kDecryptFailed);
    // After the failed decryption, A's vault no longer holds a key.
    EXPECT_FALSE(pair.a.vault.hasKey()) << "the card asks for the new password";
}

// A push that breaks at the third slice (rows 1,000 to 1,200) leaves the first two written; the
// next pass writes everything.
TEST(DeviceSync, APushThatFailsAt1200RowsIsCompletedByTheNextPass) {
    Pair pair("slices");
    // All 1200 transactions arrive in one change. Since two slices leave 1000 rows on the server,
    // each slice carries 500 rows.
    pair.a.change([](const ledger::LedgerPtr& l) {
        std::vector<ledger::TxPtr> list;
        for (int i = 0; i < 1200; ++i) list.push_back(transaction("bulk-" + std::to_string(i), "row " + std::to_string(i)));
        return ledger::withCollection(l, &ledger::LedgerData::transactions, ledger::makeCollection(std::move(list)));
    });
    int recordPushes = 0;
    pair.a.http.failNext([&](const ports::HttpRequest& r) {
        // Only record POSTs reach the counter, because && short-circuits, and the third one fails.
        // FaultyHttp drops the filter once it fires, so the next pass is not cut.
        return r.method == "POST" && r.url.find("/rest/v1/records") != std::string::npos && ++recordPushes == 3;
    });
    auto broken = pair.a.sync.syncPass();
    ASSERT_FALSE(broken);
    EXPECT_EQ(pair.a.backend.select("records", "id")->size(), 1000u) << "the slices before the failure stay written";
    // A broken pass saves no last-sync stamp.
    EXPECT_FALSE(pair.a.session.preferences.get(sync::kLastSyncPreference).has_value());

    const api::PassResult done = fullPass(pair.a);
    // The check is at least 1200 rather than exactly, since the completing pass may send again
    // rows the broken pass already wrote.
    EXPECT_GE(done.pushed, 1200u);
    EXPECT_GE(pair.a.backend.select("records", "id")->size(), 1200u);
    fullPass(pair.b);
    EXPECT_EQ(ledger::items(pair.b.document()->transactions).size(), ledger::items(pair.a.document()->transactions).size());
}

// A settings read that fails is not "no row": the pass must not overwrite the cloud's newer blob
// with this device's older one.
TEST(DeviceSync, AFailedSettingsReadNeverOverwritesNewerCloudSettings) {
    Pair pair("settingsread");
    pair.a.change([](const ledger::LedgerPtr& l) { return ledger::withSetting(l, "note", json::Value("old")); });
    fullPass(pair.a);
    fullPass(pair.b);
    pair.b.change([](const ledger::LedgerPtr& l) { return ledger::withSetting(l, "note", json::Value("newer")); });
    fullPass(pair.b);
    // Only the settings GET of A's next pass is dropped; the second pass reads the settings
    // normally.
    pair.a.http.failNext([](const ports::HttpRequest& r) {
        return r.method == "GET" && r.url.find("/rest/v1/user_settings") != std::string::npos;
    });
    fullPass(pair.a);
    fullPass(pair.a);
    // A ends with B's newer note, and B still holds it after its own pass, so A never pushed its
    // old note over it.
    EXPECT_EQ(pair.a.document()->settings["note"].asString(), "newer");
    fullPass(pair.b);
    EXPECT_EQ(pair.b.document()->settings["note"].asString(), "newer");
}

}  // namespace
}  // namespace oxbel::devicesync
