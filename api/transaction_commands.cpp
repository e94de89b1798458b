// The transactions screen's and the transaction editor's commands: the list's view model, a row's
// detail, the editor's form, and the changes (save, delete, link, unlink), each one change of the
// ledger session after its undo snapshot.
//
// Invariants:
// - The page sends filters and forms as typed; the core decides every default, reset, message and
//   figure. No command takes a document, a record or a field list to store as it is.
// - The view-state store is a per-window map of screen settings kept in memory only: it is
//   emptied when the application restarts, and nothing in it reaches the ledger or the disk.

#include <array>
#include <map>
#include <string>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "core/dates/date_format.hpp"
#include "core/ledger/document.hpp"
#include "core/owner/undo_steps.hpp"
#include "core/pairing/manual_links.hpp"
#include "core/pairing/transfer_pairing.hpp"
#include "core/receipts/orphans.hpp"
#include "core/receipts/receipt_names.hpp"
#include "core/records/versions.hpp"
#include "core/transactions/deletion.hpp"
#include "core/views/transaction_detail.hpp"
#include "core/transactions/editor.hpp"
#include "core/views/transaction_editor.hpp"
#include "core/views/transactions_list.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::api {

namespace {

constexpr std::string_view kDateFormatKey = "oxbel_date_format";  // as userDateFormat reads it
constexpr std::size_t kMostRowsPerPage = 500;

// The screen's view-state keys; "filtersOpen" is the only one that is not a text.
constexpr std::string_view kPrefix = "transactions.";
constexpr std::array<std::string_view, 7> kFilterKeys{"search", "fy", "month", "account", "category", "profile", "type"};
constexpr std::string_view kFiltersOpen = "transactions.filtersOpen";

struct ViewState {
    std::map<std::string, json::Value, std::less<>> values;
};

std::string* filterField(views::ListFilters& f, std::string_view key) {
    if (key == "search") return &f.search;
    if (key == "fy") return &f.fy;
    if (key == "month") return &f.month;
    if (key == "account") return &f.account;
    if (key == "category") return &f.category;
    if (key == "profile") return &f.profile;
    if (key == "type") return &f.type;
    return nullptr;
}

std::string viewKey(std::string_view key) { return std::string(kPrefix) + std::string(key); }

// Applies {key: text} changes of the screen's filters; choosing a financial year clears the month.
Status applyChanges(ViewState& state, const json::Value& changes) {
    if (changes.isNull()) return success();
    if (!changes.isObject()) return Status::failure("argument changes must be an object");
    for (const auto& [key, value] : changes.asObject()) {
        if (key == "filtersOpen") {
            if (!value.isBool()) return Status::failure("filtersOpen must be true or false");
            state.values[std::string(kFiltersOpen)] = value;
            continue;
        }
        views::ListFilters probe;
        if (!filterField(probe, key)) return Status::failure("unknown filter " + key.str());
        if (!value.isString()) return Status::failure("filter " + key.str() + " must be a text");
        state.values[viewKey(key)] = value;
        if (key == "fy" && !changes["month"].isString()) state.values[viewKey("month")] = json::Value("");
    }
    return success();
}

// The stored filters (defaults for keys never set), with stale values reset in the store too.
views::ListFilters storedFilters(ViewState& state, const ledger::LedgerData& ledger, std::string_view today) {
    views::ListFilters f = views::defaultFilters(today);
    for (std::string_view key : kFilterKeys)
        if (auto it = state.values.find(viewKey(key)); it != state.values.end() && it->second.isString())
            *filterField(f, key) = it->second.asString();
    views::ListFilters valid = views::validFilters(ledger, f);
    for (std::string_view key : kFilterKeys)
        state.values[viewKey(key)] = json::Value(*filterField(valid, key));
    return valid;
}

// An optional count: the fallback when absent, else a whole number from 0, lowered to `most`.
Result<std::size_t> countArg(const json::Value& args, std::string_view name, std::size_t fallback, std::size_t most) {
    if (args[name].isNull()) return fallback;
    auto n = wholeNumberArg(args, name, 0, kLargestWholeNumber);
    if (!n) return Result<std::size_t>::failure(n.error());
    return std::min(static_cast<std::size_t>(*n), most);
}

// {changes?: {search, fy, month, account, category, profile, type, filtersOpen}, review?: a
// period key (the receipt review, set by navigation), offset?, limit? (at most 500 rows a page)}
Reply transactionsView(LedgerSession& s, ViewState& viewState, const json::Value& args) {
    auto offset = countArg(args, "offset", 0, SIZE_MAX);
    if (!offset) return Reply::failure(offset.error());
    auto limit = countArg(args, "limit", 100, kMostRowsPerPage);
    if (!limit) return Reply::failure(limit.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    if (Status changed = applyChanges(viewState, args["changes"]); !changed) return Reply::failure(changed.error());
    const std::string today = s.clock.today();
    views::ListRequest request;
    request.filters = storedFilters(viewState, **state, today);
    if (args["review"].isString()) request.filters.reviewPeriod = args["review"].asString();
    request.today = today;
    request.dateFormat = userDateFormat(s.preferences);
    request.offset = *offset;
    request.limit = *limit;
    const json::Value& open = viewState.values[std::string(kFiltersOpen)];
    return views::transactionsScreen(**state, request, {open.isBool() && open.asBool(), s.owner.canUndo(), s.owner.canRedo()});
}

// {id}
Reply transactionDetail(LedgerSession& s, ViewState&, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    const ledger::TxPtr tx = ledger::findTransaction(**state, *id);
    if (!tx) return Reply::failure(std::string(ledger::kNoSuchTransaction));
    return views::detailView(**state, *tx);
}

// {id?}: the form of that row, or of a new one when there is none.
Reply editorOpen(LedgerSession& s, ViewState&, const json::Value& args) {
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    const std::string id(args["id"].asString());
    if (id.empty()) return views::editorView(**state, transactions::newForm(**state, s.clock.today()));
    auto form = transactions::editForm(**state, id);
    if (!form) return Reply::failure(std::string(ledger::kNoSuchTransaction));
    return views::editorView(**state, *form);
}

Result<transactions::TxForm> formArg(const json::Value& args) {
    if (!args["form"].isObject()) return Result<transactions::TxForm>::failure("argument form must be an object");
    return transactions::formFromJson(args["form"]);
}

// {form, type?, category?}: the form after a change of type or category, or as it is.
Reply editorUpdate(LedgerSession& s, ViewState&, const json::Value& args) {
    auto form = formArg(args);
    if (!form) return Reply::failure(form.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    transactions::TxForm next = *form;
    if (args["type"].isString()) next = transactions::changeType(**state, next, args["type"].asString());
    if (args["category"].isString()) next = transactions::changeCategory(next, args["category"].asString());
    return views::editorView(**state, next);
}

// {form, another?}: {error} when refused; else {toast, id, next: the editor for the next row
// after "Save and add another", else null}. `receiptReading`: a picked image is still being read.
Reply transactionSave(LedgerSession& s, ViewState&, const json::Value& args) {
    auto form = formArg(args);
    if (!form) return Reply::failure(form.error());
    const bool another = args["another"].isBool() && args["another"].asBool() && form->editId.empty();
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    if (args["receiptReading"].isBool() && args["receiptReading"].asBool())
        return views::saveRefusedJson(transactions::kReceiptStillReading);
    // Looked up once for the checks, the receipt and the save: each lookup walks every row.
    const ledger::TxPtr edited = transactions::editedRow(**state, *form);
    if (auto refused = transactions::validateForm(edited, *form)) return views::saveRefusedJson(*refused);
    const std::string newId = s.newId();
    // A freshly picked image is stored under the row's id; if that fails the image itself is kept.
    if (receipts::isInlineImage(form->receipt))
        if (auto stored = s.owner.storeReceipt(edited ? form->editId : newId, form->receipt)) form.value().receipt = *stored;
    if (edited && edited->receipt != form->receipt) receipts::markOrphan(s.preferences, edited->receipt);
    auto saved = transactions::saveForm(*state, edited, *form, newId);
    if (!saved) return views::saveRefusedJson(saved.error());
    // Named after the row as saved: a bank-fed row keeps its own description whatever the form says.
    s.applyUndoable(owner::saveStep(saved->row->description, !form->editId.empty()),
                    [&](const ledger::LedgerPtr&) { return saved->document; }, {"merchantCategories"});
    const ledger::LedgerPtr& now = s.owner.state();
    return views::savedJson(*now, *form, *saved, another);
}

// {id}: {toast}, the pair's toast when the row was one side of a transfer, else "".
Reply transactionDelete(LedgerSession& s, ViewState&, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    const ledger::TxPtr tx = ledger::findTransaction(**state, *id);
    if (!tx) return Reply::failure(std::string(ledger::kNoSuchTransaction));
    if (auto problem = transactions::deleteProblem(**state, *tx)) return Reply::failure(*problem);
    const std::string now = records::isoTime(s.clock.nowMs());
    receipts::markRemovedRowReceipt(s.preferences, *transactions::deleteTransaction(*state, *id, now), tx->receipt);
    s.applyUndoable(owner::deleteStep(tx->description),
                    [&](const ledger::LedgerPtr& current) { return transactions::deleteTransaction(current, *id, now); });
    return views::toastJson(transactions::deletedToast(*tx));
}

// {id, other}: links the two rows as a transfer by hand.
Reply transactionLink(LedgerSession& s, ViewState&, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto other = textArg(args, "other");
    if (!other) return Reply::failure(other.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    const ledger::TxPtr a = ledger::findTransaction(**state, *id);
    const ledger::TxPtr b = ledger::findTransaction(**state, *other);
    if (!a || !b) return Reply::failure(std::string(ledger::kNoSuchTransaction));
    if (auto problem = pairing::manualLinkProblem(*a, *b)) return Reply::failure(*problem);
    s.applyUndoable(std::string(owner::kLinkStep), [&](const ledger::LedgerPtr& current) {
        return ledger::withCollection(current, &ledger::LedgerData::transactions,
                                      pairing::linkManually(current->transactions, *id, *other));
    });
    return views::toastJson(pairing::kLinkedByHand);
}

// {id}: both sides of the row's pair lose the link.
Reply transactionUnlink(LedgerSession& s, ViewState&, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    const ledger::TxPtr tx = ledger::findTransaction(**state, *id);
    if (!tx) return Reply::failure(std::string(ledger::kNoSuchTransaction));
    if (auto problem = pairing::unlinkProblem(*tx)) return Reply::failure(*problem);
    s.applyUndoable(std::string(owner::kUnlinkStep), [&](const ledger::LedgerPtr& current) {
        return ledger::withCollection(current, &ledger::LedgerData::transactions,
                                      pairing::unlink(current->transactions, tx->transferPairId));
    });
    return views::toastJson(pairing::kUnlinked);
}

// {id, profile}: files the row under the profile at once (the "Unassigned" pill's menu; no undo).
Reply transactionSetProfile(LedgerSession& s, ViewState&, const json::Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    auto profile = textArg(args, "profile");
    if (!profile) return Reply::failure(profile.error());
    auto state = loadedLedger(s.owner);
    if (!state) return Reply::failure(state.error());
    auto filed = transactions::assignProfile(*state, *id, *profile);
    if (!filed) return Reply::failure(filed.error());
    s.apply([&](const ledger::LedgerPtr&) { return *filed; });
    return json::Value();
}

// Stores the next date format in the cycle; answers {id, tooltip}.
Reply dateFormatNext(LedgerSession& s, ViewState&, const json::Value&) {
    const std::string_view next = dates::nextDateFormat(userDateFormat(s.preferences));
    s.preferences.set(kDateFormatKey, std::string(next));
    return views::dateFormatJson(next);
}

// {key}: the stored value, null when never set.
Reply viewStateGet(LedgerSession&, ViewState& viewState, const json::Value& args) {
    auto key = textArg(args, "key");
    if (!key) return Reply::failure(key.error());
    auto it = viewState.values.find(*key);
    return it == viewState.values.end() ? json::Value() : it->second;
}

// {key, value}: a text, number, true or false; null forgets the key.
Reply viewStateSet(LedgerSession&, ViewState& viewState, const json::Value& args) {
    auto key = textArg(args, "key");
    if (!key) return Reply::failure(key.error());
    const json::Value& value = args["value"];
    if (value.isNull()) viewState.values.erase(*key);
    else if (value.isString() || value.isNumber() || value.isBool()) viewState.values[*key] = value;
    else return Reply::failure("argument value must be a text, a number, true or false");
    return json::Value();
}

constexpr std::array<std::pair<std::string_view, SessionCommand<ViewState>>, 12> kCommands{{
    {"transactions_view", transactionsView},
    {"transaction_detail", transactionDetail},
    {"transaction_editor", editorOpen},
    {"transaction_editor_update", editorUpdate},
    {"transaction_save", transactionSave},
    {"transaction_delete", transactionDelete},
    {"transaction_link", transactionLink},
    {"transaction_unlink", transactionUnlink},
    {"transaction_set_profile", transactionSetProfile},
    {"date_format_next", dateFormatNext},
    {"view_state_get", viewStateGet},
    {"view_state_set", viewStateSet},
}};

}  // namespace

void addTransactionCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
