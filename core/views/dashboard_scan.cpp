/*
 * Walks the whole ledger once to fill everything the dashboard reads. For each row, scanLedger
 * offers it to a bounded newest-rows list, adds it to running account balances and to its
 * profile's all-time balance, and, when dated in today's financial year, files it under its month.
 * creationTimeOf supplies the tie-break between rows of one date.
 */
#include "core/views/dashboard_scan.hpp"

#include <algorithm>

#include "core/views/dashboard_profiles.hpp"
#include "core/dates/dates.hpp"
#include "core/money/rounding.hpp"
#include "core/periods/periods.hpp"

namespace oxbel::views {

namespace {

// Example: July (7) gives 12 % 12 = 0, December gives 5, January (1) gives 6, June gives 11.
int monthIndex(int month) { return (month + 5) % 12; }  // July → 0 … June → 11

// Keeps the `count` newest rows seen, newest first.
class NewestRows {
public:
    explicit NewestRows(std::size_t count) : count_(count) { best_.reserve(count + 1); }

    void offer(const ledger::TxPtr& tx) {
        if (count_ == 0) return;
        // Early exit on date alone before the id is parsed: an older date can never enter a full
        // list.
        if (best_.size() == count_ && tx->date < best_.back().date) return;
        Candidate c{tx->date, creationTimeOf(tx->id), &tx};
        // A row not newer than the last kept one is dropped, so among equal date and creation time
        // the first one offered stays.
        if (best_.size() == count_ && !c.newerThan(best_.back())) return;
        // Inserted before the first kept row it beats, keeping best_ newest first; the list
        // briefly holds count + 1, which the reserve covers.
        best_.insert(std::find_if(best_.begin(), best_.end(), [&](const Candidate& b) { return c.newerThan(b); }), c);
        if (best_.size() > count_) best_.pop_back();
    }

    std::vector<ledger::TxPtr> rows() const {
        std::vector<ledger::TxPtr> rows;
        for (const Candidate& c : best_) rows.push_back(*c.tx);
        return rows;
    }

private:
    struct Candidate {
        std::string_view date;
        std::int64_t created;
        // Points at the caller's TxPtr, so the vector passed to offer must stay alive until rows()
        // is called.
        const ledger::TxPtr* tx;
        bool newerThan(const Candidate& other) const {
            return date != other.date ? date > other.date : created > other.created;
        }
    };
    std::size_t count_;
    std::vector<Candidate> best_;
};

}  // namespace

std::int64_t creationTimeOf(std::string_view id) {
    std::int64_t value = 0;
    for (char c : id.substr(0, 11)) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10
                  : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : -1;
        // Stops at the first non-base-36 character; for example "zz" gives 35·36 + 35 = 1295.
        if (digit < 0) break;
        value = value * 36 + digit;
    }
    return value;
}

DashboardScan scanLedger(const std::vector<ledger::TxPtr>& transactions, std::string_view today,
                         const std::vector<ledger::AccountPtr>& accounts, std::size_t newestCount) {
    DashboardScan scan;
    FinancialYearMonths& fy = scan.months;
    fy.financialYear = *periods::financialYearOf(today);
    fy.current = monthIndex(dates::yearMonthOf(today)->month);
    for (int i = 0; i < 12; ++i)
        fy.keys[static_cast<std::size_t>(i)] = dates::monthKey(fy.financialYear + (i >= 6 ? 1 : 0), (i + 6) % 12 + 1);
    periods::PeriodFilter inYear = periods::periodFilter("fy" + std::to_string(fy.financialYear), today);
    NewestRows newest(newestCount);
    std::string_view lastProfile;
    std::int64_t* lastBalance = nullptr;
    pairing::RunningBalances accountBalances(accounts);
    for (const ledger::TxPtr& tx : transactions) {
        newest.offer(tx);
        accountBalances.add(*tx);
        std::string_view profile = profileOf(*tx);
        // The map slot is cached as a pointer; unordered_map keeps element addresses stable across
        // inserts, so it stays valid while other profiles are added.
        if (!lastBalance || profile != lastProfile) {  // rows of one profile tend to come together
            lastBalance = &scan.profileBalanceCents[std::string(profile)];
            lastProfile = profile;
        }
        *lastBalance = money::addCents(*lastBalance, countedFlowCents(*tx));
        // Profile and account balances are all-time, so they are updated before this year filter
        // skips the row.
        if (!inYear(tx->date)) continue;
        if (auto ym = dates::yearMonthOf(tx->date))
            fy.transactions[static_cast<std::size_t>(monthIndex(ym->month))].push_back(tx);
    }
    scan.newest = newest.rows();
    scan.accountBalances = accountBalances.balances();
    return scan;
}

}  // namespace oxbel::views
