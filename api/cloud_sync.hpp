#pragma once
// One sync pass over the network: read every row the account has in the cloud, merge it with this
// device's ledger, and in a full pass write every record back, sealed under the data key.
//
// Invariants:
// - Calls block on the network: they run on a worker thread, never on the command thread, with
//   the caller holding the account's cloud lock (the client is used by one thread at a time).
// - The ledger is read, and the merged result applied, under the session's lock through the
//   owner's `applyCloudSync`, so an edit made while the pass ran survives it and is saved as
//   any change is.
// - What goes up is built from `outgoingLedger` only: what stays on the device never leaves.
// - Without an unlocked key nothing is read or written ("Oxbel is locked. …").
// - A push that fails part-way leaves its earlier slices written; the next pass writes all again.
// - A settings read that fails is not "no settings row": the pass goes on with the records, but
//   the settings row is not written, so a newer blob in the cloud is never overwritten by a copy
//   that could not see it.
// - A record that cannot be opened fails the pass; when another device has reset the encryption
//   meanwhile, the key is forgotten so the card asks for the new password.
// - A row is opened only when its sealed payload is not one this object has already seen open
//   (read, or sealed and pushed) under the key in memory and it holds a version the ledger lacks
//   (core/sync/cloud_rows.hpp). What was seen is forgotten when the key changes (a password
//   reset), the user changes, or the session ends; it holds digests only, never a plain record.
// - A pull whose cloud copy holds exactly the ledger's own records (`sync::mirrorsLocal`), against
//   the very ledger object and settings row of an earlier pull that owed nothing and changed
//   nothing, is not merged again: the merge of the same inputs gives the same result (no record
//   lacked an id or a time, no repair was made, or that pull would have owed or changed). The
//   remembered pull is forgotten with the payloads seen.
// - A pass whose merge leaves every local record, deletion mark and setting as it was does not
//   touch the ledger at all: no new version, no save, no undo entry.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "api/ledger_session.hpp"
#include "core/cloud/backend_client.hpp"
#include "core/cloud/key_vault.hpp"
#include "core/sync/cloud_rows.hpp"
#include "core/sync/sync_pass.hpp"

namespace oxbel::api {

// (rows written so far, rows to write) after each slice of a push.
using PushProgress = std::function<void(std::size_t written, std::size_t total)>;

struct PassResult {
    std::array<records::MergeCounts, 6> counts;
    bool owesPush = false;
    std::size_t pushed = 0;
    // The fingerprint of the pass's result when it owes the cloud nothing.
    std::optional<std::string> synced;
    std::string at;  // when a full pass finished ("oxbel_last_sync")
};

class CloudSync {
public:
    CloudSync(cloud::BackendClient& backend, cloud::KeyVault& vault, LedgerSession& session);

    // Whether a key is in memory, after trying the one remembered on this device.
    bool unlocked();

    cloud::BackendClient& backend() { return backend_; }
    cloud::KeyVault& vault() { return vault_; }

    // A pull: the cloud's rows merged into the ledger; nothing written.
    cloud::Outcome<PassResult> pull();
    // A full pass: pull, push the merged ledger, then "oxbel_last_sync" is the time.
    cloud::Outcome<PassResult> syncPass(const PushProgress& progress = {});

private:
    struct Pulled {
        sync::PassMerge merge;
        bool settingsRead = false;
    };
    cloud::Outcome<Pulled> pullCloud(const cloud::KeyAndOwner& held);
    cloud::Outcome<std::size_t> pushCloud(const cloud::KeyAndOwner& held, const Pulled& pulled,
                                          const PushProgress& progress);
    PassResult apply(const Pulled& pulled);
    std::string now();
    // The payloads seen open under `held`, forgotten first when the key or its owner changed.
    sync::OpenedRows& openedUnder(const cloud::KeyAndOwner& held);
    void forgetOpened();
    // The pull to reuse for `local` and `settingsRow`, when nothing can have changed since it.
    const sync::PassMerge* settledFor(const ledger::LedgerPtr& local, const std::optional<json::Value>& settingsRow) const;

    cloud::BackendClient& backend_;
    cloud::KeyVault& vault_;
    LedgerSession& session_;
    sync::OpenedRows opened_;
    // The key generation and owner `opened_` was filled under (no copy of the key itself).
    std::optional<std::pair<std::uint64_t, std::string>> openedUnder_;
    // The last pull that found the cloud mirroring the ledger and owed and changed nothing.
    struct Settled {
        ledger::LedgerPtr local;
        std::optional<json::Value> settingsRow;
        sync::PassMerge merge;
    };
    std::optional<Settled> settled_;
};

}  // namespace oxbel::api
