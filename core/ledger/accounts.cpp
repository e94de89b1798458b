/*
 * Resolves account references to names and short codes for display, checks typed names against the
 * ledger, and builds new account records, including those a bank connection fills. References may
 * be ids or plain names, so every lookup falls back to the reference itself when no account has
 * that id. Name comparisons go through text::sameName, and generated names avoid the reserved
 * "Unassigned".
 */
#include "core/ledger/accounts.hpp"

#include "core/ledger/account_kinds.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/names.hpp"
#include "core/ledger/types.hpp"
#include "core/text/text.hpp"

namespace oxbel::ledger {

namespace {

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Used by accountForConnection to find a free numbered name.
bool nameTaken(const Accounts& accounts, std::string_view name) {
    for (const AccountPtr& a : accounts)
        if (text::sameName(a->name, name)) return true;
    return false;
}

}  // namespace

// Keeps scanning after five characters but adds nothing more, and non-ASCII bytes are dropped:
// "St. George 2" gives STGEO, and "--" gives the fallback.
std::string shortCodeOfName(std::string_view name, std::string_view fallback) {
    std::string code;
    for (char c : name)
        if (isAsciiAlnum(c) && code.size() < 5) code += upper(c);
    return code.empty() ? std::string(fallback) : code;
}

std::string shortCodeOf(const Account& account, std::string_view fallback) {
    return account.shortCode.empty() ? shortCodeOfName(account.name, fallback) : account.shortCode;
}

// An empty id never matches, even if some account has an empty id; the first match wins.
AccountPtr findAccount(const Accounts& accounts, std::string_view id) {
    if (id.empty()) return nullptr;
    for (const AccountPtr& a : accounts)
        if (a->id == id) return a;
    return nullptr;
}

std::string accountName(const Accounts& accounts, std::string_view ref) {
    AccountPtr a = findAccount(accounts, ref);
    return a ? a->name : std::string(ref);
}

std::string displayName(const Accounts& accounts, std::string_view ref) {
    AccountPtr a = findAccount(accounts, ref);
    if (!a) return std::string(ref);
    if (a->shortCode.empty()) return a->name;
    // The suffix appears only when this account has its own short code and another account shares
    // its name; of two accounts called Everyday, the one with short CBA shows as "Everyday (CBA)".
    for (const AccountPtr& other : accounts)
        if (other != a && text::sameName(other->name, a->name))
            return a->name + " (" + a->shortCode + ")";
    return a->name;
}

std::vector<TxPtr> displayCopy(const std::vector<TxPtr>& transactions, const Accounts& accounts) {
    std::vector<TxPtr> copy;
    copy.reserve(transactions.size());
    for (TxPtr tx : transactions) {
        auto show = [&](std::string_view key, std::string_view ref) {
            if (!ref.empty()) tx = with(tx, key, displayName(accounts, ref));
        };
        show("account", tx->account);
        show("fromAccount", tx->fromAccount);
        // A save row's toAccount is left as stored.
        if (tx->type != kSave) show("toAccount", tx->toAccount);
        copy.push_back(std::move(tx));
    }
    return copy;
}

std::optional<std::string> validateAccountName(std::string_view typed, const Accounts& accounts,
                                               std::string_view except, const Accounts* siblings) {
    std::string name(text::trim(typed));
    if (name.empty()) return "Enter an account name.";
    if (auto problem = nameProblem(name, "An account name", kLongestName)) return problem;
    // The reserved word is compared exactly, after trimming.
    if (name == kUnassigned)
        return "\"Unassigned\" is how Oxbel marks a transaction with no account, so an account "
               "cannot be called that.";
    auto clash = [&](const Accounts& among) {
        for (const AccountPtr& a : among)
            if ((except.empty() || a->id != except) && text::sameName(a->name, name)) return true;
        return false;
    };
    // With siblings given, only that bank's accounts are checked, so the same name may exist under
    // another bank; without them the whole ledger is. An empty except compares against every
    // account.
    if (siblings) {
        if (clash(*siblings)) return "This bank already has an account called \"" + name + "\".";
    } else if (clash(accounts)) {
        return "There is already an account called \"" + name +
               "\". Choose it from the list, or name this one differently.";
    }
    return std::nullopt;
}

AccountPtr newAccount(std::string_view id, std::string_view name, const Accounts& existing,
                      std::string_view type, std::string_view connectionId) {
    return makeAccount(json::Object{
        {"id", id},
        {"name", name},
        {"short", shortCodeOfName(name, "ACC")},
        {"color", paletteColor(existing.size())},
        {"type", type},
        {"note", ""},
        {"connectionId", connectionId.empty() ? json::Value() : json::Value(connectionId)},
        {"bankAccountId", nullptr},
        {"payLink", nullptr},
        {"apiBalance", nullptr},
        {"balance", 0},
        {"balanceDate", nullptr},
    });
}

ConnectionAccount accountForConnection(const Accounts& accounts, const json::Value& connection,
                                       std::string_view newId) {
    std::string_view connectionId = connection["id"].asString();
    // A connection with an empty id never links to an existing account, so it always gets a new
    // one.
    for (const AccountPtr& a : accounts)
        if (!connectionId.empty() && a->connectionId == connectionId) return {a, false};
    std::string base(text::trim(connection["label"].asString()));
    if (base.empty()) base = "Bank";
    std::string name = base;
    // Numbers start at 2: with "ANZ" and "ANZ (2)" taken, the new account is "ANZ (3)".
    for (int n = 2; nameTaken(accounts, name) || name == kUnassigned; ++n)
        name = base + " (" + std::to_string(n) + ")";
    return {newAccount(newId, name, accounts, "bank", connectionId), true};
}

std::optional<json::Value> tokenConnectionOf(const Account& account, const Accounts& accounts,
                                             std::span<const json::Value> connections) {
    if (account.connectionId.empty()) return std::nullopt;
    const json::Value* found = nullptr;
    for (const json::Value& c : connections) {
        if (c["id"].asString() == account.connectionId) {
            found = &c;
            break;
        }
    }
    // Only the first connection with the id is considered.
    if (!found || (*found)["type"].asString() == "bankfeed") return std::nullopt;
    // Another account on the same connection means the connection is not this account's alone.
    for (const AccountPtr& other : accounts)
        if (other->id != account.id && other->connectionId == account.connectionId)
            return std::nullopt;
    return *found;
}

}  // namespace oxbel::ledger
