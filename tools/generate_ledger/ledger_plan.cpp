/*
 * Builds a reproducible household ledger plan from a seed: every amount and day comes from one
 * Dice engine, so the same options and call order give the same plan. makePlan first counts the
 * rows the fixed schedules need with a dry-run Builder, leaves the rest for random spending, and
 * derives a fortnightly salary from the expected spending. It then fills one Builder in three
 * passes: schedules, spending, then settling. Settling must run last because it reads account
 * balances. Builder keeps the statement rows, the journal movements and the merchants together,
 * and bumps each new amount by a cent until it cannot be mistaken for a transfer.
 */
#include "tools/generate_ledger/ledger_plan.hpp"

#include <algorithm>
#include <array>
#include <random>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "core/categorise/merchant_key.hpp"
#include "core/dates/dates.hpp"

namespace generator {

namespace {

using oxbel::dates::CivilDate;

// Indices into accounts(); they must stay in the same order as the vector built there.
constexpr std::size_t kCba = 0, kWestpac = 1, kIng = 2, kUpSaver = 3, kAmex = 4, kNab = 5;

// One kind of purchase; its amount is drawn uniformly from minCents to maxCents inclusive.
struct SpendingMerchant {
    std::string_view category;
    std::string_view name;
    bool located;   // the bank adds the suburb
    bool numbered;  // the bank adds a store number
    std::int64_t minCents;
    std::int64_t maxCents;
    // Relative chance of being picked among all merchants; the weights below add up to 106, so
    // WOOLWORTHS is picked 14 times in 106.
    int weight;
    // Only refundable merchants can produce a refund row, with a 4% chance per purchase.
    bool refundable;
};

// Two entries whose descriptions reduce to the same merchant key must share a category, or
// rememberMerchant throws while planning.
constexpr std::array<SpendingMerchant, 31> kMerchants{{
    {"Groceries", "WOOLWORTHS", true, true, 1500, 22000, 14, false},
    {"Groceries", "COLES", true, true, 1500, 19000, 12, false},
    {"Groceries", "ALDI STORES", true, false, 1200, 12000, 6, false},
    {"Groceries", "HARRIS FARM MARKETS", true, false, 800, 9000, 3, false},
    {"Fuel", "AMPOL", true, false, 4000, 11000, 4, false},
    {"Fuel", "BP EXPRESS", true, false, 4000, 10500, 3, false},
    {"Fuel", "7-ELEVEN", true, true, 3000, 9000, 3, false},
    {"Food & Drink", "GUZMAN Y GOMEZ", true, false, 1400, 4500, 5, false},
    {"Food & Drink", "UBER *EATS", false, false, 1800, 6500, 5, true},
    {"Food & Drink", "MENULOG", false, false, 2000, 6000, 2, false},
    {"Food & Drink", "BOURKE STREET BAKERY", true, false, 450, 2400, 4, false},
    {"Food & Drink", "SEA BREEZE CAFE", true, false, 450, 3200, 4, false},
    {"Transport", "TRANSPORTFORNSW OPAL", false, false, 500, 5000, 6, false},
    {"Transport", "UBER *TRIP", false, false, 1200, 5500, 3, true},
    {"Transport", "WILSON PARKING", true, false, 800, 4500, 2, false},
    {"Shopping", "JB HI-FI", true, false, 2000, 150000, 2, true},
    {"Shopping", "KMART", true, true, 500, 15000, 4, true},
    {"Shopping", "BUNNINGS", true, true, 800, 30000, 3, true},
    {"Shopping", "OFFICEWORKS", true, false, 500, 20000, 2, true},
    {"Shopping", "AMAZON MARKETPLACE", false, false, 1000, 25000, 3, true},
    {"Personal Care", "PRICELINE PHARMACY", true, false, 500, 8000, 2, false},
    {"Personal Care", "CHEMIST WAREHOUSE", true, false, 600, 9000, 3, false},
    {"Gym & Sport", "REBEL SPORT", true, false, 2000, 25000, 1, true},
    {"Travel", "QANTAS AIRWAYS", false, false, 9000, 120000, 1, true},
    {"Travel", "BOOKING.COM HOTEL", false, false, 12000, 90000, 1, true},
    {"Miscellaneous", "AUSTRALIA POST", true, false, 300, 4000, 2, false},
    {"Uni", "UNSW BOOKSHOP", false, false, 1500, 16000, 1, true},
    {"Tax", "ATO PAYMENT", false, false, 20000, 250000, 1, false},
    {"Utilities", "ORIGIN ENERGY TOPUP", false, false, 2000, 9000, 1, false},
    // Merchants the user never files: their rows stay uncategorised.
    {"", "SQ *BONDI MARKETS", false, false, 500, 6000, 2, false},
    {"", "PAYPAL *EBAY SELLER", false, false, 1000, 20000, 1, true},
}};

// One suburb is drawn uniformly for each purchase from a located merchant.
constexpr std::array<std::string_view, 5> kSuburbs{"NEWTOWN", "GLEBE", "PARRAMATTA", "CHATSWOOD",
                                                   "MARRICKVILLE"};

// Which account random spending lands in, by weight.
constexpr std::array<std::pair<std::size_t, int>, 4> kSpendingAccounts{
    {{kCba, 30}, {kWestpac, 15}, {kAmex, 35}, {kNab, 20}}};

// A bill paid every month on `day` from `account`; the price rises by `risePerYear` each FY.
struct MonthlyBill {
    std::string_view category;
    std::string_view description;
    // Index into accounts(), one of the k constants.
    std::size_t account;
    // Day of the month, at most 23 here, so it exists in every month.
    int day;
    std::int64_t cents;
    // Cents added per financial year since the first; NETFLIX.COM costs 1699 + 2 × 100 = 1899 in
    // the third year.
    std::int64_t risePerYear;
};

constexpr std::array<MonthlyBill, 9> kMonthlyBills{{
    {"Subscriptions", "NETFLIX.COM", kAmex, 5, 1699, 100},
    {"Subscriptions", "SPOTIFY AU", kAmex, 12, 1199, 100},
    {"Subscriptions", "STAN.COM.AU", kNab, 19, 1200, 0},
    {"Subscriptions", "APPLE.COM/BILL", kCba, 2, 449, 0},
    {"Subscriptions", "DISNEY PLUS", kNab, 23, 1399, 100},
    {"Utilities", "TELSTRA MOBILE", kWestpac, 8, 8900, 0},
    {"Insurance", "NRMA INSURANCE", kCba, 14, 8450, 350},
    {"Insurance", "MEDIBANK PRIVATE", kWestpac, 3, 16230, 700},
    {"Gym & Sport", "ANYTIME FITNESS", kNab, 9, 6590, 200},
}};

// receive compares its `other` argument with this text to mark the row as a Refund rather than
// Income.
constexpr const char* kRefundsAccount = "Income:Refunds";

constexpr std::int64_t kRentCents = 240000;  // a month

// A card is paid at least this much even when it owes nothing or is in credit, so no repayment row
// is zero.
constexpr std::int64_t kMinimumRepayment = 1000;
// The balance Westpac Choice is topped up towards on the 28th, ahead of the next month's rent.
constexpr std::int64_t kEverydayBuffer = 400000;
// The smallest top-up; it applies whenever the shortfall is below it or negative.
constexpr std::int64_t kMinimumTopUp = 50000;

// Rent, bills and saving transfers of a year less the side income, roughly.
constexpr std::int64_t kYearlyBillsAndSavingsCents = 3640000;

// Raw draws from a fixed engine; library distributions differ between implementations.
class Dice {
public:
    // std::mt19937_64's sequence is fixed by the standard, so the same seed gives the same draws
    // on any platform.
    explicit Dice(std::uint64_t seed) : engine_(seed) {}
    // n must be positive; the result lies in [0, n).
    std::uint64_t below(std::uint64_t n) { return engine_() % n; }
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        // Both ends are included: between(0, 2) yields 0, 1 or 2.
        return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo + 1)));
    }
    // chance(4) is true for 4 of the 100 possible draws.
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
    // A multiple of `step` between lo and hi.
    std::int64_t stepped(std::int64_t lo, std::int64_t hi, std::int64_t step) {
        // stepped(30000, 90000, 5000) draws between(6, 18) and multiplies it by 5000, giving one
        // of 13 amounts.
        return between(lo / step, hi / step) * step;
    }

