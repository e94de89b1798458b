/*
 * Turns the frame's waiting counts into the JSON the shell's frame reads. The badge rules live in
 * shell::frameBadges; this file only passes badge texts through textOrNull and names the press
 * target as a string.
 */
#include "core/views/shell_state.hpp"

#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

// Gives each press target the string the page switches on. The return after the switch covers a
// value outside the four named cases and reads it as the unassigned rows.
std::string_view pressName(shell::UnassignedPress press) {
    switch (press) {
        case shell::UnassignedPress::AccountTriage: return "account-triage";
        case shell::UnassignedPress::ProfileTriage: return "profile-triage";
        case shell::UnassignedPress::CategoryDeck: return "category-deck";
        case shell::UnassignedPress::UnassignedRows: return "unassigned-rows";
    }
    return "unassigned-rows";
}

}  // namespace

json::Value shellStateJson(const shell::Waiting& waiting, std::size_t unreadNotices, bool updateAvailable) {
    const shell::FrameBadges badges = shell::frameBadges(waiting, unreadNotices);
    return json::Object{
        {"unassigned", json::Object{
                           {"badge", textOrNull(badges.unassigned.badge)},
                           {"amber", badges.unassigned.amber},
                           {"tooltip", badges.unassigned.tooltip},
                           {"press", pressName(badges.unassigned.press)},
                       }},
        {"inboxBadge", textOrNull(badges.inbox)},
        {"drawerLabel", badges.drawerLabel},
        {"pending", badges.pending},
        {"updateAvailable", updateAvailable},
    };
}

}  // namespace oxbel::views
