/*
 * Builds the default settings object and the starting accounts, and fills in whatever a loaded
 * ledger lacks. withDefaults checks each collection pointer, the settings shape and each default
 * key. It copies the ledger only when something is missing. In the copy, null collections get
 * empty lists (accounts get the starting accounts), and the missing keys are appended after the
 * stored ones in default order. newLedger takes the same path, starting from an empty settings
 * object.
 */
#include "core/ledger/defaults.hpp"

#include "core/ledger/accounts.hpp"
#include "core/ledger/banks.hpp"
#include "core/ledger/ids.hpp"

namespace oxbel::ledger {

namespace {

template <typename T>
void fillEmpty(Collection<T>& collection) {
    // Only a null collection is replaced; an empty one is left as it is, which is what lets an
    // emptied account list stay empty.
    if (!collection) collection = makeCollection<T>({});
}

}  // namespace

json::Value defaultSettings() {
    return json::Object{
        {"schemaVersion", kSchemaVersion},
        {"merchants", json::Object{}},
        {"merchantCategories", json::Object{}},
        {"goalRollovers", json::Object{}},
        {"recurringDecisions", json::Object{}},
        {"investGoalPct", 25},
        {"saveGoalPct", 25},
        {"budgetCaps", json::Object{}},
        {"portfolioCurrentValue", 0},
        {"savingsCurrentValue", 0},
        {"deletedCategories", json::Array{}},
        {"customCategories", json::Array{}},
        {"customProfiles", nullptr},
        {"apiConnections", json::Array{}},
    };
}

std::vector<AccountPtr> startingAccounts(std::int64_t nowMs, ports::RandomSource& random) {
    struct Start { const char* name; const char* type; const char* shortCode; std::string_view color; };
    // The three bank rows read their colour from the known-bank lookup, so that lookup must find
    // each of these codes.
    const Start starts[] = {
        {"CBA", "bank", "CBA", findKnownBank("CBA")->color},
        {"Up Bank", "bank", "UPB", findKnownBank("UPB")->color},
        {"Cash", "bank", "CASH", findKnownBank("CASH")->color},
        {"Tiger Trade", "investment", "TT", "#f97316"},
        {"Moomoo", "investment", "MOO", "#22d3ee"},
    };
    std::vector<AccountPtr> accounts;
    for (const Start& s : starts) {
        // newAccount is given the accounts built so far, and each call draws a fresh id from the
        // shared random source.
        AccountPtr a = newAccount(newId(nowMs, random), s.name, accounts, s.type);
        accounts.push_back(with(with(a, "short", s.shortCode), "color", s.color));
    }
    return accounts;
}

LedgerPtr newLedger(std::int64_t nowMs, ports::RandomSource& random) {
    auto ledger = std::make_shared<LedgerData>();
    ledger->settings = json::Value(json::Object{});
    return withDefaults(ledger, nowMs, random);
}

LedgerPtr withDefaults(const LedgerPtr& ledger, std::int64_t nowMs, ports::RandomSource& random) {
    bool complete = ledger->transactions && ledger->accounts && ledger->holdings &&
                    ledger->savingsAccounts && ledger->loans && ledger->pledges && ledger->deleted &&
                    ledger->settings.isObject();
    std::span<const json::Member> stored = ledger->settings.asObject();
    json::Object settings(stored.begin(), stored.end());
    json::Value defaults = defaultSettings();
    for (const auto& [key, value] : defaults.asObject()) {
        // A stored key always wins over its default; only keys absent from the stored settings are
        // appended.
        if (ledger->settings.find(key)) continue;
        settings.emplace_back(key, value);
        complete = false;
    }
    if (complete) return ledger;

    // The copy shares every collection that was present; only the null ones are replaced below.
    auto next = std::make_shared<LedgerData>(*ledger);
    fillEmpty(next->transactions);
    if (!next->accounts) next->accounts = makeCollection(startingAccounts(nowMs, random));
    fillEmpty(next->holdings);
    fillEmpty(next->savingsAccounts);
    fillEmpty(next->loans);
    fillEmpty(next->pledges);
    // A missing tombstone list becomes an empty one rather than a null pointer.
    if (!next->deleted) next->deleted = std::make_shared<const std::vector<Tombstone>>();
    next->settings = json::Value(std::move(settings));
    return next;
}

}  // namespace oxbel::ledger