private:
    std::mt19937_64 engine_;
};

// The weights must add up to a positive total that fits in an int.
template <typename T, std::size_t N, typename Weight>
const T& pickWeighted(Dice& dice, const std::array<T, N>& items, Weight weight) {
    int total = 0;
    for (const T& item : items) total += weight(item);
    // A roll in [0, total) is matched against the running weights. With weights {30, 15, 35, 20}
    // and a roll of 40, the first step leaves 10 and the second leaves −5, so the second item is
    // returned.
    auto roll = static_cast<int>(dice.below(static_cast<std::uint64_t>(total)));
    for (const T& item : items) {
        roll -= weight(item);
        if (roll < 0) return item;
    }
    // This is reached only if the loop never goes negative; with a positive total it always
    // returns earlier.
    return items.back();
}

// Converts a civil date to days since 1970-01-01, the day unit used in BankRow.
std::int64_t dayOf(int year, int month, int day) {
    return oxbel::dates::dayNumber(CivilDate{year, month, day});
}

// Only ASCII letters are changed; other bytes pass through unchanged.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A stable store number for a merchant in a suburb.
int storeNumber(std::string_view name, std::string_view suburb) {
    // 32-bit FNV-1a over the name followed by the suburb, so the same pair always gives the same
    // number.
    std::uint32_t hash = 2166136261u;
    for (char c : std::string(name) + std::string(suburb)) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    // The result is always four digits, from 1000 to 9999.
    return 1000 + static_cast<int>(hash % 9000);
}

