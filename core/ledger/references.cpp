/*
 * Turns account references that hold names into account ids, lists referenced names that match
 * nothing, and chooses which accounts first-run set-up keeps. normaliseAccountReferences builds a
 * ReferenceMap from the accounts and hands its lookup to remapAccountReferences. That call runs
 * the same remap over transactions, holdings and pledges and installs the three collections with
 * withCollection. ghostNames, accountsInUse and accountsWorthKeeping only read the ledger.
 */
#include "core/ledger/references.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/ledger/account_kinds.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/types.hpp"
#include "core/text/text.hpp"

namespace oxbel::ledger {

namespace {

struct ReferenceMap {
    std::unordered_set<std::string_view> ids;
    // Holds only the names that exactly one account uses.
    std::unordered_map<std::string_view, std::string> idByUniqueName;

    explicit ReferenceMap(const std::vector<AccountPtr>& accounts) {
        std::unordered_map<std::string, int> uses;
        for (const AccountPtr& a : accounts) {
            ids.insert(a->id);
            // The first use records the id. A later duplicate only raises the count, and the loop
            // below removes that name: two "Cash" accounts give uses["Cash"] == 2, so "Cash" maps
            // to nothing.
            if (++uses[a->name] == 1) idByUniqueName[a->name] = a->id;
        }
        for (const auto& [name, n] : uses)
            if (n > 1) idByUniqueName.erase(name);
    }

    // The id a reference should hold, or none when it stays as it is.
    const std::string* mapped(std::string_view ref) const {
        // A reference that already equals an account id is kept, even if it is also another
        // account's name.
        if (ref.empty() || ref == kUnassigned || ids.contains(ref)) return nullptr;
        auto it = idByUniqueName.find(ref);
        // The pointer refers into the map, so it is valid only while this ReferenceMap lives,
        // which is the length of normaliseAccountReferences.
        return it == idByUniqueName.end() ? nullptr : &it->second;
    }
};

template <typename Ptr>
Ptr remapped(Ptr record, std::string_view key, std::string_view ref, const ReferenceRemap& remap) {
    const std::string* next = remap(ref);
    return next ? with(record, key, *next) : record;
}

}  // namespace

LedgerPtr remapAccountReferences(const LedgerPtr& ledger, const ReferenceRemap& remap) {
    auto transactions = mapped(ledger->transactions, [&](TxPtr tx) {
        // Each step reads the field from the latest `tx`, so later steps build on the copy an
        // earlier step made.
        tx = remapped(tx, "account", tx->account, remap);
        tx = remapped(tx, "fromAccount", tx->fromAccount, remap);
        // A save's `toAccount` is never remapped.
        if (tx->type != kSave) tx = remapped(tx, "toAccount", tx->toAccount, remap);
        return tx;
    });
    auto holdings = mapped(ledger->holdings, [&](const RecordPtr& h) {
        // Record has no typed account field, so the reference is read from `data`.
        return remapped(h, "account", h->data["account"].asString(), remap);
    });
    auto pledges = mapped(ledger->pledges, [&](const RecordPtr& p) {
        return remapped(p, "from", p->data["from"].asString(), remap);
    });
    LedgerPtr next = withCollection(ledger, &LedgerData::transactions, transactions);
    next = withCollection(next, &LedgerData::holdings, holdings);
    return withCollection(next, &LedgerData::pledges, pledges);
}

LedgerPtr normaliseAccountReferences(const LedgerPtr& ledger) {
    const auto& accounts = items(ledger->accounts);
    // With no accounts nothing can map, so the same ledger comes back.
    if (accounts.empty()) return ledger;
    ReferenceMap refs(accounts);
    return remapAccountReferences(ledger, [&](std::string_view ref) { return refs.mapped(ref); });
}

std::vector<GhostName> ghostNames(const LedgerData& ledger) {
    std::unordered_set<std::string_view> known{kUnassigned};
    for (const AccountPtr& a : items(ledger.accounts)) known.insert(a->id);
    for (const json::Value& c : ledger.settings["apiConnections"].asArray())
        if (!c["label"].asString().empty()) known.insert(c["label"].asString());
    // std::map gives a fixed byte order first, so names the locale compares as equal keep that
    // order after the stable sort.
    std::map<std::string_view, std::size_t> counts;
    for (const TxPtr& tx : items(ledger.transactions)) {
        for (const std::string_view* ref : {&tx->account, &tx->fromAccount}) {
            if (ref->empty() || known.contains(*ref)) continue;
            // A row naming the same unknown account in both fields counts once: account "Old" and
            // fromAccount "Old" add 1, not 2.
            if (ref == &tx->fromAccount && tx->fromAccount == tx->account) continue;  // once per row
            ++counts[*ref];
        }
    }
    std::vector<GhostName> names;
    for (const auto& [name, n] : counts) names.push_back({std::string(name), n});
    std::stable_sort(names.begin(), names.end(), [](const GhostName& a, const GhostName& b) {
        return text::compareInLocale(a.name, b.name) < 0;
    });
    return names;
}

std::vector<AccountPtr> accountsInUse(const LedgerData& ledger) {
    std::unordered_set<std::string_view> used;
    for (const TxPtr& tx : items(ledger.transactions)) {
        if (!tx->account.empty()) used.emplace(tx->account);
        if (!tx->toAccount.empty()) used.emplace(tx->toAccount);
    }
    std::vector<AccountPtr> kept;
    for (const AccountPtr& a : items(ledger.accounts)) {
        // A transaction can refer to an account by its id or by its name, so both are looked up.
        if (isConnected(*a) || used.contains(a->id) || used.contains(a->name) || a->balance != 0 ||
            !a->balanceDate.empty())
            kept.push_back(a);
    }
    return kept;
}

std::vector<AccountPtr> accountsWorthKeeping(const LedgerData& ledger,
                                             const std::vector<AccountPtr>& proposals) {
    // With nothing proposed, every account is kept, not only the accounts in use.
    if (proposals.empty()) return items(ledger.accounts);
    std::vector<AccountPtr> kept = accountsInUse(ledger);
    // Names are unique ignoring case and blanks, so "cash" proposed beside a kept "Cash" is dropped.
    std::unordered_set<std::string> keptNames;
    for (const AccountPtr& a : kept) keptNames.insert(text::lower(text::trim(a->name)));
    for (const AccountPtr& p : proposals)
        if (keptNames.insert(text::lower(text::trim(p->name))).second) kept.push_back(p);
    return kept;
}

}  // namespace oxbel::ledger
