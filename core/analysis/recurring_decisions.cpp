/*
 * Reads and writes the user's recurring decisions in the settings JSON. decisionFor reads a stored
 * record. The two writers check the key and the value against fixed lists, then
 * withDecisionMembers builds new settings with that one record updated. Its inputs are const, and
 * the result is a new value.
 */
#include "core/analysis/recurring_decisions.hpp"

#include <array>

namespace oxbel::analysis {

namespace {

// Holds every kind suggestKind can return, plus "none", which detection uses to drop a group.
constexpr std::array<std::string_view, 7> kKinds{"subscription", "bill",  "spending", "income",
                                                 "received",     "sent",  "none"};
constexpr std::array<std::string_view, 3> kLapses{"cancelled", "active", "paused"};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& values, std::string_view v) {
    for (std::string_view x : values)
        if (x == v) return true;
    return false;
}

json::Value withDecisionMembers(const json::Value& settings, std::string_view key,
                                std::string_view field, std::string_view value,
                                std::string_view stampField, std::string_view stamp) {
    const json::Value& decisions = settings["recurringDecisions"];
    // A missing or non-object map, or a non-object entry, makes the record start as an empty
    // object.
    const json::Value* current = decisions.isObject() ? decisions.find(key) : nullptr;
    json::Value record = current && current->isObject() ? *current : json::Value(json::Object{});
    // The value and its stamp are set together. Any other members of an existing record are
    // carried into the copy.
    record = json::withMember(record, field, json::Value(value));
    record = json::withMember(record, stampField, json::Value(stamp));
    // A `recurringDecisions` member that is not an object is replaced by a new map, and its old
    // content is dropped.
    json::Value map = decisions.isObject() ? decisions : json::Value(json::Object{});
    return json::withMember(settings, "recurringDecisions", json::withMember(map, key, record));
}

}  // namespace

RecurringDecision decisionFor(const json::Value& decisions, std::string_view key) {
    const json::Value* d = decisions.isObject() ? decisions.find(key) : nullptr;
    // A missing or non-object record gives the default, all-empty decision.
    if (!d || !d->isObject()) return {};
    return {std::string((*d)["kind"].asString()), std::string((*d)["decidedAt"].asString()),
            std::string((*d)["lapse"].asString()), std::string((*d)["lapseAt"].asString())};
}

bool isRecurringKind(std::string_view kind) { return oneOf(kKinds, kind); }

Result<json::Value> withRecurringKind(const json::Value& settings, std::string_view key,
                                      std::string_view kind, std::string_view decidedAt) {
    // The key is checked first, so an empty key with a bad kind reports the missing key.
    if (key.empty()) return Result<json::Value>::failure("Choose a recurring movement to sort.");
    if (!isRecurringKind(kind))
        return Result<json::Value>::failure("\"" + std::string(kind) + "\" is not a kind of recurring movement.");
    return withDecisionMembers(settings, key, "kind", kind, "decidedAt", decidedAt);
}

Result<json::Value> withLapseAnswer(const json::Value& settings, std::string_view key,
                                    std::string_view lapse, std::string_view today) {
    if (key.empty()) return Result<json::Value>::failure("Choose a recurring movement to answer for.");
    if (!oneOf(kLapses, lapse))
        return Result<json::Value>::failure("\"" + std::string(lapse) + "\" is not an answer to whether it has stopped.");
    // The lapse is stamped with `today`. Detection keeps it in force only while this stamp is not
    // earlier than the group's last charge.
    return withDecisionMembers(settings, key, "lapse", lapse, "lapseAt", today);
}

}  // namespace oxbel::analysis