std::string expenseAccount(std::string_view category) {
    // An empty category maps to "Expenses:Uncategorised".
    return "Expenses:" + std::string(category.empty() ? "Uncategorised" : category);
}

// Accumulates the plan. Every row is also indexed by its absolute cents in byCents_, so that later
// amounts can be checked against it for accidental transfer pairs.
class Builder {
public:
    // With years = 3, firstYear_ is 2022 and the plan runs from 1 July 2022 to 30 June 2025.
    Builder(const Options& options, int years)
        : dice_(options.seed),
          firstYear_(static_cast<int>(kLastYear) - years + 1),
          firstDay_(dayOf(firstYear_, 7, 1)),
          lastDay_(dayOf(static_cast<int>(kLastYear) + 1, 6, 30)) {}

    Dice& dice() { return dice_; }
    std::int64_t firstDay() const { return firstDay_; }
    std::int64_t lastDay() const { return lastDay_; }
    int firstYear() const { return firstYear_; }
    int years() const { return static_cast<int>(kLastYear) - firstYear_ + 1; }
    // Used by scheduledRows to count what a dry run added.
    std::size_t rowCount() const { return rows_.size(); }

    // The financial years since the first, for yearly price rises.
    int yearsIn(std::int64_t day) const {
        const CivilDate d = oxbel::dates::fromDayNumber(day);
        // Months from July onwards belong to that year's financial year: 15 March 2024 with
        // firstYear_ 2022 gives 2023 − 2022 = 1.
        return (d.month >= 7 ? d.year : d.year - 1) - firstYear_;
    }

    // `cents` is positive, and the row records it as money out. The merchant is checked before
    // anything is added, so a category conflict throws with the plan unchanged.
    void spend(std::int64_t day, std::size_t account, std::int64_t cents, std::string description,
               std::string_view category) {
        cents = freeCents(cents, [&](std::int64_t c) { return clashes(day, account, -c); });
        rememberMerchant(description, category);
        addRow({day, account, -cents, description, RowKind::Spending, std::string(category), kNoTransfer});
        // The movement runs from the account to the category's expense account, using the possibly
        // bumped amount.
        movements_.push_back({day, std::move(description), cents, account, kNoAccount,
                              expenseAccount(category)});
    }

