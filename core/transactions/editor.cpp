/*
 * Drives the transaction editor's form from opening to saving. newForm or editForm fills a TxForm.
 * changeType and changeCategory keep its fields consistent as the user edits, and validateForm
 * reports the first problem. saveForm applies the bank lock, checks again, builds the stored
 * fields, then either replaces the edited row or puts a new one first. It also records the
 * merchant's category for expenses. anotherForm and savedToast follow a save, and formFromJson and
 * formToJson carry the form across the page boundary.
 */
#include "core/transactions/editor.hpp"

#include <unordered_set>

#include "core/categorise/decisions.hpp"
#include "core/categorise/merchant_key.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/transactions.hpp"
#include "core/ledger/types.hpp"
#include "core/money/rounding.hpp"
#include "core/money/typed_amount.hpp"
#include "core/text/text.hpp"
#include "core/transactions/account_groups.hpp"

namespace oxbel::transactions {

namespace {


bool isReceivedOrSent(std::string_view type) { return type == ledger::kReceived || type == ledger::kSent; }
bool isInvestOrSave(std::string_view type) { return type == ledger::kInvest || type == ledger::kSave; }

// Categories reserved for other types. They are skipped when picking the default expense category
// and cleared when a form switches to Expense.
bool notForExpenses(std::string_view category) {
    return category == "Investments" || category == "Savings" || category == "Transfer" ||
           category == "Income";
}

// Linear search with a projection, so the same helper works over account pointers (by id) and over
// savings names (as they are).
template <typename List, typename Id>
bool contains(const List& list, std::string_view value, Id idOf) {
    for (const auto& item : list)
        if (idOf(item) == value) return true;
    return false;
}

std::string accountId(const ledger::AccountPtr& a) { return a->id; }
std::string sameText(const std::string& s) { return s; }

// Gives empty text when the list is empty, which later trips the missing-account checks in
// lockedFormProblem for Invest.
std::string firstId(const std::vector<ledger::AccountPtr>& accounts) {
    return accounts.empty() ? std::string() : accounts.front()->id;
}

bool offersType(const ledger::Transaction& tx, std::string_view type) {
    for (const ledger::TxType* t : ledger::typesOffered(tx))
        if (t->type == type) return true;
    return false;
}

// The form as it will be saved: a bank-locked row's fixed fields come from the stored row.
TxForm withBankLock(const ledger::TxPtr& stored, TxForm form) {
    // With no stored row, or a row the bank does not lock, the typed form passes through
    // unchanged. The amount is rendered back to text so that lockedFormProblem and saveForm read
    // it the same way as a typed one.
    if (!stored || !ledger::isBankLocked(*stored)) return form;
    form.amount = json::numberToString(stored->amount);
    form.date = stored->date;
    form.description = stored->description;
    form.account = stored->account;
    form.fromAccount = stored->fromAccount;
    // The typed type survives only when the locked row offers it. Otherwise the row keeps its
    // effective type.
    if (!offersType(*stored, form.type)) form.type = std::string(ledger::effectiveType(*stored));
    return form;
}

// An empty receipt is stored as JSON null rather than "".
json::Value textOrNull(std::string_view text) { return text.empty() ? json::Value() : json::Value(text); }

// A type with its own default category overrides the typed category. An empty profile becomes
// kUnassigned. Received and Sent are never deductible, and description and notes are trimmed.
json::Object savedFields(const TxForm& form, double amount) {
    std::string_view typeDefault = ledger::defaultCategoryOf(form.type);
    json::Object fields{
        {"date", json::Value(form.date)},
        {"type", json::Value(form.type)},
        {"amount", json::Value(amount)},
        {"description", json::Value(text::trim(form.description))},
        {"category", json::Value(typeDefault.empty() ? std::string_view(form.category) : typeDefault)},
        {"categorySource", json::Value("user")},
        {"profile", json::Value(form.profile.empty() ? ledger::kUnassigned : std::string_view(form.profile))},
        {"deductible", json::Value(!isReceivedOrSent(form.type) && form.deductible)},
        {"notes", json::Value(text::trim(form.notes))},
        {"receipt", textOrNull(form.receipt)},
    };
    // A transfer's account is its source, so account and fromAccount hold the same id. Invest and
    // Save keep toAccount, and other types write neither extra account.
    if (form.type == ledger::kTransfer) {
        fields.emplace_back("account", json::Value(form.fromAccount));
        fields.emplace_back("fromAccount", json::Value(form.fromAccount));
        fields.emplace_back("toAccount", json::Value(form.toAccount));
    } else {
        fields.emplace_back("account", json::Value(form.account));
        if (isInvestOrSave(form.type)) fields.emplace_back("toAccount", json::Value(form.toAccount));
    }
    return fields;
}

// Applies each field, then strips account fields the new type does not use. For example, a
// transfer edited into an expense loses its stale fromAccount and toAccount, because savedFields
// does not write them.
ledger::TxPtr mergedInto(ledger::TxPtr tx, const json::Object& fields) {
    for (const auto& [key, value] : fields) tx = ledger::with(tx, key, value);
    if (tx->type != ledger::kTransfer) tx = ledger::without(tx, "fromAccount");
    if (tx->type != ledger::kTransfer && !isInvestOrSave(tx->type)) tx = ledger::without(tx, "toAccount");
    return tx;
}

// Only expenses with a category teach the merchant table. The same ledger pointer comes back when
// the key is empty or a user decision already names this category. A stored value that is not an
// object is replaced by an empty one before the decision is added.
ledger::LedgerPtr learned(const ledger::LedgerPtr& ledger, const ledger::Transaction& tx) {
    if (tx.type != ledger::kExpense || tx.category.empty()) return ledger;
    const std::string key = categorise::merchantKey(tx.description);
    if (key.empty()) return ledger;
    const json::Value& stored = ledger->settings["merchantCategories"];
    const categorise::MerchantDecisions decisions(stored);
    const categorise::MerchantEntry* entry = decisions.find(key);
    if (entry && entry->category == tx.category && entry->by == "user") return ledger;
    const json::Value base = stored.isObject() ? stored : json::Value(json::Object{});
    return ledger::withSetting(ledger, "merchantCategories",
                               categorise::rememberDecision(base, key, tx.category));
}

}  // namespace

// Deductible is true only when the JSON holds the boolean true. Any other value makes it false.
TxForm formFromJson(const json::Value& v) {
    auto text = [&](std::string_view key) { return std::string(v[key].asString()); };
    TxForm f;
    f.editId = text("editId");
    f.type = text("type");
    f.amount = text("amount");
    f.date = text("date");
    f.description = text("description");
    f.category = text("category");
    f.profile = text("profile");
    f.deductible = v["deductible"].isBool() && v["deductible"].asBool();
    f.notes = text("notes");
    f.receipt = text("receipt");
    f.account = text("account");
    f.fromAccount = text("fromAccount");
    f.toAccount = text("toAccount");
    return f;
}

json::Value formToJson(const TxForm& f) {
    return json::Object{
        {"editId", json::Value(f.editId)},           {"type", json::Value(f.type)},
        {"amount", json::Value(f.amount)},           {"date", json::Value(f.date)},
        {"description", json::Value(f.description)}, {"category", json::Value(f.category)},
        {"profile", json::Value(f.profile)},         {"deductible", json::Value(f.deductible)},
        {"notes", json::Value(f.notes)},             {"receipt", json::Value(f.receipt)},
        {"account", json::Value(f.account)},         {"fromAccount", json::Value(f.fromAccount)},
        {"toAccount", json::Value(f.toAccount)},
    };
}

// Takes the first category in list order that is not reserved, with a fixed name when every
// category is reserved.
std::string defaultExpenseCategory(const json::Value& settings) {
    for (const ledger::Category& c : ledger::categoryList(settings))
        if (!notForExpenses(c.name)) return c.name;
    return "Food & Drink";
}

// Example: manual accounts [A, B, C] give account and fromAccount A and toAccount B, so a transfer
// starts with two different accounts. With fewer than two manual accounts, toAccount stays empty.
TxForm newForm(const ledger::LedgerData& ledger, std::string_view today) {
    const auto manual = manualAccounts(ledger);
    TxForm f;
    f.type = ledger::kExpense;
    f.date = today;
    f.account = f.fromAccount = firstId(manual);
    for (const ledger::AccountPtr& a : manual)
        if (a->id != f.fromAccount) {
            f.toAccount = a->id;
            break;
        }
    f.category = defaultExpenseCategory(ledger.settings);
    f.profile = ledger::kUnassigned;
    return f;
}

// The type shown is the effective type. fromAccount falls back to account, so switching an
// existing row to Transfer starts from its own account.
std::optional<TxForm> editForm(const ledger::LedgerData& ledger, std::string_view id) {
    const ledger::TxPtr tx = ledger::findTransaction(ledger, id);
    if (!tx) return std::nullopt;
    TxForm f;
    f.editId = tx->id;
    f.type = ledger::effectiveType(*tx);
    f.amount = json::numberToString(tx->amount);
    f.date = tx->date;
    f.description = tx->description;
    f.category = tx->category;
    f.profile = ledger::profileOf(*tx);
    f.deductible = tx->deductible;
    f.notes = tx->notes;
    f.receipt = tx->receipt;
    f.account = tx->account;
    f.fromAccount = tx->fromAccount.empty() ? tx->account : tx->fromAccount;
    f.toAccount = tx->toAccount;
    return f;
}

// An unknown type, or a type a bank-locked row does not offer, leaves the form unchanged. A type
// default replaces the category, and Received and Sent also clear it when their default is empty.
TxForm changeType(const ledger::LedgerData& ledger, TxForm form, std::string_view type) {
    if (!ledger::findTxType(type)) return form;
    const ledger::TxPtr stored = form.editId.empty() ? nullptr : ledger::findTransaction(ledger, form.editId);
    const bool locked = stored && ledger::isBankLocked(*stored);
    if (locked && !offersType(*stored, type)) return form;
    form.type = type;
    std::string_view typeDefault = ledger::defaultCategoryOf(type);
    if (!typeDefault.empty() || isReceivedOrSent(type)) form.category = typeDefault;
    if (isReceivedOrSent(type)) form.deductible = false;
    // For Invest, toAccount holds a trading account id. For Save it holds a savings account name,
    // so the two checks test different lists.
    if (type == ledger::kInvest) {
        const auto trading = tradingAccounts(ledger);
        if (!contains(trading, form.toAccount, accountId)) form.toAccount = firstId(trading);
    }
    if (type == ledger::kSave) {
        const auto names = savingsAccountNames(ledger);
        if (!contains(names, form.toAccount, sameText)) form.toAccount = names.empty() ? "" : names.front();
    }
    // Skipped for a locked row, because its account comes from the stored row when the bank lock
    // is applied on save.
    if (isInvestOrSave(type) && !locked) {
        const auto everyday = everydayAccounts(ledger);
        if (!contains(everyday, form.account, accountId)) form.account = firstId(everyday);
    }
    if (type == ledger::kExpense && notForExpenses(form.category))
        form.category = defaultExpenseCategory(ledger.settings);
    return form;
}

// A built-in category with a profile also sets the profile. Any other category leaves the profile
// unchanged.
TxForm changeCategory(TxForm form, std::string_view category) {
    form.category = category;
    if (const ledger::BuiltInCategory* builtIn = ledger::findBuiltInCategory(category);
        builtIn && !builtIn->profile.empty())
        form.profile = builtIn->profile;
    return form;
}

namespace {

// Why a form, with its bank lock applied, cannot be saved.
std::optional<std::string> lockedFormProblem(const TxForm& form) {
    // Checks run in this order and the first failure is reported. An amount problem uses
    // readTypedAmount's own message.
    if (text::trim(form.date).empty()) return std::string(kNoDate);
    if (auto amount = money::readTypedAmount(form.amount); !amount) return amount.error();
    if (text::trim(form.description).empty()) return std::string(kNoDescription);
    if (form.type == ledger::kTransfer && (form.fromAccount.empty() || form.toAccount.empty()))
        return std::string(kNoTransferAccounts);
    if (form.type == ledger::kTransfer && form.fromAccount == form.toAccount)
        return std::string(kSameTransferAccounts);
    if (form.type == ledger::kInvest && form.toAccount.empty()) return std::string(kNoTradingAccount);
    if (form.type == ledger::kSave && form.toAccount.empty()) return std::string(kNoSavingsAccount);
    return std::nullopt;
}

}  // namespace

// Null for a new form and also for an editId that no longer exists. saveForm tells these two cases
// apart by editId.
ledger::TxPtr editedRow(const ledger::LedgerData& ledger, const TxForm& form) {
    return form.editId.empty() ? nullptr : ledger::findTransaction(ledger, form.editId);
}

std::optional<std::string> validateForm(const ledger::LedgerData& ledger, const TxForm& typed) {
    return validateForm(editedRow(ledger, typed), typed);
}

std::optional<std::string> validateForm(const ledger::TxPtr& stored, const TxForm& typed) {
    return lockedFormProblem(withBankLock(stored, typed));
}

Result<Saved> saveForm(const ledger::LedgerPtr& ledger, const TxForm& typed, std::string_view newId) {
    return saveForm(ledger, editedRow(*ledger, typed), typed, newId);
}

Result<Saved> saveForm(const ledger::LedgerPtr& ledger, const ledger::TxPtr& stored, const TxForm& typed,
                       std::string_view newId) {
    // An editId whose row is gone fails here instead of quietly adding a new row.
    if (!typed.editId.empty() && !stored) return Result<Saved>::failure(std::string(ledger::kNoSuchTransaction));
    if (!ledger::findTxType(typed.type)) return Result<Saved>::failure("Choose a type.");
    const TxForm form = withBankLock(stored, typed);
    if (auto message = lockedFormProblem(form)) return Result<Saved>::failure(*message);
    // lockedFormProblem has just accepted this same text, so the read holds a value.
    const double amount = *money::readTypedAmount(form.amount);
    const json::Object fields = savedFields(form, amount);

    Saved saved;
    ledger::TxPtr written;
    std::vector<ledger::TxPtr> next;
    if (stored) {
        // The row is matched by pointer, so `stored` must come from this same ledger, as editedRow
        // gives it. A row from another copy would replace nothing.
        written = mergedInto(stored, fields);
        // The flag compares whole cents. Example: 12.30 saved as 12.3 keeps the flag false, but
        // 12.31 sets it on a paired row.
        saved.unpaired = ledger::isPaired(*stored) && money::toCents(stored->amount) != money::toCents(amount);
        auto replace = [&](const ledger::TxPtr& tx) { return tx == stored ? written : tx; };
        saved.document = ledger::withCollection(ledger, &ledger::LedgerData::transactions,
                                                ledger::mapped(ledger->transactions, replace));
    } else {
        // The new record has its id first, then the saved fields, and is placed ahead of every
        // existing row.
        json::Object record{{"id", json::Value(newId)}};
        record.insert(record.end(), fields.begin(), fields.end());
        written = ledger::makeTransaction(json::Value(std::move(record)));
        next.push_back(written);
        const auto& old = ledger::items(ledger->transactions);
        next.insert(next.end(), old.begin(), old.end());
        saved.document = ledger::withCollection(ledger, &ledger::LedgerData::transactions,
                                                ledger::makeCollection(std::move(next)));
    }
    saved.id = written->id;
    saved.row = written;
    // Learning runs on the finished document, so it sees the row as written.
    saved.document = learned(saved.document, *written);
    return saved;
}

// Keeps type, date, accounts and profile. It leaves editId, amount, description, notes, receipt
// and deductible at their defaults, so the next save adds a new row. An expense gets the default
// category again.
TxForm anotherForm(const ledger::LedgerData& ledger, const TxForm& saved) {
    TxForm next;
    next.type = saved.type;
    next.date = saved.date;
    next.account = saved.account;
    next.fromAccount = saved.fromAccount;
    next.toAccount = saved.toAccount;
    next.profile = saved.profile;
    next.category = saved.type == ledger::kExpense ? defaultExpenseCategory(ledger.settings) : saved.category;
    return next;
}

// The add-another message wins over the others. The unpaired message can only arise on an edit,
// because unpaired is set only for a stored row.
std::string savedToast(const TxForm& form, const Saved& saved, bool another) {
    if (form.editId.empty() && another) return "Transaction added. Next one.";
    if (saved.unpaired)
        return "Transaction updated. It no longer matches the other side, so both are unlinked and "
               "marked to review. Undo puts them back.";
    return form.editId.empty() ? "Transaction added" : "Transaction updated";
}

Result<ledger::LedgerPtr> assignProfile(const ledger::LedgerPtr& ledger, std::string_view id,
                                        std::string_view profile) {
    // An unknown id fails before the profile is checked.
    if (!findTransaction(*ledger, id)) return Result<ledger::LedgerPtr>::failure(std::string(ledger::kNoSuchTransaction));
    return assignProfile(ledger, std::vector<std::string>{std::string(id)}, profile);
}

Result<ledger::LedgerPtr> assignProfile(const ledger::LedgerPtr& ledger, const std::vector<std::string>& ids,
                                        std::string_view profile) {
    bool known = false;
    for (const ledger::Profile& p : ledger::profileList(ledger->settings)) known = known || p.name == profile;
    // The profile must be in the ledger's list and may not be kUnassigned. Ids that match no row
    // are ignored.
    if (!known || profile == ledger::kUnassigned) return Result<ledger::LedgerPtr>::failure("Choose one of your profiles.");
    const std::unordered_set<std::string_view> chosen(ids.begin(), ids.end());
    auto filed = ledger::mapped(ledger->transactions, [&](const ledger::TxPtr& t) {
        return chosen.contains(t->id) ? ledger::withProfile(t, profile) : t;
    });
    // When the mapped collection compares equal to the old one, the original ledger pointer is
    // returned.
    if (filed == ledger->transactions) return ledger;
    return ledger::withCollection(ledger, &ledger::LedgerData::transactions, std::move(filed));
}

}  // namespace oxbel::transactions
