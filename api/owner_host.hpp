#pragma once
// The ledger owner with the host's side of its ports, shared by every command that reads or
// changes the ledger.
//
// Invariants:
// - One owner per command table, living as long as the table; it loads at its first command.
// - Every use of the owner runs under the host services' lock (see withOwner), so a save never
//   overlaps another command's use of the store.

#include <functional>
#include <iostream>
#include <memory>

#include "api/commands.hpp"
#include "core/owner/ledger_owner.hpp"
#include "host/owner_ports.hpp"

namespace oxbel::api {

class PageNotices : public ports::Notices {
public:
    explicit PageNotices(std::function<void(std::string_view, json::Value)> publish)
        : publish_(std::move(publish)) {}
    void toast(std::string_view text) override {
        if (publish_)
            publish_("toast", json::Value(text));
        else
            std::cerr << "oxbel: " << text << '\n';
    }
    void console(std::string_view line) override { std::cerr << "oxbel: " << line << '\n'; }

private:
    std::function<void(std::string_view, json::Value)> publish_;
};

// The owner with the host's side of its ports; lives as long as the command table.
struct OwnerHost {
    OwnerHost(const Context& context, std::shared_ptr<HostServices> shared)
        : services(std::move(shared)),
          store(services->store),
          preferences(services->preferences),
          files(context.dataDir, services->store),
          notices(context.publish),
          owner({store, preferences, files, clock, random, notices}) {}

    std::shared_ptr<HostServices> services;
    host::RecordStorePort store;
    host::PreferencesPort preferences;
    host::DeviceFilesPort files;
    host::SystemClock clock;
    host::SystemRandom random;
    host::FileSaverPort saver;
    PageNotices notices;
    owner::LedgerOwner owner;
    bool loaded = false;
};

// The owner's document ready to read, or why it is not (a failed load, or not loaded yet).
Result<ledger::LedgerPtr> loadedLedger(const owner::LedgerOwner& owner);

using OwnerBody = std::function<Reply(OwnerHost& host, const json::Value& args)>;

// A handler that runs `body` with the owner loaded, under the services' lock.
Handler withOwner(std::shared_ptr<OwnerHost> host, OwnerBody body);

}  // namespace oxbel::api