    void receive(std::int64_t day, std::size_t account, std::int64_t cents, std::string description,
                 std::string other) {
        cents = freeCents(cents, [&](std::int64_t c) { return clashes(day, account, c); });
        // std::string == const char* compares the text, so only the refunds account produces
        // Refund rows.
        const RowKind kind = other == kRefundsAccount ? RowKind::Refund : RowKind::Income;
        addRow({day, account, cents, description, kind, "", kNoTransfer});
        movements_.push_back({day, std::move(description), cents, kNoAccount, account, std::move(other)});
    }

    // Money moved between two of the user's accounts; the money arrives `gap` days later.
    void transfer(std::int64_t day, std::int64_t gap, std::size_t from, std::size_t to,
                  std::int64_t cents, std::string outText, std::string inText) {
        // Clamping keeps the arriving leg inside the plan, even when it lands on the same day as
        // the outgoing one.
        const std::int64_t arrival = std::min(day + gap, lastDay_);
        // Both legs are tested against existing rows only; the two legs of this transfer are added
        // afterwards and do not count against each other.
        cents = freeCents(cents, [&](std::int64_t c) {
            return clashes(day, from, -c) || clashes(arrival, to, c);
        });
        // The index the movement is about to take, shared by both legs so they can be joined
        // later.
        const auto number = static_cast<std::int64_t>(movements_.size());
        addRow({day, from, -cents, std::move(outText), RowKind::TransferOut, "", number});
        addRow({arrival, to, cents, std::move(inText), RowKind::TransferIn, "", number});
        movements_.push_back({day,
                              "Transfer from " + std::string(accounts()[from].name) + " to " +
                                  std::string(accounts()[to].name),
                              cents, from, to, ""});
    }

    // What the account holds after every row up to and including `day`.
    std::int64_t balanceOn(std::size_t account, std::int64_t day) const {
        // Scans every row, filtering by day rather than by insertion order, so rows added later
        // for earlier days count too. Every account starts at zero.
        std::int64_t sum = 0;
        for (const BankRow& row : rows_)
            if (row.account == account && row.day <= day) sum += row.cents;
        return sum;
    }

    Plan finish() {
        // A stable sort keeps rows of the same day in insertion order, so a given seed always
        // yields the same sequence.
        auto byDay = [](const auto& a, const auto& b) { return a.day < b.day; };
        std::stable_sort(rows_.begin(), rows_.end(), byDay);
        std::stable_sort(movements_.begin(), movements_.end(), byDay);
        // The containers are moved out and byCents_ no longer matches them, so the Builder must
        // not be used after this.
        return Plan{firstDay_, lastDay_, std::move(rows_), std::move(movements_), std::move(merchants_)};
    }

private:
    // True when a row of `signedCents` in `account` on `day` could pair with a row already planned.
    bool clashes(std::int64_t day, std::size_t account, std::int64_t signedCents) const {
        // Looks up rows with the same absolute amount and of opposite sign, in another account,
        // within kPairingWindowDays. If 5000 out of CBA meets 5000 into ING three days away, it
        // clashes, and freeCents tries 5001.
        auto found = byCents_.find(signedCents < 0 ? -signedCents : signedCents);
        if (found == byCents_.end()) return false;
        return std::any_of(found->second.begin(), found->second.end(), [&](std::size_t i) {
            const BankRow& other = rows_[i];
            return other.account != account && (other.cents < 0) != (signedCents < 0) &&
                   std::abs(other.day - day) <= kPairingWindowDays;
        });
    }

    // The amount, a cent higher until nothing could mistake it for a transfer.
    template <typename Clash>
    static std::int64_t freeCents(std::int64_t cents, Clash clash) {
        while (clash(cents)) ++cents;
        return cents;
    }

    void addRow(BankRow row) {
        // The index is recorded before the push, when size() equals the new row's position.
        byCents_[row.cents < 0 ? -row.cents : row.cents].push_back(rows_.size());
        rows_.push_back(std::move(row));
    }

    void rememberMerchant(const std::string& description, std::string_view category) {
        const std::string key = oxbel::categorise::merchantKey(description);
        // The first description seen for a key becomes the merchant's record, and later
        // descriptions with that key are only checked against its category.
        auto [it, added] = merchantIndex_.try_emplace(key, merchants_.size());
        if (added) merchants_.push_back({description, std::string(category)});
        else if (merchants_[it->second].category != category)
            throw std::logic_error("two categories for the merchant key " + key);
    }

