/*
 * Builds a synthetic ledger from a seed by walking day by day from 2020-07-01. Each day gets its
 * fixed-cadence rows first: payroll, rent, gym, subscriptions, bills and the mid-month transfers.
 * It then adds 48 to 55 random shop purchases, stopping once the count is reached. Afterwards it
 * sets today to the last generated day, sums that month's income in cents, and lists the merchant
 * keys the recurring series should produce. Finally it attaches four accounts, empty other
 * collections and settings that mark netflix com as a subscription. All randomness comes from one
 * mt19937, so the same count and seed give the same ledger.
 */
#pragma once
// A seeded, realistic ledger for the analysis benchmarks: five years of an Australian household
// with salaries, rent, bills, subscriptions, everyday spending, refunds, transfers and investing.
// It knows what it put in, so each benchmark can check its answer before timing.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/dates/day_numbers.hpp"
#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::bench {

struct GeneratedLedger {
    ledger::LedgerData data;
    // The last day the loop generated; the code reads characters 5–6 of such dates as the month
    // and 8–9 as the day.
    std::string today;
    std::int64_t thisMonthIncomeCents = 0;  // earned income dated in today's month
    std::vector<std::string> recurringKeys; // series the detector must find
};

// The result can hold up to three rows more than count. The size is only checked before a day's
// fixed rows, and a day adds at most four of them: one of payroll, rent or gym, which fall on
// disjoint values of n, plus the three rows on the 15th.
inline GeneratedLedger generateLedger(std::size_t count, std::uint32_t seed = 42) {
    std::mt19937 rng(seed);
    GeneratedLedger g;
    const std::int64_t firstDay = *dates::dayNumberOf("2020-07-01");
    std::vector<ledger::TxPtr> txs;
    txs.reserve(count + 16);
    std::int64_t id = 0;
    auto add = [&](std::int64_t day, const char* type, double amount, std::string description,
                   const char* category, const char* account, json::Object extra = {}) {
        // Eleven hex digits of the running counter, then four decimal digits from rng: counter 1
        // with a draw ending in 0042 gives "000000000010042". Each add consumes one draw here,
        // which shifts every later random choice.
        char idText[24];
        std::snprintf(idText, sizeof idText, "%011llx%04u", static_cast<unsigned long long>(++id), static_cast<unsigned>(rng() % 10000));
        json::Object o{{"id", std::string(idText)}, {"date", dates::dateOfDayNumber(day)}, {"type", type},
                       {"amount", amount}, {"description", std::move(description)}, {"category", category},
                       {"categorySource", "auto"}, {"profile", "Personal"}, {"account", account},
                       {"notes", ""}, {"updatedAt", "2025-01-01T00:00:00.000Z"}};
        for (auto& m : extra) o.push_back(std::move(m));
        txs.push_back(ledger::makeTransaction(json::Value(std::move(o))));
    };
    struct Shop { const char* name; const char* category; double low, high; };
    const Shop shops[] = {
        {"WOOLWORTHS", "Groceries", 20, 220}, {"COLES", "Groceries", 15, 180}, {"ALDI STORES", "Groceries", 10, 120},
        {"MCDONALDS", "Food & Drink", 8, 30}, {"GUZMAN Y GOMEZ", "Food & Drink", 12, 40}, {"CAFE", "Food & Drink", 4, 20},
        {"SHELL", "Fuel", 40, 110}, {"AMPOL", "Fuel", 40, 110}, {"KMART", "Shopping", 5, 150},
        {"BUNNINGS", "Shopping", 10, 300}, {"UBER", "Transport", 9, 60}, {"OPAL TOPUP", "Transport", 20, 50},
        {"PRICELINE", "Personal Care", 5, 80}, {"CHEMIST WAREHOUSE", "Personal Care", 5, 90},
    };
    std::int64_t day = firstDay;
    std::size_t perDay = 0;
    while (txs.size() < count) {
        // Days since the first day drive the cadences: payroll on n = 3, 17, 31…, rent the day
        // after, and the gym on n = 2, 9, 16….
        std::int64_t n = day - firstDay;
        std::string date = dates::dateOfDayNumber(day);
        int dom = std::stoi(date.substr(8, 2));
        if (n % 14 == 3) add(day, "income", 3120.55, "ACME PTY LTD PAYROLL", "Income", "everyday");
        if (n % 14 == 4) add(day, "expense", 1150, "RAY WHITE REAL ESTATE RENT", "Rent & Housing", "everyday");
        if (n % 7 == 2) add(day, "expense", 16.95, "ANYTIME FITNESS", "Gym & Sport", "credit");
        // The price rises after day 900, so the series has two amounts.
        if (dom == 7) add(day, "expense", n < 900 ? 16.99 : 22.99, "NETFLIX.COM", "Subscriptions", "credit");
        if (dom == 12) add(day, "expense", 11.99, "SPOTIFY P0123", "Subscriptions", "credit");
        if (dom == 20) add(day, "expense", 89, "TELSTRA MOBILE", "Utilities", "everyday");
        // Quarterly, in months 1, 4, 7 and 10, for a whole-dollar amount from 340 to 399.
        if (dom == 28 && (std::stoi(date.substr(5, 2)) % 3) == 1) add(day, "expense", 340 + rng() % 60, "AGL ENERGY", "Utilities", "everyday");
        if (dom == 15) {
            add(day, "transfer", 500, "TO SAVER", "Transfer", "everyday", {{"fromAccount", "everyday"}, {"toAccount", "saver"}});
            add(day, "invest", 400, "TIGER BROKERS", "Investments", "everyday", {{"toAccount", "trading"}});
            add(day, "save", 200, "HOLIDAY JAR", "Savings", "everyday", {{"toAccount", "Holiday"}});
        }
        perDay = 48 + rng() % 8;
        for (std::size_t i = 0; i < perDay && txs.size() < count; ++i) {
            const Shop& s = shops[rng() % std::size(shops)];
            // The low price plus a random number of cents below the span: WOOLWORTHS, 20 to 220,
            // gives 20.00 up to 219.99.
            double amount = s.low + (rng() % static_cast<unsigned>((s.high - s.low) * 100)) / 100.0;
            // A household shops at a handful of branches of each chain.
            std::string description = std::string(s.name) + " " + std::to_string(1000 + 37 * (rng() % 6)) + " SYDNEY AUS";
            // About one purchase in 200 becomes a refund on the credit account. The rest go to
            // everyday two times in three and to credit otherwise.
            if (rng() % 200 == 0) add(day, "received", amount, "REFUND " + description, s.category, "credit");
            else add(day, "expense", amount, description, s.category, rng() % 3 ? "everyday" : "credit");
        }
        ++day;
    }
    // The loop increments day after its last pass, so the last generated day is day - 1.
    g.today = dates::dateOfDayNumber(day - 1);
    for (const auto& tx : txs)
        if (tx->type == "income" && tx->date.starts_with(g.today.substr(0, 7)))
            g.thisMonthIncomeCents += static_cast<std::int64_t>(tx->amount * 100 + 0.5);
    // These keys are written out rather than derived from the descriptions above, so a changed
    // description needs its key changed here too.
    g.recurringKeys = {"acme payroll", "ray white real estate rent", "anytime fitness", "netflix com",
                       "spotify p0123", "telstra mobile", "agl energy"};
    json::Array accounts;
    ledger::LedgerData& d = g.data;
    d.accounts = ledger::makeCollection(std::vector<ledger::AccountPtr>{
        ledger::makeAccount(json::Object{{"id", "everyday"}, {"name", "Everyday"}, {"short", "CBA"}, {"type", "bank"},
                                         {"kind", "debit"}, {"color", "#f0c43c"}, {"balance", 2500}, {"balanceDate", nullptr}}),
        ledger::makeAccount(json::Object{{"id", "credit"}, {"name", "Low Rate"}, {"short", "CBA"}, {"type", "bank"},
                                         {"kind", "credit"}, {"dueDay", 12}, {"balance", 0}}),
        ledger::makeAccount(json::Object{{"id", "saver"}, {"name", "NetBank Saver"}, {"short", "CBA"}, {"type", "bank"},
                                         {"kind", "debit"}, {"balance", 1000}}),
        ledger::makeAccount(json::Object{{"id", "trading"}, {"name", "Tiger Trade"}, {"short", "TT"}, {"type", "investment"},
                                         {"color", "#f97316"}, {"balance", 0}}),
    });
    d.transactions = ledger::makeCollection(std::move(txs));
    // The four collections share one empty collection.
    d.holdings = d.savingsAccounts = d.loans = d.pledges = ledger::makeCollection(std::vector<ledger::RecordPtr>{});
    d.deleted = std::make_shared<const std::vector<ledger::Tombstone>>();
    d.settings = json::Object{{"schemaVersion", 5}, {"merchants", json::Object{{"netflix", "Netflix"}}},
                              {"recurringDecisions", json::Object{{"netflix com", json::Object{{"kind", "subscription"}}}}},
                              {"goalRollovers", json::Object{}}, {"investGoalPct", 25}, {"saveGoalPct", 25}};
    return g;
}

}  // namespace oxbel::bench
