/*
 * Builds the bank groups shown for accounts and edits them by returning updated ledgers.
 * bankGroups lists the explicit records from the settings `banks` first, then gathers every other
 * account into an implied group keyed by connection or short code, named and coloured from the
 * known-bank table, the connection label or its first account. Editing an implied group or moving
 * an account into it first turns it into a stored record under the same id through makeBankReal.
 * Each change answers a new ledger through withSetting or withCollection, or the input when
 * nothing applies.
 */
#include "core/ledger/banks.hpp"

#include <array>
#include <map>

#include "core/ledger/account_kinds.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/names.hpp"
#include "core/text/text.hpp"

namespace oxbel::ledger {

namespace {

constexpr std::array<KnownBank, 15> kKnownBanks{{
    {"CBA", "Commonwealth Bank", "#f0c43c"},
    {"ANZ", "ANZ", "#60a5fa"},
    {"NAB", "NAB", "#f87171"},
    {"WBC", "Westpac", "#ef4444"},
    {"STG", "St.George", "#fb923c"},
    {"UPB", "Up Bank", "#ff7a64"},
    {"ING", "ING", "#f97316"},
    {"MQG", "Macquarie", "#94a3b8"},
    {"BWA", "Bankwest", "#facc15"},
    {"BOQ", "Bank of Queensland", "#38bdf8"},
    {"BEN", "Bendigo Bank", "#e11d48"},
    {"SUN", "Suncorp", "#2dd4bf"},
    {"UBK", "ubank", "#818cf8"},
    {"AMEX", "American Express", "#60a5fa"},
    {"CASH", "Cash", "#dcefe2"},
}};

// Connection comes before short code, so accounts on one connection group together even with
// different codes; accounts whose names give no code share the "?" group.
std::string impliedKey(const Account& account) {
    if (!account.connectionId.empty()) return "conn:" + account.connectionId;
    return "short:" + shortCodeOf(account, "?");
}

std::string connectionLabel(const LedgerData& ledger, std::string_view connectionId) {
    if (connectionId.empty()) return "";
    for (const json::Value& c : ledger.settings["apiConnections"].asArray())
        if (c["id"].asString() == connectionId) return std::string(c["label"].asString());
    return "";
}

// The group's first account decides its short code and the fallbacks: a known bank's name wins,
// then the connection label unless it is the generic "Bank", then the account's name. Colour
// prefers the account's own, then the known bank's, then the default.
BankGroup impliedGroup(const LedgerData& ledger, std::string key, const AccountPtr& first) {
    BankGroup g;
    g.id = "bank:" + key;
    g.shortCode = shortCodeOf(*first, "?");
    const KnownBank* known = findKnownBank(g.shortCode);
    std::string label = connectionLabel(ledger, first->connectionId);
    g.name = known ? std::string(known->name)
             : !label.empty() && label != "Bank" ? label
                                                 : first->name;
    g.color = !first->color.empty() ? first->color
              : known               ? std::string(known->color)
                                    : std::string(kDefaultBankColor);
    return g;
}

const BankGroup* findGroup(const std::vector<BankGroup>& groups, std::string_view id) {
    for (const BankGroup& g : groups)
        if (g.id == id) return &g;
    return nullptr;
}

json::Value bankRecord(std::string_view id, std::string_view name, std::string_view shortCode,
                       std::string_view color) {
    return json::Object{{"id", id}, {"name", name}, {"short", shortCode}, {"color", color}};
}

// `banks` with `bank` put in place of the entry with its id, or appended.
LedgerPtr withBank(const LedgerPtr& ledger, const json::Value& bank) {
    // Copies the stored list so the edit works on a new array; every entry with the id is
    // replaced, and the bank is appended only when none matched.
    std::span<const json::Value> stored = ledger->settings["banks"].asArray();
    json::Array list(stored.begin(), stored.end());
    bool replaced = false;
    for (json::Value& b : list) {
        if (b.isObject() && b["id"].asString() == bank["id"].asString()) {
            b = bank;
            replaced = true;
        }
    }
    if (!replaced) list.push_back(bank);
    return withSetting(ledger, "banks", json::Value(std::move(list)));
}

// Each account whose id is in `ids` with the members set.
LedgerPtr withAccountMembers(const LedgerPtr& ledger, const std::vector<AccountPtr>& which,
                             const json::Object& members) {
    // Matches by id, so records taken from an earlier ledger still edit the current ones;
    // unmatched accounts pass through unchanged.
    auto next = mapped(ledger->accounts, [&](const AccountPtr& a) {
        for (const AccountPtr& w : which) {
            if (w->id != a->id) continue;
            AccountPtr edited = a;
            for (const auto& [key, value] : members) edited = with(edited, key, value);
            return edited;
        }
        return a;
    });
    return withCollection(ledger, &LedgerData::accounts, next);
}

}  // namespace

std::span<const KnownBank> knownBanks() { return kKnownBanks; }

const KnownBank* findKnownBank(std::string_view shortCode) {
    for (const KnownBank& b : kKnownBanks)
        if (b.shortCode == shortCode) return &b;
    return nullptr;
}

std::vector<BankPtr> banksOf(const LedgerData& ledger) {
    std::vector<BankPtr> banks;
    for (const json::Value& b : ledger.settings["banks"].asArray())
        if (b.isObject()) banks.push_back(makeBank(b));
    return banks;
}

std::vector<BankGroup> bankGroups(const LedgerData& ledger) {
    std::vector<BankGroup> groups;
    std::map<std::string, std::size_t, std::less<>> byBankId;
    for (const BankPtr& bank : banksOf(ledger)) {
        // A repeated id keeps its first record; later duplicates are skipped.
        if (byBankId.contains(bank->id)) continue;
        byBankId.emplace(bank->id, groups.size());
        groups.push_back({bank->id, bank->name, bank->shortCode,
                          bank->color.empty() ? std::string(kDefaultBankColor) : bank->color,
                          true, {}});
    }
    std::map<std::string, std::size_t, std::less<>> implied;
    for (const AccountPtr& account : items(ledger.accounts)) {
        // An account whose bankId names no stored bank falls through to an implied group, as does
        // one with no bankId.
        if (auto it = byBankId.find(account->bankId); !account->bankId.empty() && it != byBankId.end()) {
            groups[it->second].accounts.push_back(account);
            continue;
        }
        std::string key = impliedKey(*account);
        auto it = implied.find(key);
        if (it == implied.end()) {
            // The group is created at the first account with that key, which fixes both its place
            // in the order and the account it is named after.
            it = implied.emplace(key, groups.size()).first;
            groups.push_back(impliedGroup(ledger, key, account));
        }
        groups[it->second].accounts.push_back(account);
    }
    return groups;
}

std::string bubbleCode(std::string_view typed) { return shortCodeOfName(typed, ""); }

std::optional<std::string> validateBank(std::string_view name, std::string_view typedBubble,
                                        const std::vector<BankGroup>& groups,
                                        std::string_view except) {
    std::string trimmed(text::trim(name));
    if (trimmed.empty()) return "Enter the bank's name.";
    if (auto problem = nameProblem(trimmed, "A bank's name", kLongestName)) return problem;
    std::string bubble = bubbleCode(typedBubble);
    if (bubble.empty()) return "Choose a bubble for the bank.";
    // Name clashes are reported before bubble clashes, and both compare against implied groups
    // too; only the group being edited is excluded.
    for (const BankGroup& g : groups)
        if (g.id != except && text::sameName(g.name, trimmed))
            return "There is already a bank called \"" + g.name + "\".";
    for (const BankGroup& g : groups)
        if (g.id != except && g.shortCode == bubble)
            return bubble + " is already the bubble for " + g.name + ".";
    return std::nullopt;
}

LedgerPtr addBank(const LedgerPtr& ledger, std::string_view id, std::string_view name,
                  std::string_view typedBubble, std::string_view color) {
    // Goes through withBank, so adding with an id already stored overwrites that record.
    return withBank(ledger, bankRecord(id, text::trim(name), bubbleCode(typedBubble),
                                       color.empty() ? kDefaultBankColor : color));
}

LedgerPtr makeBankReal(const LedgerPtr& ledger, std::string_view groupId) {
    auto groups = bankGroups(*ledger);
    const BankGroup* g = findGroup(groups, groupId);
    // Explicit groups already have a record, and an unknown id changes nothing.
    if (!g || g->isExplicit) return ledger;
    LedgerPtr next = withBank(ledger, bankRecord(g->id, g->name, g->shortCode, g->color));
    // Pins each member to the new record, so grouping no longer rests on the implied key, which a
    // later change of short code would alter.
    return withAccountMembers(next, g->accounts, {{"bankId", g->id}});
}

LedgerPtr editBank(const LedgerPtr& ledger, std::string_view groupId, std::string_view name,
                   std::string_view typedBubble, std::string_view color) {
    // Made real first, so the record exists and the members carry its bankId before their short
    // code and colour change.
    LedgerPtr real = makeBankReal(ledger, groupId);
    auto groups = bankGroups(*real);
    const BankGroup* g = findGroup(groups, groupId);
    // Looked up in the updated groups; this fails only for an unknown id, leaving the ledger
    // untouched.
    if (!g) return ledger;
    std::string bubble = bubbleCode(typedBubble);
    std::string_view shownColor = color.empty() ? kDefaultBankColor : color;
    LedgerPtr next = withBank(real, bankRecord(g->id, text::trim(name), bubble, shownColor));
    return withAccountMembers(next, g->accounts, {{"short", bubble}, {"color", shownColor}});
}

LedgerPtr removeBank(const LedgerPtr& ledger, std::string_view groupId) {
    auto groups = bankGroups(*ledger);
    const BankGroup* g = findGroup(groups, groupId);
    // Only an explicit, empty bank goes; implied groups have no record and always hold accounts.
    if (!g || !g->isExplicit || !g->accounts.empty()) return ledger;
    json::Array rest;
    for (const json::Value& b : ledger->settings["banks"].asArray())
        if (!b.isObject() || b["id"].asString() != groupId) rest.push_back(b);
    return withSetting(ledger, "banks", json::Value(std::move(rest)));
}

LedgerPtr moveAccountToBank(const LedgerPtr& ledger, std::string_view accountId,
                            std::string_view groupId) {
    AccountPtr account = findAccount(items(ledger->accounts), accountId);
    // The group is checked in the current ledger before it is made real, so an unknown group
    // leaves the ledger as it was.
    if (!account || !findGroup(bankGroups(*ledger), groupId)) return ledger;
    LedgerPtr real = makeBankReal(ledger, groupId);
    for (const BankPtr& bank : banksOf(*real)) {
        if (bank->id != groupId) continue;
        // The account takes the bank's id, bubble and colour, with the default colour when the
        // record has none.
        return withAccountMembers(real, {account},
                                  {{"bankId", bank->id}, {"short", bank->shortCode},
                                   {"color", bank->color.empty() ? std::string(kDefaultBankColor) : bank->color}});
    }
    return ledger;
}

}  // namespace oxbel::ledger
