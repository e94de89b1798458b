/*
 * Builds the Inbox screen: one row per notice and the page of a single opened notice. Notices of
 * type "import-review" get a fixed icon and title, while others take their icon, summary or
 * message and detail from their data, falling back to defaults. A notice whose data holds a
 * non-empty notes array opens as a "What's new" page split into sections, with no detail text and
 * no remove button.
 */
#include "core/views/inbox_view.hpp"

#include "core/text/local_time.hpp"

namespace oxbel::views {
namespace {

constexpr std::string_view kImportReview = "import-review";

// Callers treat an empty result as absent through firstOf.
std::string_view text(const json::Value& data, std::string_view name) { return data[name].asString(); }

// Returns the first non-empty text in order, else otherwise: an empty summary with message "Saved"
// gives "Saved".
std::string_view firstOf(std::initializer_list<std::string_view> texts, std::string_view otherwise) {
    for (const std::string_view t : texts) {
        if (!t.empty()) return t;
    }
    return otherwise;
}

std::string_view iconOf(const inbox::Notice& n) {
    if (n.type == kImportReview) return "compare";
    return firstOf({text(n.data, "icon")}, "bag");
}

std::string_view titleOf(const inbox::Notice& n) {
    if (n.type == kImportReview) return "New imports to review";
    return firstOf({text(n.data, "summary"), text(n.data, "message")}, "Notification");
}

std::string_view previewOf(const inbox::Notice& n) {
    if (n.type == kImportReview) {
        return firstOf({text(n.data, "summary"), text(n.data, "message")}, "Bank transactions await review.");
    }
    // No fallback here, so an ordinary notice's preview can be empty.
    return text(n.data, "detail");
}

// The first notes entry gets a null heading and each later one "Version " plus its version; items
// that are not strings are dropped.
json::Value sectionsOf(const json::Value& notes) {
    json::Array sections;
    bool first = true;
    for (const json::Value& entry : notes.asArray()) {
        json::Array items;
        for (const json::Value& item : entry["items"].asArray()) {
            if (item.isString()) items.emplace_back(item.asString());
        }
        sections.emplace_back(json::Object{
            {"heading", first ? json::Value() : json::Value("Version " + std::string(entry["version"].asString()))},
            {"items", std::move(items)},
        });
        first = false;
    }
    return sections;
}

}  // namespace

json::Value inboxJson(const inbox::Notices& notices) {
    // Counted once, then used for both the status line and the mark-all button.
    const std::size_t unread = inbox::unreadCount(notices);
    json::Array rows;
    for (const inbox::Notice& n : notices) {
        rows.emplace_back(json::Object{
            {"id", n.id},
            {"key", inbox::keyOf(n)},
            {"review", n.type == kImportReview},
            {"icon", iconOf(n)},
            {"title", titleOf(n)},
            {"preview", previewOf(n)},
            {"time", text::localDayTime(n.ts)},
            {"unread", !n.read},
        });
    }
    // Three cases: no notices at all, some unread such as "2 unread", or "All read".
    std::string line = notices.empty() ? "Nothing needs your attention"
                       : unread > 0    ? std::to_string(unread) + " unread"
                                       : "All read";
    // markAllRead is null when nothing is unread, so the button is only offered when it would
    // change something.
    return json::Object{
        {"title", "Inbox"},
        {"line", line},
        {"markAllRead", unread > 0 ? json::Value("Mark all read") : json::Value()},
        {"rows", std::move(rows)},
        {"empty", json::Object{{"title", "Nothing to review"}, {"text", "Import notifications and alerts appear here."}}},
    };
}

json::Value noticeJson(const inbox::Notices& notices, std::string_view id) {
    // Linear search by id; the first match wins.
    for (const inbox::Notice& n : notices) {
        if (n.id != id) continue;
        const json::Value& notes = n.data["notes"];
        // hasNotes decides the title, whether sections or detail is filled, and whether removal is
        // offered.
        const bool hasNotes = !notes.asArray().empty();
        return json::Object{
            {"id", n.id},
            {"back", "Inbox"},
            {"title", hasNotes ? "What's new" : "Inbox"},
            {"icon", iconOf(n)},
            {"summary", firstOf({text(n.data, "summary"), text(n.data, "message")}, "Notification")},
            {"time", text::localDayTime(n.ts)},
            {"sections", hasNotes ? sectionsOf(notes) : json::Value()},
            {"detail", hasNotes ? json::Value() : json::Value(text(n.data, "detail"))},
            {"remove", hasNotes ? json::Value() : json::Value("Remove from Inbox")},
        };
    }
    // No notice with this id gives null.
    return json::Value();
}

}  // namespace oxbel::views
