/*
 * Builds the add and edit transaction dialog's view model and the replies to a save. editorView
 * finds the stored transaction from the form's editId and treats it as locked when the bank locks
 * it. Each helper then narrows its choices by the form's type and that lock: type buttons, account
 * fields, profiles, categories and the transfer-link area. savedJson ends a save with a toast and,
 * when another entry is wanted, a fresh editor built from anotherForm.
 */
#include "core/views/transaction_editor.hpp"

#include <array>

#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/transactions.hpp"
#include "core/ledger/types.hpp"
#include "core/money/rounding.hpp"
#include "core/pairing/transfer_pairing.hpp"
#include "core/transactions/account_groups.hpp"
#include "core/transactions/deletion.hpp"

namespace oxbel::views {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTypeColours{{
    {ledger::kExpense, "#f87171"}, {ledger::kTransfer, "#94a3b8"}, {ledger::kIncome, "#4ade80"},
    {ledger::kReceived, "#38bdf8"}, {ledger::kSent, "#fbbf24"},    {ledger::kInvest, "#a78bfa"},
    {ledger::kSave, "#60a5fa"},
}};

// A type not listed in kTypeColours gets an empty colour.
std::string_view typeColour(std::string_view type) {
    for (const auto& [name, colour] : kTypeColours)
        if (name == type) return colour;
    return {};
}

json::Value option(std::string_view value, std::string_view label) {
    return json::Object{{"value", json::Value(value)}, {"label", json::Value(label)}};
}

json::Value field(std::string_view label, json::Array options, bool fixed = false) {
    // An empty option list gets a single "None available" option with an empty value, so every
    // field carries at least one option.
    if (options.empty()) options.push_back(option("", "None available"));
    return json::Object{{"label", json::Value(label)}, {"options", json::Value(std::move(options))},
                        {"fixed", json::Value(fixed)}};
}

json::Array accountOptions(const ledger::Accounts& all, const std::vector<ledger::AccountPtr>& offered) {
    json::Array options;
    for (const ledger::AccountPtr& a : offered) options.push_back(option(a->id, ledger::displayName(all, a->id)));
    return options;
}

bool listed(const json::Array& options, std::string_view value) {
    for (const json::Value& o : options)
        if (o["value"].asString() == value) return true;
    return false;
}

// The manual accounts, plus the chosen one when it is a connected account of the ledger.
json::Array transferOptions(const ledger::Accounts& all, const std::vector<ledger::AccountPtr>& manual,
                            std::string_view chosen) {
    // A chosen account that is not manual is appended only when findAccount finds it in the
    // ledger. This keeps an edited transfer's current account visible while unknown ids are
    // dropped.
    json::Array options = accountOptions(all, manual);
    if (!chosen.empty() && !listed(options, chosen) && ledger::findAccount(all, chosen))
        options.push_back(option(chosen, ledger::displayName(all, chosen)));
    return options;
}

void offerUnassigned(json::Array& options, std::string_view chosen) {
    // Unassigned is added only when it is already the current choice. It therefore stays
    // selectable for a row that has it, but is never offered otherwise.
    if (chosen == ledger::kUnassigned) options.push_back(option(ledger::kUnassigned, ledger::kUnassigned));
}

json::Value accountFields(const ledger::LedgerData& ledger, const transactions::TxForm& form, const ledger::TxPtr& locked) {
    const ledger::Accounts& all = ledger::items(ledger.accounts);
    const auto manual = transactions::manualAccounts(ledger);
    // There are three shapes: invest and save get a destination pair, transfers get two transfer
    // selects, and every other type gets a grid of account tiles.
    if (form.type == ledger::kInvest || form.type == ledger::kSave) {
        json::Array from;
        // When the row is locked, the from side holds only the stored account and is marked fixed;
        // otherwise it lists the everyday accounts.
        if (locked) from.push_back(option(locked->account, ledger::displayName(all, locked->account)));
        else {
            from = accountOptions(all, transactions::everydayAccounts(ledger));
            offerUnassigned(from, form.account);
        }
        json::Array to;
        // Invest targets are trading accounts keyed by id. Save targets are savings names, used as
        // both value and label.
        if (form.type == ledger::kInvest) to = accountOptions(all, transactions::tradingAccounts(ledger));
        else
            for (const std::string& name : transactions::savingsAccountNames(ledger)) to.push_back(option(name, name));
        return json::Object{
            {"kind", json::Value("destination")},
            {"from", field("From account", std::move(from), locked != nullptr)},
            {"to", field(form.type == ledger::kInvest ? "To trading account" : "To savings account", std::move(to))},
        };
    }
    if (form.type == ledger::kTransfer) {
        json::Array from = transferOptions(all, manual, form.fromAccount);
        offerUnassigned(from, form.fromAccount);
        return json::Object{
            {"kind", json::Value("transfer")},
            {"from", field("From account", std::move(from))},
            {"to", field("To account", transferOptions(all, manual, form.toAccount))},
        };
    }
    json::Array grid;
    // A locked row draws from all accounts, since its account need not be manual; an unlocked row
    // draws from manual accounts only. A missing colour falls back to the neutral colour.
    for (const ledger::AccountPtr& a : locked ? all : manual)
        grid.push_back(json::Object{{"id", json::Value(a->id)},
                                    {"name", json::Value(ledger::displayName(all, a->id))},
                                    {"color", json::Value(a->color.empty() ? ledger::kNeutralColor : a->color)}});
    return json::Object{{"kind", json::Value("grid")}, {"label", json::Value("Account")},
                        {"accounts", json::Value(std::move(grid))}, {"fixed", json::Value(locked != nullptr)}};
}

json::Value typeButtons(const ledger::TxPtr& locked) {
    json::Array types;
    auto add = [&](const ledger::TxType& t) {
        types.push_back(json::Object{{"type", json::Value(t.type)}, {"label", json::Value(t.label)},
                                     {"color", json::Value(typeColour(t.type))}});
    };
    // A locked row offers only the types typesOffered allows for it; otherwise every type appears,
    // in txTypes order.
    if (locked)
        for (const ledger::TxType* t : ledger::typesOffered(*locked)) add(*t);
    else
        for (const ledger::TxType& t : ledger::txTypes()) add(t);
    return types;
}

std::string lockNote(const ledger::TxPtr& locked) {
    if (!locked) return {};
    bool investing = false;
    // The note's middle clause depends on whether investing is among the types offered for the
    // locked row.
    for (const ledger::TxType* t : ledger::typesOffered(*locked)) investing = investing || t->type == ledger::kInvest;
    return std::string("Synced from your bank. The amount, date, description, account and direction (money in vs "
                       "out) come from the bank and can\u2019t be edited. That\u2019s what keeps your records "
                       "matching your statement. You can still reclassify ") +
           (investing ? "it as investing or saving, and change " : "the ") +
           "category, profile, notes, deductible and receipt.";
}

json::Value profileOptions(const ledger::LedgerData& ledger, const transactions::TxForm& form) {
    json::Array options;
    // This follows the same rule as offerUnassigned: Unassigned comes first only when the form
    // already has it, then every other profile follows.
    if (form.profile == ledger::kUnassigned) options.push_back(option(ledger::kUnassigned, ledger::kUnassigned));
    for (const ledger::Profile& p : ledger::profileList(ledger.settings))
        if (p.name != ledger::kUnassigned) options.push_back(option(p.name, p.name));
    return options;
}

bool hasCategory(std::string_view type) {
    return type == ledger::kExpense || type == ledger::kReceived || type == ledger::kSent;
}

json::Value categoryOptions(const ledger::LedgerData& ledger, const transactions::TxForm& form) {
    // Types without a category, meaning all but expense, received and sent, get null rather than
    // an empty list.
    if (!hasCategory(form.type)) return json::Value();
    json::Array options;
    // "No category" is offered except for an expense that already has a category. Once an expense
    // has one, the list holds no empty choice.
    if (form.type != ledger::kExpense || form.category.empty()) options.push_back(option("", "No category"));
    for (const ledger::Category& c : ledger::categoryList(ledger.settings)) {
        const ledger::BuiltInCategory* builtIn = ledger::findBuiltInCategory(c.name);
        // A built-in category with an emoji shows it before the name; the option's value stays the
        // bare name.
        options.push_back(option(c.name, builtIn && !builtIn->emoji.empty()
                                             ? std::string(builtIn->emoji) + " " + c.name : c.name));
    }
    return options;
}

std::string ambiguityWarning(const transactions::TxForm& form) {
    if (form.type != ledger::kExpense) return {};
    const ledger::BuiltInCategory* builtIn = ledger::findBuiltInCategory(form.category);
    // The warning is given only for an expense whose category is a built-in marked ambiguous.
    if (!builtIn || !builtIn->ambiguous) return {};
    return form.category + " can be Personal or Contractor. Change it if this was for work.";
}

std::string choiceLabel(const ledger::LedgerData& ledger, const ledger::Transaction& tx) {
    // For example, date "2024-07-03", account "Everyday", description "REFUND" and money in of
    // 12.5 give "2024-07-03 · Everyday · REFUND · +$12.50".
    return std::string(tx.date) + " \u00b7 " + ledger::displayName(ledger::items(ledger.accounts), tx.account) +
           " \u00b7 " + std::string(tx.description) + " \u00b7 " + (ledger::isMoneyIn(tx) ? "+" : "\u2212") + "$" +
           money::toFixed(tx.amount, 2);
}

json::Value linkArea(const ledger::LedgerData& ledger, const ledger::TxPtr& stored) {
    // A new transaction has no stored row and gets null. A paired row gets only the unlink text.
    // Otherwise the area offers up to kMostLinkChoices candidates, in linkChoices order.
    if (!stored) return json::Value();
    if (ledger::isPaired(*stored))
        return json::Object{{"paired", json::Value(true)},
                            {"text", json::Value("Linked as a transfer, so it is left out of income and spending. "
                                                 "Unlinking restores the stored classifications.")}};
    json::Array choices;
    for (const ledger::TxPtr& other : pairing::linkChoices(*stored, ledger::items(ledger.transactions))) {
        if (choices.size() == kMostLinkChoices) break;
        choices.push_back(option(other->id, choiceLabel(ledger, *other)));
    }
    return json::Object{
        {"paired", json::Value(false)},
        {"text", json::Value("Pick the other side of this movement: the same amount, in another account. Use this "
                             "when the automatic match missed it, such as a settlement a week late. Two different "
                             "amounts are not one transfer.")},
        {"choices", json::Value(std::move(choices))},
    };
}

}  // namespace