    Dice dice_;
    int firstYear_;
    std::int64_t firstDay_;
    std::int64_t lastDay_;
    std::vector<BankRow> rows_;
    std::vector<Movement> movements_;
    std::vector<Merchant> merchants_;
    std::unordered_map<std::string, std::size_t> merchantIndex_;
    // Absolute cents to row indices; valid only until finish sorts the rows.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> byCents_;
};

std::string upperName(std::size_t account) { return upper(accounts()[account].name); }

// Salary every second Thursday, with a saving transfer the same day or soon after.
void planPay(Builder& b, std::int64_t salaryCents) {
    // Starts at the first day and steps to the next Thursday. The double modulo keeps the
    // remainder non-negative for days before 1970.
    std::int64_t payday = b.firstDay();
    while ((payday % 7 + 7) % 7 != 0) ++payday;  // 1970-01-01, day 0, was a Thursday
    for (; payday <= b.lastDay(); payday += 14) {
        // 3% more each year, the middle year earning `salaryCents`.
        const std::int64_t raise = salaryCents * 3 / 100 * (2 * b.yearsIn(payday) - b.years() + 1) / 2;
        // The raise factor is (2·yearsIn − years + 1)/2 steps of 3%. Over 3 years that is −1, 0
        // and +1, so a 300000 salary pays 291000, 300000 and 309000, plus up to 4000 cents of
        // noise.
        b.receive(payday, kCba, salaryCents + raise + b.dice().between(0, 4000),
                  "SALARY ACME LOGISTICS PTY LTD", "Income:Salary");
        // Each payday moves $300–$900 in $50 steps to ING, arriving 0 to 2 days later.
        b.transfer(payday, b.dice().between(0, 2), kCba, kIng, b.dice().stepped(30000, 90000, 5000),
                   "TRANSFER TO " + upperName(kIng), "TRANSFER FROM " + upperName(kCba));
    }
}

void planMonth(Builder& b, int year, int month) {
    const std::int64_t first = dayOf(year, month, 1);
    const int years = b.yearsIn(first);
    // 4% more each year, the middle year paying `kRentCents`, in whole dollars.
    const std::int64_t rent = kRentCents * (200 + 4 * (2 * years - b.years() + 1)) / 200 / 100 * 100;
    // Rent rises 4% a year, centred on the middle year, then rounds down to whole dollars. With 3
    // years, the first year is 240000 × 192 / 200 = 230400 and the third is 249600. freeCents can
    // still add cents.
    b.spend(first, kWestpac, rent, "RENT RAY WHITE NEWTOWN", "Rent & Housing");
    for (const MonthlyBill& bill : kMonthlyBills)
        b.spend(first + bill.day - 1, bill.account, bill.cents + bill.risePerYear * years,
                std::string(bill.description), bill.category);
    // Side income of $800–$2400 on the 20th.
    b.receive(dayOf(year, month, 20), kWestpac, b.dice().between(80000, 240000),
              "BRIGHTWORKS INVOICE PAYMENT", "Income:Contracting");
    b.transfer(dayOf(year, month, 21), b.dice().between(0, 2), kWestpac, kUpSaver,
               b.dice().stepped(10000, 40000, 2500), "TRANSFER TO " + upperName(kUpSaver),
               "TRANSFER FROM " + upperName(kWestpac));
    const std::int64_t monthEnd = dayOf(year, month, oxbel::dates::daysInMonth(year, month));
    // Both savings accounts receive interest on the last day of the month.
    for (std::size_t saver : {kIng, kUpSaver})
        b.receive(monthEnd, saver, b.dice().between(50, 4000), "CREDIT INTEREST", "Income:Interest");
    // January, April, July and October.
    if (month % 3 == 1)
        b.spend(dayOf(year, month, 10), kCba, b.dice().between(28000, 52000), "AGL SALES PTY LTD",
                "Utilities");
    // March, June, September and December: money comes back from Up Saver to CBA.
    if (month % 3 == 0)
        b.transfer(dayOf(year, month, 2), b.dice().between(0, 1), kUpSaver, kCba,
                   b.dice().stepped(10000, 50000, 5000), "TRANSFER TO " + upperName(kCba),
                   "TRANSFER FROM " + upperName(kUpSaver));
    // February, May, August and November.
    if (month % 3 == 2)
        b.spend(dayOf(year, month, 25), kCba, b.dice().between(18000, 26000), "SYDNEY WATER",
                "Utilities");
}

