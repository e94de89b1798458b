/*
 * Builds the short labels that name undo steps, each a verb phrase plus either a quoted,
 * length-capped description or a count with its noun made singular or plural.
 */
#include "core/owner/undo_steps.hpp"

#include "core/text/text.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::owner {

namespace {

std::string quoted(std::string_view description) {
    const std::string_view trimmed = text::trim(description);
    // A blank or all-space description becomes the bare word "transaction", unquoted.
    if (trimmed.empty()) return "transaction";
    const std::string_view start = text::firstCharacters(trimmed, kQuotedLength);
    if (start.size() == trimmed.size()) return "“" + std::string(trimmed) + "”";
    // Too long a description keeps kQuotedLength − 1 characters, trimmed, plus "…", so the quoted
    // text never exceeds kQuotedLength. For example, a 50-character description becomes its first
    // 39 characters and an ellipsis.
    return "“" + std::string(text::trim(text::firstCharacters(trimmed, kQuotedLength - 1))) + "…”";
}

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    // Only exactly one takes the singular: "1 transfer", but "0 transfers" and "3 transfers".
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::string saveStep(std::string_view description, bool edited) {
    return (edited ? "Edit " : "Add ") + quoted(description);
}

std::string deleteStep(std::string_view description) { return "Delete " + quoted(description); }

std::string importStep(std::size_t rows) { return "Import of " + counted(rows, "transaction", "transactions"); }

std::string linkTransfersStep(std::size_t pairs) { return "Link " + counted(pairs, "transfer", "transfers"); }

std::string listStep(std::string_view action, std::string_view list, std::string_view name) {
    return std::string(action) + " " + std::string(list) + " " + quoted(name);
}

std::string accountStep(std::string_view name, bool edited) {
    return (edited ? "Edit account " : "Add account ") + quoted(name);
}

std::string bankStep(std::string_view verb, std::string_view name) { return std::string(verb) + " bank " + quoted(name); }

}  // namespace oxbel::owner
