/*
 * Edits the two settings lists that define categories. The custom list holds entries, either bare
 * strings or objects matched by their name member. The deleted list holds the built-in names to
 * hide. saveCategory trims and checks the form, merges it into an existing entry under the new or
 * old name, then takes the saved name off the deleted list. deleteCategory drops the entry and
 * hides a built-in name. Both write the custom list first and the deleted list second through
 * withSetting, so each answer is a new ledger sharing what did not change.
 */
#include "core/ledger/category_edits.hpp"

#include <algorithm>

#include "core/ledger/categories.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/names.hpp"
#include "core/text/text.hpp"

namespace oxbel::ledger {

namespace {

constexpr std::string_view kCustomKey = "customCategories";
constexpr std::string_view kDeletedKey = "deletedCategories";

// Returns a copy, so callers can edit the list without touching the shared settings value.
json::Array listOf(const json::Value& settings, std::string_view key) {
    const auto list = settings[key].asArray();
    return {list.begin(), list.end()};
}

// Matches both shapes an entry can take: a bare string, or an object whose name member holds the
// text. The lambda keeps only a view, so the caller's name must outlive it.
auto named(std::string_view name) {
    return [name](const json::Value& v) { return (v.isString() ? v : v["name"]).asString() == name; };
}

LedgerPtr withDeletedNames(const LedgerPtr& ledger, json::Array names) {
    return withSetting(ledger, kDeletedKey, json::Value(std::move(names)));
}

// `deletedCategories` with a built-in name that leaves the list.
json::Array withBuiltInRemoved(json::Array deleted, std::string_view name) {
    // Only built-in names are recorded, and only once, so deleting the same built-in twice leaves
    // a single entry.
    if (findBuiltInCategory(name) && std::none_of(deleted.begin(), deleted.end(), named(name)))
        deleted.push_back(json::Value(name));
    return deleted;
}

std::optional<std::string> formProblem(std::string_view name, std::string_view emoji, const CategoryForm& form) {
    if (auto problem = nameProblem(name, "A category name")) return problem;
    if (auto problem = nameProblem(emoji, "An emoji", kEmojiLength)) return problem;
    if (!isChosenColor(form.color)) return std::string(kNotAColor);
    return std::nullopt;
}

}  // namespace

Result<LedgerPtr> saveCategory(const LedgerPtr& ledger, std::string_view oldName, const CategoryForm& form) {
    const std::string_view name = text::trim(form.name);
    const std::string_view emoji = text::trim(form.emoji);
    if (name.empty()) return ledger;
    if (auto problem = formProblem(name, emoji, form)) return Result<LedgerPtr>::failure(*problem);
    // Saving under the same name, or saving a new category with oldName empty, is not a rename.
    const bool renamed = !oldName.empty() && oldName != name;

    json::Array custom = listOf(ledger->settings, kCustomKey);
    auto same = std::find_if(custom.begin(), custom.end(), named(name));
    auto old = renamed ? std::find_if(custom.begin(), custom.end(), named(oldName)) : custom.end();
    // Starts from the entry already under the new name, or else from the renamed one, so members
    // this code never sets are carried over. For example, renaming Gym to Fitness keeps every
    // other member Gym had.
    json::Value entry = same != custom.end() ? *same : old != custom.end() ? *old : json::Value(json::Object{});
    entry = json::withMember(entry, "name", json::Value(name));
    entry = json::withMember(entry, "emoji", json::Value(emoji));
    entry = json::withMember(entry, "color", json::Value(form.color));
    if (same != custom.end()) *same = std::move(entry);
    else custom.push_back(std::move(entry));
    // The old entry goes only after the new one is in place. When the new name already had an
    // entry, the old one is dropped rather than merged into it.
    if (renamed) std::erase_if(custom, named(oldName));

    json::Array deleted = listOf(ledger->settings, kDeletedKey);
    // A renamed built-in is hidden under its old name, and then the new name is un-hidden.
    // Renaming a category back to a built-in name therefore shows that built-in again.
    if (renamed) deleted = withBuiltInRemoved(std::move(deleted), oldName);
    std::erase_if(deleted, named(name));
    return withDeletedNames(withSetting(ledger, kCustomKey, json::Value(std::move(custom))), std::move(deleted));
}

std::string deleteCategoryQuestion(std::string_view name) {
    return "Delete category \"" + std::string(name) + "\"? Existing transactions keep this label.";
}

LedgerPtr deleteCategory(const LedgerPtr& ledger, std::string_view name) {
    json::Array custom = listOf(ledger->settings, kCustomKey);
    std::erase_if(custom, named(name));
    return withDeletedNames(withSetting(ledger, kCustomKey, json::Value(std::move(custom))),
                            withBuiltInRemoved(listOf(ledger->settings, kDeletedKey), name));
}

}  // namespace oxbel::ledger
