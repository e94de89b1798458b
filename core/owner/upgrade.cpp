/*
 * Brings a loaded ledger up to the current schema by running, in order, each upgrade step newer
 * than the version stored in its settings. The steps edit one copy of the document: settings
 * cleanup and account rebuilding, then an empty merchantCategories, then holding lots, then
 * removal of retired bank connections and their transaction ids, then account reference
 * normalisation. The version setting is written last. An already current document is returned as
 * the very same pointer, so identity comparison against the saved document finds nothing to write.
 */
#include "core/owner/upgrade.hpp"

#include <algorithm>

#include "core/ledger/accounts.hpp"
#include "core/ledger/defaults.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/ids.hpp"
#include "core/ledger/references.hpp"
#include "core/records/collections.hpp"
#include "core/text/text.hpp"

namespace oxbel::owner {

using ledger::LedgerData;
using ledger::LedgerPtr;

namespace {

constexpr std::string_view kLegacyAccountsKey = "accounts";

// A value that is null, an empty string, false or zero counts as absent, so, for example, a color
// of 0 yields the "#60a5fa" fallback.
json::Value memberOr(const json::Value& data, std::string_view key, json::Value fallback) {
    const json::Value& v = data[key];
    bool falsy = v.isNull() || (v.isString() && v.asString().empty()) || (v.isBool() && !v.asBool()) ||
                 (v.isNumber() && v.asNumber() == 0);
    return falsy ? fallback : v;
}

// An account of the oldest format: only a name, with the look of the three banks it knew.
json::Value accountFromName(std::string_view name, ports::RandomSource& random) {
    struct Known { std::string_view lower, shortCode, color; };
    static constexpr Known kKnown[] = {
        {"cba", "CBA", "#fbbf24"}, {"up bank", "UPB", "#a78bfa"}, {"cash", "CASH", "#4ade80"}};
    std::string lower = text::lower(name);
    std::string shortCode = ledger::shortCodeOfName(name, "ACC");
    std::string color = "#60a5fa";
    // Only an exact case-insensitive match of the whole name overrides the derived short code and
    // the default blue; each call draws a fresh uuid.
    for (const Known& k : kKnown)
        if (lower == k.lower) {
            shortCode = k.shortCode;
            color = k.color;
        }
    return json::Object{{"id", ledger::newUuid(random)}, {"name", name},     {"type", "bank"},
                        {"short", shortCode},            {"color", color},   {"note", ""},
                        {"connectionId", nullptr}};
}

ledger::AccountPtr reducedAccount(const ledger::Account& account, ports::RandomSource& random) {
    const json::Value& d = account.data;
    // The account is rebuilt from a fixed set of members, and any other member of its data is
    // dropped. An empty id is replaced by a fresh uuid.
    json::Object members{
        {"id", account.id.empty() ? json::Value(ledger::newUuid(random)) : d["id"]},
        {"name", memberOr(d, "name", "Account")},
        {"type", memberOr(d, "type", "bank")},
        {"short", ledger::shortCodeOf(account, "ACC")},
        {"color", memberOr(d, "color", "#60a5fa")},
        {"note", memberOr(d, "note", "")},
        {"connectionId", memberOr(d, "connectionId", nullptr)},
    };
    // The balance members are copied only when present, unlike the others, which always get a
    // value.
    for (std::string_view key : {"apiBalance", "balance", "balanceDate"})
        if (const json::Value* v = d.find(key)) members.emplace_back(std::string(key), *v);
    return ledger::makeAccount(json::Value(std::move(members)));
}

void step0(LedgerData& doc, ports::RandomSource& random) {
    json::Value settings = doc.settings;
    json::Object merchants;
    // Merchant entries whose value is not a string are discarded.
    for (const auto& [key, value] : settings["merchants"].asObject())
        if (value.isString()) merchants.emplace_back(key, value);
    settings = json::withMember(settings, "merchants", json::Value(std::move(merchants)));

    if (const json::Value* caps = settings.find("budgetCaps"); caps && caps->isObject()) {
        json::Object upgraded;
        for (const auto& [key, value] : caps->asObject())
            upgraded.emplace_back(key, value.isNumber() ? json::Value(json::Object{{"weekly", value}})
                                                        : value);
        settings = json::withMember(settings, "budgetCaps", json::Value(std::move(upgraded)));
    }

    std::vector<ledger::AccountPtr> listed = ledger::items(doc.accounts);
    // The legacy settings member replaces the whole accounts collection with one new account per
    // member name, ignoring the values. It is then removed, so this runs at most once.
    if (const json::Value* legacy = settings.find(kLegacyAccountsKey)) {
        listed.clear();
        for (const auto& [name, value] : legacy->asObject())
            listed.push_back(ledger::makeAccount(accountFromName(name, random)));
        settings = json::withoutMember(settings, kLegacyAccountsKey);
    }
    std::vector<ledger::AccountPtr> accounts;
    for (const auto& account : listed) accounts.push_back(reducedAccount(*account, random));
    struct Trading { const char* name; const char* shortCode; const char* color; };
    for (Trading t : {Trading{"Tiger Trade", "TT", "#f97316"}, Trading{"Moomoo", "MOO", "#22d3ee"}}) {
        // A trading account is added only when no account has exactly that name.
        bool held = std::any_of(accounts.begin(), accounts.end(),
                                [&](const ledger::AccountPtr& a) { return a->name == t.name; });
        if (held) continue;
        accounts.push_back(ledger::makeAccount(json::Object{
            {"id", ledger::newUuid(random)}, {"name", t.name}, {"type", "investment"},
            {"short", t.shortCode}, {"color", t.color}, {"note", ""}, {"connectionId", nullptr}}));
    }
    doc.accounts = ledger::makeCollection(std::move(accounts));
    doc.settings = std::move(settings);
}

void step1(LedgerData& doc) {
    if (doc.settings["merchantCategories"].isNull())
        doc.settings = json::withMember(doc.settings, "merchantCategories", json::Value(json::Object{}));
}

ledger::RecordPtr withLots(const ledger::RecordPtr& holding, ports::RandomSource& random) {
    ledger::RecordPtr next = holding;
    const json::Value& d = holding->data;
    // A holding without a lots array gets one. With units above zero it is a single lot dated by
    // acquiredDate, or marked dateUnknown, and priced at buyPrice or 0. With zero or no units it
    // is an empty array.
    if (!d["lots"].isArray()) {
        json::Array lots;
        if (ledger::readNumber(d["units"]) > 0) {
            const json::Value& acquired = d["acquiredDate"];
            bool known = acquired.isString() && !acquired.asString().empty();
            lots.push_back(json::Object{{"id", ledger::newUuid(random)},
                                        {"date", known ? acquired : json::Value("")},
                                        {"dateUnknown", !known},
                                        {"units", d["units"]},
                                        {"price", memberOr(d, "buyPrice", 0)},
                                        {"fees", 0}});
        }
        next = ledger::with(next, "lots", json::Value(std::move(lots)));
    }
    for (std::string_view key : {"disposals", "dividends"})
        if (memberOr(d, key, nullptr).isNull()) next = ledger::with(next, key, json::Value(json::Array{}));
    if (memberOr(d, "taxTreatment", nullptr).isNull()) next = ledger::with(next, "taxTreatment", "cgt");
    return next;
}

void step2(LedgerData& doc, ports::RandomSource& random) {
    doc.holdings = ledger::mapped(doc.holdings, [&](const ledger::RecordPtr& h) { return withLots(h, random); });
}

bool isRetired(const json::Value& connection) {
    std::string_view type = connection["type"].asString();
    return type == "banksync" || type == "redbark";
}

std::vector<std::string> step3(LedgerData& doc) {
    std::vector<std::string> retired;
    json::Array kept;
    for (const json::Value& connection : doc.settings["apiConnections"].asArray()) {
        if (isRetired(connection))
            retired.emplace_back(connection["id"].asString());
        else
            kept.push_back(connection);
    }
    // Accounts lose connectionId and bankAccountId only when they pointed at a connection removed
    // here.
    if (!retired.empty()) {
        doc.settings = json::withMember(doc.settings, "apiConnections", json::Value(std::move(kept)));
        doc.accounts = ledger::mapped(doc.accounts, [&](const ledger::AccountPtr& a) {
            if (std::find(retired.begin(), retired.end(), a->connectionId) == retired.end()) return a;
            return ledger::without(ledger::without(a, "connectionId"), "bankAccountId");
        });
    }
    // This runs whether or not any connection was retired: each transaction with bsId or rbId gets
    // bankTxId, preferring an existing bankTxId, then bsId, then rbId, and loses both old keys.
    doc.transactions = ledger::mapped(doc.transactions, [](const ledger::TxPtr& tx) {
        const json::Value* bs = tx->data.find("bsId");
        const json::Value* rb = tx->data.find("rbId");
        if (!bs && !rb) return tx;
        json::Value bankTxId = memberOr(tx->data, "bankTxId", nullptr);
        if (bankTxId.isNull()) bankTxId = memberOr(tx->data, "bsId", nullptr);
        if (bankTxId.isNull()) bankTxId = memberOr(tx->data, "rbId", nullptr);
        return ledger::with(ledger::without(ledger::without(tx, "bsId"), "rbId"), "bankTxId", bankTxId);
    });
    return retired;
}

}  // namespace

Upgraded upgradeLedger(const LedgerPtr& document, ports::RandomSource& random) {
    // The stored version is truncated to an int, so 2.5 runs the steps above version 2.
    int version = static_cast<int>(ledger::readNumber(document->settings[records::kSchemaVersionKey]));
    auto doc = std::make_shared<LedgerData>(*document);
    Upgraded result;
    // The checks are cumulative: a document at version 2 runs step2, step3 and normalisation, in
    // that order.
    if (version < 1) step0(*doc, random);
    if (version < 2) step1(*doc);
    if (version < 3) step2(*doc, random);
    if (version < 4) result.retiredConnections = step3(*doc);
    LedgerPtr upgraded = doc;
    if (version < 5) upgraded = ledger::normaliseAccountReferences(upgraded);
    if (version != ledger::kSchemaVersion) {
        auto versioned = std::make_shared<LedgerData>(*upgraded);
        versioned->settings =
            json::withMember(versioned->settings, records::kSchemaVersionKey, ledger::kSchemaVersion);
        upgraded = versioned;
    }
    // An unchanged version returns the caller's own pointer rather than the copy.
    result.document = version == ledger::kSchemaVersion ? document : upgraded;
    return result;
}

}  // namespace oxbel::owner