// Every month of the plan, in order.
template <typename Each>
void forEachMonth(const Builder& b, Each each) {
    const CivilDate last = oxbel::dates::fromDayNumber(b.lastDay());
    // Runs from July of the first year to the month of lastDay. With 3 years that is July 2022 to
    // June 2025, 36 calls.
    for (int year = b.firstYear(), month = 7; year < last.year || (year == last.year && month <= last.month);) {
        each(year, month);
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
}

// The number of rows this adds depends only on the dates, not on the salary or the dice. That is
// why scheduledRows can count them with a fixed salary and the default seed.
void planSchedules(Builder& b, std::int64_t salaryCents) {
    planPay(b, salaryCents);
    forEachMonth(b, [&](int year, int month) { planMonth(b, year, month); });
}

// The rows of settling up: two card repayments a month from the second month on, and a top-up of
// the second everyday account every month, two legs each.
std::int64_t settlingRows(int years) {
    // Must match the rows planSettling adds. For 3 years: 36 months gives 35 × 4 + 36 × 2 = 212.
    const std::int64_t months = static_cast<std::int64_t>(years) * 12;
    return (months - 1) * 2 * 2 + months * 2;
}

// On the 15th each card is paid what it owed at the end of the month before; on the 28th the
// second everyday account is topped up from the first to a buffer for the next month's rent.
void planSettling(Builder& b) {
    // Each card paired with the everyday account that pays it off.
    const std::array<std::pair<std::size_t, std::size_t>, 2> cards{{{kAmex, kCba}, {kNab, kWestpac}}};
    bool firstMonth = true;
    forEachMonth(b, [&](int year, int month) {
        // The last day of the previous month, the statement date.
        const std::int64_t statement = dayOf(year, month, 1) - 1;
        for (auto [card, payer] : cards) {
            // In the first month there is no previous statement, so neither card is paid.
            if (firstMonth) break;
            // A card's spending rows are negative, so the debt is the negated balance; a card in
            // credit gives a negative value, which the minimum then replaces.
            const std::int64_t owing = -b.balanceOn(card, statement);
            b.transfer(dayOf(year, month, 15), b.dice().between(0, 2), payer, card,
                       std::max(owing, kMinimumRepayment), "PAYMENT TO " + upperName(card),
                       "PAYMENT RECEIVED THANK YOU");
        }
        firstMonth = false;
        const std::int64_t topUpDay = dayOf(year, month, 28);
        // Rounded down to whole $100. A shortfall of 123456 cents tops up 120000; a small or
        // negative one tops up 50000.
        const std::int64_t shortfall = kEverydayBuffer - b.balanceOn(kWestpac, topUpDay);
        b.transfer(topUpDay, b.dice().between(0, 1), kCba, kWestpac,
                   std::max(shortfall / 10000 * 10000, kMinimumTopUp), "TRANSFER TO " + upperName(kWestpac),
                   "TRANSFER FROM " + upperName(kCba));
    });
}

// Produces text such as "WOOLWORTHS <store number> GLEBE AUS" on a card, or just the name for
// merchants without a location.
std::string spendingText(Dice& dice, const SpendingMerchant& m, std::size_t account) {
    std::string text(m.name);
    if (!m.located) return text;
    // A suburb is drawn only for located merchants, so the dice sequence depends on which merchant
    // was picked.
    const std::string_view suburb = kSuburbs[dice.below(kSuburbs.size())];
    if (m.numbered) text += " " + std::to_string(storeNumber(m.name, suburb));
    text += " " + std::string(suburb);
    if (accounts()[account].kind == AccountKind::Credit) text += " AUS";  // card statements add it
    return text;
}

// Everyday spending on random days; some purchases come back as refunds a few days later.
void planSpending(Builder& b, std::int64_t rows) {
    // `rows` counts the statement rows still to add. It reaches exactly zero because a refund,
    // worth two rows, is allowed only when at least two remain.
    Dice& dice = b.dice();
    while (rows > 0) {
        const SpendingMerchant& m = pickWeighted(dice, kMerchants, [](const auto& x) { return x.weight; });
        const std::size_t account = pickWeighted(dice, kSpendingAccounts, [](const auto& x) { return x.second; }).first;
        const std::int64_t day = dice.between(b.firstDay(), b.lastDay());
        const std::int64_t cents = dice.between(m.minCents, m.maxCents);
        std::string text = spendingText(dice, m, account);
        // This is drawn for every purchase, refunded or not.
        const std::int64_t refundDay = day + dice.between(3, 20);
        // chance is evaluated last, so its draw happens only when the earlier tests pass.
        const bool refunded = m.refundable && rows >= 2 && refundDay <= b.lastDay() && dice.chance(4);
        // The refund goes to the same account for the same cents, and is marked as a Refund by its
        // other account.
        if (refunded) b.receive(refundDay, account, cents, "REFUND " + text, kRefundsAccount);
        b.spend(day, account, cents, std::move(text), m.category);
        rows -= refunded ? 2 : 1;
    }
}

// Weighted mean of each merchant's midpoint, with integer division at each step; it estimates the
// average purchase.
std::int64_t meanSpendingCents() {
    std::int64_t weighted = 0, weights = 0;
    for (const SpendingMerchant& m : kMerchants) {
        weighted += (m.minCents + m.maxCents) / 2 * m.weight;
        weights += m.weight;
    }
    return weighted / weights;
}

}  // namespace

