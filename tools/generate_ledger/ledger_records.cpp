/*
 * Converts a Plan into the app's ledger records. pairIds first gives every transfer a pair id
 * built from both legs' ids. Each row then becomes one transaction in plan order, and each planned
 * account becomes an account record. ledgerOf assembles these with empty collections for the rest
 * and the default settings stamped at the plan's first day. Ids come from a row's day and its
 * position in plan.rows, so they depend on the plan's order.
 */
#include "tools/generate_ledger/ledger_records.hpp"

#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/defaults.hpp"
#include "core/records/versions.hpp"

namespace generator {

namespace {

using oxbel::json::Object;
using oxbel::json::Value;
namespace ledger = oxbel::ledger;

constexpr std::int64_t kDayMs = 86400000;

// Zero-padded to `width`; any digits beyond it are dropped. base36(36, 3) gives "010".
std::string base36(std::uint64_t n, std::size_t width) {
    std::string s(width, '0');
    for (std::size_t i = width; i-- > 0 && n > 0; n /= 36) s[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    return s;
}

// An id shaped like the app's: the creation time in base 36, then the row's number.
std::string idOf(const BankRow& row, std::size_t index) {
    // Eleven base-36 digits of the day's milliseconds, then eight of the row index. Index 35 ends
    // in "0000000z".
    return base36(static_cast<std::uint64_t>(row.day * kDayMs), 11) + base36(index, 8);
}

const char* typeOf(RowKind kind) {
    switch (kind) {
        case RowKind::Spending: return "expense";
        case RowKind::Income: return "income";
        case RowKind::TransferOut: return "sent";
        // Refunds and incoming transfer legs are both money received.
        case RowKind::Refund:
        case RowKind::TransferIn: return "received";
    }
    return "expense";
}

std::string categoryOf(const BankRow& row) {
    switch (row.kind) {
        case RowKind::Spending: return row.category;
        case RowKind::Income: return "Income";
        case RowKind::TransferOut:
        case RowKind::TransferIn: return "Transfer";
        // A refund has no category.
        case RowKind::Refund: return "";
    }
    return "";
}

// "tp_<out id>_<in id>" for every transfer, by its number.
std::unordered_map<std::int64_t, std::string> pairIds(const std::vector<BankRow>& rows) {
    // The first pass collects the outgoing legs' ids and the second joins each incoming leg to
    // them. at throws if a transfer has no outgoing leg.
    std::unordered_map<std::int64_t, std::string> outIds, pairs;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == RowKind::TransferOut) outIds[rows[i].transfer] = idOf(rows[i], i);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == RowKind::TransferIn)
            pairs[rows[i].transfer] = "tp_" + outIds.at(rows[i].transfer) + "_" + idOf(rows[i], i);
    return pairs;
}

ledger::TxPtr transactionOf(const BankRow& row, std::size_t index, const std::string& pairId) {
    // Stamped at midday of the row's day; the first ten characters give the date.
    const std::string stamp = oxbel::records::isoTime(row.day * kDayMs + kDayMs / 2);
    Object members{
        {"id", idOf(row, index)},
        {"date", stamp.substr(0, 10)},
        {"type", typeOf(row.kind)},
        {"amount", static_cast<double>(row.cents < 0 ? -row.cents : row.cents) / 100.0},
        {"description", row.description},
        {"category", categoryOf(row)},
        {"categorySource", "auto"},
        {"profile", "Personal"},
        {"notes", ""},
        {"account", accountId(row.account)},
    };
    // Only transfer legs get pair fields.
    if (!pairId.empty()) {
        members.emplace_back("transferPairId", pairId);
        members.emplace_back("transferPairMode", "matched");
    }
    members.emplace_back("updatedAt", stamp);
    return ledger::makeTransaction(Value(std::move(members)));
}

ledger::AccountPtr accountOf(std::size_t account, const std::string& stamp) {
    const AccountSpec& spec = accounts()[account];
    const std::string name(spec.name);
    // "short" is the name up to its first space, such as "CBA" for "CBA Everyday".
    return ledger::makeAccount(Value(Object{
        {"id", accountId(account)},
        {"name", name},
        {"short", name.substr(0, name.find(' '))},
        {"type", "bank"},
        {"kind", spec.kind == AccountKind::Credit ? "credit" : "debit"},
        {"balance", 0},
        {"updatedAt", stamp},
    }));
}

}  // namespace

std::string accountId(std::size_t account) {
    const std::string_view file = accounts()[account].file;
    return std::string(file.substr(0, file.find('.')));
}

ledger::LedgerPtr ledgerOf(const Plan& plan) {
    const auto pairs = pairIds(plan.rows);
    std::vector<ledger::TxPtr> transactions;
    transactions.reserve(plan.rows.size());
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        const BankRow& row = plan.rows[i];
        // Non-transfer rows get an empty pair id, which transactionOf skips.
        transactions.push_back(transactionOf(row, i, row.transfer == kNoTransfer ? "" : pairs.at(row.transfer)));
    }
    const std::string opened = oxbel::records::isoTime(plan.firstDay * kDayMs);
    std::vector<ledger::AccountPtr> accountRecords;
    for (std::size_t a = 0; a < accounts().size(); ++a) accountRecords.push_back(accountOf(a, opened));

    auto doc = std::make_shared<ledger::LedgerData>();
    doc->transactions = ledger::makeCollection(std::move(transactions));
    doc->accounts = ledger::makeCollection(std::move(accountRecords));
    // The same empty collection is shared by all four fields.
    doc->holdings = doc->savingsAccounts = doc->loans = doc->pledges = ledger::makeCollection<ledger::Record>({});
    doc->deleted = std::make_shared<const std::vector<ledger::Tombstone>>();
    doc->settings = oxbel::json::withMember(ledger::defaultSettings(), "settingsUpdatedAt", opened);
    return doc;
}

}  // namespace generator
