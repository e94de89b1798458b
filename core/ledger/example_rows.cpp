/*
 * Builds the tour's twenty demo transactions from a fixed table, and adds them to or removes them
 * from the ledger. exampleRows turns each table row into a transaction dated a given number of
 * days before today. Each row is filed on the ledger's first account and on a profile chosen by
 * position, and ids run from 01 to 20 after the example prefix. withExampleRows puts the rows the
 * ledger lacks in front of its transactions. withoutExampleRows strips every row and every
 * transaction tombstone whose id carries the prefix.
 */
#include "core/ledger/example_rows.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_set>

#include "core/dates/day_numbers.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/document.hpp"

namespace oxbel::ledger {

namespace {

// A 1 by 1 pixel PNG: the one example row with a receipt carries it.
constexpr std::string_view kReceiptImage =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// One table row. profile is a position in the ledger's profile list, and toSecondAccount marks
// rows that also record a move from the first account to the second.
struct ExampleRow {
    int daysAgo;
    double amount;
    std::string_view type;
    std::string_view category;
    std::string_view description;
    int profile;
    bool deductible = false;
    bool receipt = false;
    bool toSecondAccount = false;
};

// The order fixes the ids: kRows[i] becomes row number i + 1, so the first salary row is 01 and
// the emergency-fund row is 20.
constexpr std::array<ExampleRow, 20> kRows{{
    {2, 3200, "income", "Income", "Salary", 0},
    {9, 1450, "income", "Income", "Invoice #018, Harper", 1},
    {17, 3200, "income", "Income", "Salary", 0},
    {24, 980, "income", "Income", "Invoice #017, Delacy", 1},
    {5, 164.20, "expense", "Utilities", "Origin Energy", 0},
    {35, 128.40, "expense", "Utilities", "Origin Energy", 0},
    {1, 142.85, "expense", "Groceries", "Woolworths", 0},
    {3, 18.50, "expense", "Food & Drink", "Sample Coffee", 0},
    {4, 62, "expense", "Transport", "Opal top-up", 0},
    {6, 1850, "expense", "Rent & Housing", "Rent", 0},
    {8, 22.99, "expense", "Subscriptions", "Spotify", 0},
    {11, 96.40, "expense", "Groceries", "Harris Farm", 0},
    {13, 54, "expense", "Food & Drink", "Dinner at Ricos", 0},
    {19, 132, "expense", "Shopping", "Uniqlo", 0},
    {27, 149, "expense", "Utilities", "Telstra", 0},
    {7, 89, "expense", "Subscriptions", "Adobe for work", 1, true, true},
    {14, 240, "expense", "Shopping", "Monitor stand for work", 1, true},
    {21, 65, "expense", "Transport", "Client visit parking", 1, true},
    {10, 600, "transfer", "Transfer", "To savings", 0, false, false, true},
    {25, 400, "save", "Savings", "Emergency fund", 0, false, false, true},
}};

// Falls back to a fixed name when the ledger has too few accounts: position 0 gives Everyday, and
// any other position gives Savings.
std::string accountAt(const LedgerData& ledger, std::size_t position) {
    const auto& accounts = items(ledger.accounts);
    if (position < accounts.size()) return accounts[position]->id;
    return position == 0 ? "Everyday" : "Savings";
}

// Same fallback for profiles: position 0 gives Personal, and any other position gives Contractor.
std::string profileAt(const std::vector<Profile>& profiles, std::size_t position) {
    if (position < profiles.size()) return profiles[position].name;
    return position == 0 ? "Personal" : "Contractor";
}

// Pads to two digits, so index 0 gives the prefix plus 01 and index 19 gives the prefix plus 20.
std::string rowId(std::size_t index) {
    std::string number = std::to_string(index + 1);
    if (number.size() < 2) number.insert(0, "0");
    return std::string(kExampleRowPrefix) + number;
}

}  // namespace

bool isExampleRow(std::string_view transactionId) { return transactionId.starts_with(kExampleRowPrefix); }

std::vector<TxPtr> exampleRows(const LedgerData& ledger, std::string_view today) {
    // Counted back from the local calendar day itself, never from a time of day converted to UTC,
    // which lands on the day before east of UTC+12.
    const std::int64_t day = dates::dayNumberOf(today).value_or(0);
    // An unparsable today falls back to day number 0, so the rows are dated back from that day
    // rather than failing.
    const std::vector<Profile> profiles = profileList(ledger.settings);
    const std::string first = accountAt(ledger, 0);
    const std::string second = accountAt(ledger, 1);
    std::vector<TxPtr> rows;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const ExampleRow& r = kRows[i];
        json::Object members{
            {"id", rowId(i)},
            {"date", dates::dateOfDayNumber(day - r.daysAgo)},
            {"type", r.type},
            {"amount", r.amount},
            {"description", r.description},
            {"category", r.category},
            {"profile", profileAt(profiles, static_cast<std::size_t>(r.profile))},
            {"deductible", r.deductible},
            {"notes", "demo-seed"},
            {"account", first},
        };
        // Transfer and save rows carry account, fromAccount and toAccount, with account and
        // fromAccount both set to the first account.
        if (r.toSecondAccount) {
            members.emplace_back("fromAccount", first);
            members.emplace_back("toAccount", second);
        }
        if (r.receipt) members.emplace_back("receipt", kReceiptImage);
        rows.push_back(makeTransaction(json::Value(std::move(members))));
    }
    return rows;
}