const std::vector<AccountSpec>& accounts() {
    // The order here fixes the account indices used throughout the plan.
    static const std::vector<AccountSpec> kAccounts{
        {"CBA Everyday", "cba-everyday.csv", AccountKind::Everyday, Layout::SignedNoHeader},
        {"Westpac Choice", "westpac-choice.csv", AccountKind::Everyday, Layout::DebitCredit},
        {"ING Savings Maximiser", "ing-savings.csv", AccountKind::Savings, Layout::SignedDebitCredit},
        {"Up Saver", "up-saver.csv", AccountKind::Savings, Layout::IsoTimes},
        {"Amex Platinum", "amex-platinum.csv", AccountKind::Credit, Layout::DrCrSuffix},
        {"NAB Low Rate Card", "nab-low-rate.csv", AccountKind::Credit, Layout::NamedMonths},
    };
    return kAccounts;
}

int planYears(const Options& options) {
    if (options.years > 0) return options.years;
    // Rounds to the nearest 2500 rows per year and clamps to 3–20: 2000 rows gives 1, clamped to
    // 3; 10000 gives 4.
    return static_cast<int>(std::clamp<std::int64_t>((options.transactions + 1250) / 2500, 3, 20));
}

std::int64_t scheduledRows(int years) {
    // A throwaway Builder with default options, so the real seed's dice are untouched.
    Builder b(Options{}, years);
    planSchedules(b, 300000);
    // Settling rows come from the formula, because planSettling is never run here.
    return static_cast<std::int64_t>(b.rowCount()) + settlingRows(years);
}

Plan makePlan(const Options& options) {
    const int years = planYears(options);
    const std::int64_t spendingRows = options.transactions - scheduledRows(years);
    // Thrown when the fixed schedules alone need more rows than requested.
    if (spendingRows < 0) throw std::logic_error("too few transactions for the years asked");
    // Pay that covers the spending, the bills and the savings, less the side income, with a little
    // to spare.
    const std::int64_t yearlyNeed = spendingRows / years * meanSpendingCents() + kYearlyBillsAndSavingsCents;
    // Pays 96% of the yearly need over 26 fortnights: a need of 7800000 cents gives 288000 per
    // fortnight.
    const std::int64_t salary = yearlyNeed * 96 / 100 / 26;
    Builder b(options, years);
    planSchedules(b, salary);
    planSpending(b, spendingRows);
    // Runs after spending, because card repayments and top-ups are computed from the balances
    // already planned.
    planSettling(b);
    return b.finish();
}

}  // namespace generator
