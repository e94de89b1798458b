// Updates and what's new: telling an update from a reinstall at start, the release notes to show,
// the update check and install (on the update service's thread), the restart, and the question
// asked after a reinstall.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/inbox_store.hpp"
#include "api/ledger_session.hpp"
#include "api/update_service.hpp"
#include "core/json/value.hpp"
#include "core/updates/installation.hpp"
#include "core/updates/versions.hpp"
#include "core/views/updates_view.hpp"
#include "host/install_stamp.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::api {
namespace {

constexpr std::string_view kSeenVersion = "oxbel_seen_version";
constexpr std::string_view kInstallStamp = "oxbel_install_stamp";
constexpr std::string_view kUpdatingTo = "oxbel_updating_to";
constexpr std::string_view kReinstallNotice = "oxbel_reinstall_notice";
constexpr std::string_view kOnboarded = "oxbel_onboarded";

// Works out the installation's status and keeps the stamp for next time. A reinstall ends a cloud
// session this device still holds and leaves the question pending, saying whether it did.
Reply checkInstallation(LedgerSession& s, CloudAccount& account) {
    ports::DevicePreferences& prefs = s.preferences;
    const std::optional<std::string> current = host::installStamp();
    const std::optional<std::string> stored = prefs.get(kInstallStamp);
    const std::string updatingTo = prefs.get(kUpdatingTo).value_or("");
    const updates::Installation status = updates::installationStatus(current, stored, updatingTo, settings::kVersion);
    if (current) (void)prefs.set(kInstallStamp, *current);
    (void)prefs.remove(kUpdatingTo);
    if (status == updates::Installation::Reinstalled) {
        const bool signedOut = account.endSessionAfterReinstall();
        (void)prefs.set(kReinstallNotice, json::stringify(json::Value(json::Object{{"signedOut", signedOut}})));
    }
    return json::Value(json::Object{{"status", updates::installationName(status)}});
}

// The notes to show now, marking the running version seen, and the "whatsnew" notice with the
// three newest entries: posted as read when there is nothing new to show.
Reply whatsNew(LedgerSession& s) {
    s.ensureLoaded();
    const auto ledger = loadedLedger(s.owner);
    if (!ledger) return Reply::failure(ledger.error());
    const bool onboarded = s.preferences.get(kOnboarded) == "1" || !ledger::items((*ledger)->transactions).empty();
    const std::optional<std::string> seen = s.preferences.get(kSeenVersion);
    const auto show = updates::notesToShow(seen ? std::optional<std::string_view>(*seen) : std::nullopt,
                                           settings::kVersion, onboarded);
    (void)s.preferences.set(kSeenVersion, settings::kVersion);
    const auto recent = updates::notesUpTo(settings::kVersion, 3);
    if (!recent.empty()) {
        (void)postNotice(s.preferences, s.clock, s.random, "whatsnew",
                         json::Object{{"key", "whatsnew"},
                                      {"summary", "What's new in Oxbel " + std::string(recent.front().version)},
                                      {"detail", recent.front().items.front()},
                                      {"icon", "gift"},
                                      {"notes", views::releaseNotesJson(recent)}},
                         show.empty());
    }
    return json::Value(json::Object{{"show", views::releaseNotesJson(show)}});
}

Reply reinstallQuestion(LedgerSession& s) {
    const std::optional<std::string> notice = s.preferences.get(kReinstallNotice);
    if (!notice) return json::Value();
    s.ensureLoaded();
    const auto ledger = loadedLedger(s.owner);
    if (!ledger) return Reply::failure(ledger.error());
    const auto parsed = json::parse(*notice);
    const bool signedOut = parsed && (*parsed.value)["signedOut"].asBool();
    json::Value question = views::reinstallQuestionJson(**ledger, signedOut);
    if (question.isNull()) (void)s.preferences.remove(kReinstallNotice);  // nothing to ask about
    return question;
}

json::Value updateState(UpdateService& service) {
    const UpdateService::State state = service.state();
    json::Value installed;
    if (state.installed) {
        installed = json::Object{
            {"replaced", state.installed->replaced},
            {"message", state.installed->replaced
                            ? std::string()
                            : views::manualInstallText(state.offer ? state.offer->version : "",
                                                       state.installed->verifiedFile.string())},
        };
    }
    return json::Object{
        {"configured", state.configured},
        {"checking", state.checking},
        {"installing", state.installing},
        {"offer", state.offer ? views::updateOfferJson(state.offer->version, settings::kVersion) : json::Value()},
        {"error", state.error.empty() ? json::Value() : json::Value("Update failed: " + state.error)},
        {"installed", installed},
    };
}

// Runs the executable at `path` (the new one after an update) with the arguments this one was
// started with.
Reply restart(const std::filesystem::path& path) {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (std::size_t start = 0; start < cmdline.size();) {
        const std::size_t end = cmdline.find('\0', start);
        args.push_back(cmdline.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (args.empty() || path.empty()) return Reply::failure("The app could not be restarted.");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The new program starts with nothing of this one open but the standard streams: no socket
    // left listening, no database handle or lock carried over.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        if (fd > 2) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ::execv(path.c_str(), argv.data());
    return Reply::failure("The app could not be restarted.");
}

}  // namespace

void addUpdateCommands(CommandTable& table, const Context& context, std::shared_ptr<LedgerSession> session,
                       std::shared_ptr<CloudAccount> account) {
    auto services = servicesOf(context);
    if (!services->updates) services->updates = std::make_shared<UpdateService>(context.dataDir);
    std::shared_ptr<UpdateService> service = services->updates;
    auto locked = [&](std::string name, std::function<Reply(LedgerSession&, const json::Value&)> body) {
        table.add(std::move(name), withSession(session, std::move(body)));
    };
    locked("installation_check", [account](LedgerSession& s, const json::Value&) { return checkInstallation(s, *account); });
    locked("whats_new", [](LedgerSession& s, const json::Value&) { return whatsNew(s); });
    locked("reinstall_question", [](LedgerSession& s, const json::Value&) { return reinstallQuestion(s); });
    locked("reinstall_keep", [](LedgerSession& s, const json::Value&) -> Reply {
        (void)s.preferences.remove(kReinstallNotice);
        return json::Value();
    });
    // update_check {onFocus?}: starts a check when one is due; update_state tells how it went.
    locked("update_check", [service](LedgerSession& s, const json::Value& args) -> Reply {
        const bool onFocus = args["onFocus"].asBool();
        if (updates::checkDue(service->state().lastCheckMs, s.clock.nowMs(), onFocus)) service->check(s.clock.nowMs());
        return json::Value();
    });
    locked("update_state", [service](LedgerSession&, const json::Value&) -> Reply { return updateState(*service); });
    // Marks the version being installed first, so the next start knows an update from a reinstall.
    locked("update_install", [service](LedgerSession& s, const json::Value&) -> Reply {
        const auto offer = service->state().offer;
        if (!offer) return Reply::failure("No update is waiting to be installed.");
        (void)s.preferences.set(kUpdatingTo, offer->version);
        service->install();  // ignored while one runs
        return json::Value();
    });
    // Every change is saved as it is made, so nothing is held back by restarting.
    locked("app_restart", [service](LedgerSession&, const json::Value&) -> Reply { return restart(service->executable()); });
}

}  // namespace oxbel::api
