/*
 * Reads and edits the user's merchant aliases, which are stored as one JSON object mapping a raw
 * name to the name shown in its place. Edits return a new object and never change the one passed
 * in.
 */
#include "core/categorise/aliases.hpp"

#include "core/ledger/names.hpp"
#include "core/text/text.hpp"

namespace oxbel::categorise {

// The raw name is checked first, so its problem is the one reported when both names are bad.
std::optional<std::string> aliasProblem(std::string_view raw, std::string_view alias) {
    if (auto problem = ledger::nameProblem(text::trim(raw), "A raw name")) return problem;
    return ledger::nameProblem(text::trim(alias), "An alias");
}

json::Value withAlias(const json::Value& merchants, std::string_view raw, std::string_view alias) {
    raw = text::trim(raw);
    alias = text::trim(alias);
    if (raw.empty() || alias.empty()) return merchants;
    return json::withMember(merchants, raw, json::Value(alias));
}

json::Value withoutAlias(const json::Value& merchants, std::string_view raw) {
    return json::withoutMember(merchants, raw);
}

// Matching ignores case and looks for the raw name anywhere in the description. The first member
// in the object's order wins, and members with an empty name or alias are skipped.
std::string aliasByContainment(std::string_view description, const json::Value& merchants) {
    const std::string lower = text::lower(description);
    for (const json::Member& member : merchants.asObject()) {
        std::string_view alias = member.second.asString();
        if (member.first.empty() || alias.empty()) continue;
        if (lower.find(text::lower(member.first)) != std::string::npos) return std::string(alias);
    }
    return std::string(description);
}

std::optional<std::string_view> aliasByKey(std::string_view key, const json::Value& merchants) {
    const json::Value* alias = merchants.find(key);
    // A value that is not text, or is empty text, counts as no alias.
    if (alias && alias->isString() && !alias->asString().empty()) return alias->asString();
    return std::nullopt;
}

}  // namespace oxbel::categorise