LedgerPtr withExampleRows(const LedgerPtr& ledger, std::string_view today) {
    std::unordered_set<std::string_view> present;
    // The views point into the ledger's own id strings, which stay alive for the whole call.
    for (const TxPtr& tx : items(ledger->transactions)) present.insert(tx->id);
    std::vector<TxPtr> next;
    for (TxPtr& row : exampleRows(*ledger, today))
        if (!present.contains(row->id)) next.push_back(std::move(row));
    if (next.empty()) return ledger;
    const auto& existing = items(ledger->transactions);
    // Existing transactions follow the new rows, which puts the example rows first.
    next.insert(next.end(), existing.begin(), existing.end());
    auto copy = std::make_shared<LedgerData>(*ledger);
    copy->transactions = makeCollection(std::move(next));
    return copy;
}

LedgerPtr withoutExampleRows(const LedgerPtr& ledger) {
    // Every load asks, and nearly always nothing goes: the rows are copied only once one does, as
    // a copy of each row's pointer writes to that row's count of owners.
    const std::vector<TxPtr>& rows = items(ledger->transactions);
    const auto isExample = [](const TxPtr& tx) { return isExampleRow(tx->id); };
    // The scan alone decides whether a copy is needed.
    const bool removed = std::any_of(rows.begin(), rows.end(), isExample);
    std::vector<TxPtr> kept;
    if (removed) std::remove_copy_if(rows.begin(), rows.end(), std::back_inserter(kept), isExample);
    std::vector<Tombstone> tombstones;
    bool buried = false;
    if (ledger->deleted)
        for (const Tombstone& t : *ledger->deleted) {
            // Tombstones of example rows are dropped too, so a demo row deleted during the tour
            // leaves no deletion record behind.
            if (t.collection == kTransactions && isExampleRow(t.id))
                buried = true;
            else
                tombstones.push_back(t);
        }
    // Each changed list is replaced on its own, and the unchanged one stays shared with the input.
    if (!removed && !buried) return ledger;
    auto copy = std::make_shared<LedgerData>(*ledger);
    if (removed) copy->transactions = makeCollection(std::move(kept));
    if (buried) copy->deleted = std::make_shared<const std::vector<Tombstone>>(std::move(tombstones));
    return copy;
}

}  // namespace oxbel::ledger