json::Value editorView(const ledger::LedgerData& ledger, const transactions::TxForm& form) {
    const ledger::TxPtr stored = form.editId.empty() ? nullptr : ledger::findTransaction(ledger, form.editId);
    const ledger::TxPtr locked = stored && ledger::isBankLocked(*stored) ? stored : nullptr;
    const ledger::TxType* type = ledger::findTxType(form.type);
    // editing follows whether the lookup found a row, so an editId that matches nothing gives the
    // Add dialog.
    const bool editing = stored != nullptr;
    // deductibleDisabled is set only for received and sent. mayDelete is false when there is no
    // stored row.
    return json::Object{
        {"form", transactions::formToJson(form)},
        {"title", json::Value(editing ? "Edit transaction" : "Add transaction")},
        {"editing", json::Value(editing)},
        {"locked", json::Value(locked != nullptr)},
        {"lockNote", json::Value(lockNote(locked))},
        {"reviewIssue", json::Value(stored ? stored->transferReviewIssue : std::string())},
        {"types", typeButtons(locked)},
        {"typeHelp", json::Value(type ? type->help : std::string_view())},
        {"accounts", accountFields(ledger, form, locked)},
        {"profiles", profileOptions(ledger, form)},
        {"deductibleDisabled", json::Value(form.type == ledger::kReceived || form.type == ledger::kSent)},
        {"categories", categoryOptions(ledger, form)},
        {"ambiguity", json::Value(ambiguityWarning(form))},
        {"saveLabel", json::Value(editing ? "Save changes" : "Save")},
        {"mayDelete", json::Value(stored && transactions::mayDelete(ledger, *stored))},
        {"link", linkArea(ledger, stored)},
    };
}

// A refused save carries only the message, under error.
json::Value saveRefusedJson(std::string_view message) { return json::Object{{"error", json::Value(message)}}; }

// next holds an editor for the form anotherForm derives from this one when another is true, and
// null otherwise. The toast is also told whether another follows.
json::Value savedJson(const ledger::LedgerData& ledger, const transactions::TxForm& form,
                      const transactions::Saved& saved, bool another) {
    return json::Object{
        {"toast", json::Value(transactions::savedToast(form, saved, another))},
        {"id", json::Value(saved.id)},
        {"next", another ? editorView(ledger, transactions::anotherForm(ledger, form)) : json::Value()},
    };
}

}  // namespace oxbel::views
