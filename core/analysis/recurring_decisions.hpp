#pragma once
// The user's answers about recurring movements (settings member `recurringDecisions`: group key →
// {kind, decidedAt, lapse, lapseAt}).
//
// Invariants:
// - Answers are the only stored part of recurring detection; they are never removed here, and
//   each write keeps the record's other members (and members a later version may add).
// - A kind of "none" says the movement is not recurring: the group is never listed again.
// - A lapse answer ("cancelled", "active", "paused") is dated with the local day it was given;
//   detection voids it once a charge dated after that day arrives.
// - Writers return the whole new settings value for the ledger owner to apply as one change.

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/value.hpp"

namespace oxbel::analysis {

struct RecurringDecision {
    std::string kind;  // "" when the user has not sorted the movement
    std::string decidedAt;
    std::string lapse;  // "" when the user has not answered
    std::string lapseAt;
};

// The decision stored for `key` in a `recurringDecisions` map; empty fields when there is none
// or when a member is not text.
RecurringDecision decisionFor(const json::Value& decisions, std::string_view key);

bool isRecurringKind(std::string_view kind);

// Settings with the movement `key` sorted as `kind` at `decidedAt` (ISO 8601 UTC with
// milliseconds). An unknown kind is refused with a message.
Result<json::Value> withRecurringKind(const json::Value& settings, std::string_view key,
                                      std::string_view kind, std::string_view decidedAt);

// Settings with the answer to "has it stopped?" for `key`, dated `today` (YYYY-MM-DD).
Result<json::Value> withLapseAnswer(const json::Value& settings, std::string_view key,
                                    std::string_view lapse, std::string_view today);

}  // namespace oxbel::analysis
