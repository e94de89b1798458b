// The Inbox screen's commands (inbox_view, notice_open, notice_remove, inbox_mark_all_read) and the
// notice store they share with the shell and the commands that post notices.

#include <array>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/inbox_store.hpp"
#include "api/ledger_session.hpp"
#include "core/ledger/ids.hpp"
#include "core/records/versions.hpp"
#include "core/views/inbox_view.hpp"

namespace oxbel::api {

// A missing store entry reads as empty text, which readNotices turns into the notice list.
inbox::Notices loadNotices(ports::DevicePreferences& preferences) {
    return inbox::readNotices(preferences.get(inbox::kStoreKey).value_or(""));
}

// The whole list is written as one text under one key, so every change rewrites all notices.
Status saveNotices(ports::DevicePreferences& preferences, const inbox::Notices& notices) {
    return preferences.set(inbox::kStoreKey, inbox::storedText(notices));
}

// Load, add, save: the new notice gets the current time and a random six-character base36 id.
Status postNotice(ports::DevicePreferences& preferences, ports::Clock& clock, ports::RandomSource& random,
                  std::string_view type, json::Value data, bool read) {
    return saveNotices(preferences, inbox::postNotice(loadNotices(preferences), type, std::move(data), read,
                                                      records::isoTime(clock.nowMs()), ledger::randomBase36(6, random)));
}

Status refreshCardsDue(ports::DevicePreferences& preferences, ports::Clock& clock, const ledger::LedgerData& ledger) {
    const inbox::Notices before = loadNotices(preferences);
    const inbox::Notices after = inbox::withCardsDue(before, ledger, clock.today(), userDateFormat(preferences),
                                                     records::isoTime(clock.nowMs()));
    // Comparing the stored text of both lists means a refresh that changes nothing writes nothing.
    if (inbox::storedText(after) == inbox::storedText(before)) return success();
    return saveNotices(preferences, after);
}

namespace {

Reply view(LedgerSession& s) {
    s.ensureLoaded();
    // Cards due are refreshed only when the ledger is loaded; a refresh failure is ignored and the
    // list is still answered.
    if (const auto ledger = loadedLedger(s.owner)) (void)refreshCardsDue(s.preferences, s.clock, **ledger);
    return views::inboxJson(loadNotices(s.preferences));
}

// notice_open {id} or {key}: marks the notice read and answers it as it opens.
Reply open(LedgerSession& s, const json::Value& args) {
    inbox::Notices notices = loadNotices(s.preferences);
    // An id argument wins over a key.
    std::string id = optionalTextArg(args, "id").value_or("");
    if (id.empty()) {
        const std::string key = optionalTextArg(args, "key").value_or("");
        // The loop keeps overwriting id, so when several notices share the key the last one in the
        // list is opened.
        for (const auto& n : notices) {
            if (!key.empty() && inbox::keyOf(n) == key) id = n.id;
        }
    }
    // The list is saved even when no notice matched the id.
    notices = inbox::markReadById(std::move(notices), id);
    (void)saveNotices(s.preferences, notices);
    return views::noticeJson(notices, id);
}

Reply remove(LedgerSession& s, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    (void)saveNotices(s.preferences, inbox::removeById(loadNotices(s.preferences), *id));
    // Answers through view, so a removal also brings the cards-due notices up to date.
    return view(s);
}

Reply markAllRead(LedgerSession& s, const json::Value&) {
    (void)saveNotices(s.preferences, inbox::markAllRead(loadNotices(s.preferences)));
    return view(s);
}

// inbox_view takes no arguments; the lambda drops them.
constexpr std::array<std::pair<std::string_view, LedgerCommand>, 4> kCommands{{
    {"inbox_view", [](LedgerSession& s, const json::Value&) { return view(s); }},
    {"notice_open", open},
    {"notice_remove", remove},
    {"inbox_mark_all_read", markAllRead},
}};

}  // namespace

void addInboxCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
