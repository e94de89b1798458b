/*
 * Builds a benchmark ledger from one linear congruential generator: generatedLedger steps time
 * forward from a fixed start and, on each step, emits either one income or expense or a
 * sent/received pair, drawing amount, merchant, account and record details in a fixed order.
 * Because every draw comes from that one stream, reordering or adding any draw changes every later
 * record. Each id begins with its timestamp in fixed-width base36, so sorting ids as text follows
 * time. The result carries five bank accounts, one shared empty collection for holdings, savings,
 * loans and pledges, no tombstones, and default settings stamped at the start time.
 */
#pragma once
// A deterministic ledger shaped like a real one: five accounts and N transactions over three
// years, a third of them from a bank feed, one in ten a leg of a transfer pair, every record
// stamped. The same seed gives the same ledger, byte for byte.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ledger/defaults.hpp"
#include "core/ledger/records.hpp"
#include "core/records/versions.hpp"

namespace oxbel::bench {

// A 64-bit multiply-add generator whose arithmetic wraps modulo 2^64; one seed always yields the
// same sequence.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : state_(seed) {}
    std::uint32_t below(std::uint32_t n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Shifting by 33 keeps the top 31 bits, then reduces them modulo n, so the result lies in
        // [0, n); n must be above zero.
        return static_cast<std::uint32_t>((state_ >> 33) % n);
    }

private:
    std::uint64_t state_;
};

// Fills digits from the right and stops when n reaches zero, leaving leading '0's; digits beyond
// width are dropped. Example: base36(71, 3) gives "01z", since 71 = 1*36 + 35.
inline std::string base36(std::uint64_t n, std::size_t width) {
    std::string s(width, '0');
    for (std::size_t i = width; i-- > 0 && n > 0; n /= 36) s[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    return s;
}

inline ledger::LedgerPtr generatedLedger(int transactions, std::uint64_t seed = 42) {
    static const char* kAccounts[] = {"acc-everyday", "acc-card", "acc-saver", "acc-cash", "acc-trade"};
    static const char* kMerchants[] = {"WOOLWORTHS 1234 SYDNEY", "Coles Local Newtown", "UBER *TRIP",
                                       "Netflix.com", "BP Connect Parramatta", "SALARY ACME PTY LTD",
                                       "Officeworks 0421", "Telstra Mobile", "Cafe Sydney"};
    // Parallel to kMerchants: one merchant index picks both, and index 5 (the salary line) is what
    // makes a transaction income.
    static const char* kCategories[] = {"Groceries", "Groceries", "Transport", "Subscriptions",
                                        "Fuel", "Income", "Shopping", "Utilities", "Food & Drink"};
    Lcg random(seed);
    const std::int64_t start = 1640995200000;  // 2022-01-01
    std::vector<ledger::TxPtr> list;
    list.reserve(static_cast<std::size_t>(transactions));
    // The draw order inside is id jitter, deductible (one in 20), notes (one in 8), then bank-feed
    // id (one in 3, with a second draw for its digits).
    auto make = [&](int i, std::int64_t ms, const char* type, double amount, const char* account,
                    int merchant, const std::string& pairId) {
        std::string stamp = records::isoTime(ms);
        json::Object members{
            {"id", base36(static_cast<std::uint64_t>(ms), 11) + base36(static_cast<std::uint64_t>(i) * 7919 + random.below(1000), 8)},
            {"date", stamp.substr(0, 10)},
            {"type", type},
            {"amount", amount},
            {"description", kMerchants[merchant]},
            {"category", pairId.empty() ? kCategories[merchant] : "Transfer"},
            {"categorySource", "auto"},
            {"profile", "Personal"},
            {"deductible", random.below(20) == 0},
            {"notes", random.below(8) == 0 ? "Paid with the card ending 4421" : ""},
            {"receipt", nullptr},
            {"account", account},
        };
        if (random.below(3) == 0) members.emplace_back("upId", "up-" + base36(random.below(1u << 30), 12));
        if (!pairId.empty()) {
            members.emplace_back("transferPairId", pairId);
            members.emplace_back("transferPairMode", "matched");
        }
        members.emplace_back("updatedAt", stamp);
        return ledger::makeTransaction(json::Value(std::move(members)));
    };
    // The loop ends on list size rather than i, because a pair step adds two records.
    for (int i = 0; static_cast<int>(list.size()) < transactions; ++i) {
        // Steps of 900,000 ms (15 minutes) with jitter under 600,000 ms, so times rise strictly
        // with i; a pair's second leg at +1,000 ms still falls before the next step.
        std::int64_t ms = start + static_cast<std::int64_t>(i) * 900000 + random.below(600000);
        // Draws 1..250,000 cents, giving 0.01 to 2,500.00.
        double amount = static_cast<double>(1 + random.below(250000)) / 100.0;
        int merchant = static_cast<int>(random.below(9));
        // A pair is made only when both legs fit, so the list ends at exactly the requested count.
        if (random.below(20) == 0 && static_cast<int>(list.size()) + 2 <= transactions) {
            auto out = make(i, ms, "sent", amount, kAccounts[0], merchant, "");
            auto in = make(i + 1, ms + 1000, "received", amount, kAccounts[2], merchant, "");
            // The pair id joins both legs' ids, so it can only be set after both records exist;
            // ledger::with adds it and the mode to each.
            std::string pairId = "tp_" + out->id + "_" + in->id;
            list.push_back(ledger::with(ledger::with(out, "transferPairId", pairId), "transferPairMode", "matched"));
            list.push_back(ledger::with(ledger::with(in, "transferPairId", pairId), "transferPairMode", "matched"));
            continue;
        }
        const char* type = merchant == 5 ? "income" : "expense";
        // Single transactions go to any of the five accounts, while pairs always go from the first
        // account to the third.
        list.push_back(make(i, ms, type, amount, kAccounts[random.below(5)], merchant, ""));
    }

    auto doc = std::make_shared<ledger::LedgerData>();
    doc->transactions = ledger::makeCollection(std::move(list));
    std::vector<ledger::AccountPtr> accounts;
    for (const char* id : kAccounts)
        accounts.push_back(ledger::makeAccount(json::Object{
            {"id", id}, {"name", std::string(id).substr(4)}, {"type", "bank"},
            {"updatedAt", "2022-01-01T00:00:00.000Z"}}));
    doc->accounts = ledger::makeCollection(std::move(accounts));
    // The chained assignment makes all four fields point to one empty collection.
    doc->holdings = doc->savingsAccounts = doc->loans = doc->pledges = ledger::makeCollection<ledger::Record>({});
    doc->deleted = std::make_shared<const std::vector<ledger::Tombstone>>();
    doc->settings = json::withMember(ledger::defaultSettings(), "settingsUpdatedAt", records::isoTime(start));
    return doc;
}

}  // namespace oxbel::bench
