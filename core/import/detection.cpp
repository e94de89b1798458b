/*
 * Guesses a statement's column roles from its rows. detectStatement decides whether the first row
 * is a header and lets header names claim roles through assignByHeader. It then profiles the first
 * data rows into one ColumnProfile per column and fills the date, amount and description roles
 * still open, in that order, so each later step sees the columns the earlier ones took. The amount
 * step looks for a column whose values explain the row-to-row moves of another column, and that
 * other column becomes the balance. columnsFromRoles builds a ColumnMap from a comma list instead,
 * for mapping by hand.
 */
#include "core/import/detection.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "core/import/amount_reader.hpp"
#include "core/import/date_reader.hpp"
#include "core/text/text.hpp"

namespace oxbel::import {

namespace {

constexpr std::size_t kProfiledRows = 20;

// These are matched as substrings of the whole lowercased row in isHeaderRow, so a cell such as
// "Date posted" counts.
constexpr std::array<std::string_view, 8> kHeaderWords = {
    "date", "description", "amount", "debit", "credit", "narrative", "particulars", "balance"};

// A role is held as a pointer to its ColumnMap field, so one loop can read or set any role.
struct RoleNames {
    int ColumnMap::*role;
    std::vector<std::string_view> names;
};

// Names are compared whole against the trimmed, lowercased header cell. The table is built once,
// on first call.
const std::array<RoleNames, 7>& roleNames() {
    static const std::array<RoleNames, 7> table = {{
        {&ColumnMap::date, {"date", "transaction date", "posting date", "processed date", "value date"}},
        {&ColumnMap::description,
         {"description", "transaction description", "narrative", "narration", "details",
          "transaction details", "particulars", "transaction", "merchant", "merchant name", "payee",
          "payee name", "reference", "long description"}},
        {&ColumnMap::amount, {"amount", "value", "transaction amount"}},
        {&ColumnMap::debit, {"debit", "debit amount", "withdrawal", "money out", "paid out"}},
        {&ColumnMap::credit, {"credit", "credit amount", "deposit", "money in", "paid in"}},
        {&ColumnMap::balance, {"balance", "running balance", "closing balance", "balance amount"}},
        {&ColumnMap::type, {"type", "transaction type", "direction"}},
    }};
    return table;
}

// An optional minus, digits and commas, a point and exactly two digits: 1,234.50 or -12.00.
bool looksLikeCents(std::string_view cell) {
    // Example: "-1,234.50" passes. "12.5", "12" and ".50" fail, the last because the point may not
    // come first.
    std::string_view s = text::trim(cell);
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    const std::size_t point = s.find('.');
    if (point == 0 || point == std::string_view::npos || s.size() - point != 3) return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return std::all_of(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(point),
                       [&](char c) { return isDigit(c) || c == ','; }) &&
           isDigit(s[point + 1]) && isDigit(s[point + 2]);
}

// Holds statistics on one column over the profiled rows. amounts keeps a slot for every row, empty
// or not, so slot s refers to the same row in every profile.
struct ColumnProfile {
    std::size_t filled = 0;
    std::vector<std::optional<double>> amounts;  // one per profiled row
    // dateHits and numHits are fractions of the filled cells, from 0 to 1. letters is a total over
    // all cells.
    double dateHits = 0;
    double numHits = 0;
    std::size_t letters = 0;

    // A zero counts as neither sign.
    bool hasBothSigns() const {
        bool positive = false;
        bool negative = false;
        for (const auto& a : amounts) {
            positive = positive || (a && *a > 0);
            negative = negative || (a && *a < 0);
        }
        return positive && negative;
    }

    double meanAbsolute() const {
        double sum = 0;
        std::size_t count = 0;
        for (const auto& a : amounts) {
            if (!a) continue;
            sum += std::fabs(*a);
            ++count;
        }
        // Returns infinity when no cell read as an amount, so such a column never wins a
        // smallest-mean comparison.
        return count == 0 ? std::numeric_limits<double>::infinity() : sum / static_cast<double>(count);
    }
};

std::size_t asciiLetters(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }));
}

std::vector<ColumnProfile> profileColumns(std::span<const csv::Row> rows) {
    std::size_t width = 0;
    // Rows may differ in length: the widest row sets the column count, and a cell past a row's end
    // counts as empty.
    for (const csv::Row& row : rows) width = std::max(width, row.size());
    std::vector<ColumnProfile> profiles(width);
    for (std::size_t c = 0; c < width; ++c) {
        ColumnProfile& p = profiles[c];
        std::size_t dates = 0;
        std::size_t numbers = 0;
        for (const csv::Row& row : rows) {
            const std::string_view cell = c < row.size() ? text::trim(row[c]) : std::string_view();
            // The slot is pushed before the empty check so that every row gets one.
            p.amounts.push_back(cell.empty() ? std::nullopt : tryReadAmount(cell));
            if (cell.empty()) continue;
            ++p.filled;
            dates += tryReadDate(cell).has_value();
            numbers += p.amounts.back().has_value();
            p.letters += asciiLetters(cell);
        }
        // The hit fractions stay at zero for an all-empty column, which avoids a division by zero.
        if (p.filled > 0) {
            p.dateHits = static_cast<double>(dates) / static_cast<double>(p.filled);
            p.numHits = static_cast<double>(numbers) / static_cast<double>(p.filled);
        }
    }
    return profiles;
}

bool isTaken(const ColumnMap& m, int column) {
    for (const RoleNames& role : roleNames())
        if (m.*(role.role) == column) return true;
    return false;
}

// A role keeps the first column whose name matches it; later matches are ignored.
void assignByHeader(const csv::Row& header, ColumnMap& m) {
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string name = text::lower(text::trim(header[c]));
        for (const RoleNames& role : roleNames()) {
            if (m.*(role.role) >= 0) continue;
            if (std::find(role.names.begin(), role.names.end(), name) != role.names.end())
                m.*(role.role) = static_cast<int>(c);
        }
    }
}

// Half a cent of tolerance absorbs rounding in the parsed doubles.
bool differsBy(double a, double b, double expected) { return std::fabs(a - b - expected) < 0.005; }

// The consecutive row pairs (s, s+1) where the column holds a number in both rows.
std::vector<std::size_t> numberPairs(const ColumnProfile& p) {
    std::vector<std::size_t> pairs;
    for (std::size_t s = 0; s + 1 < p.amounts.size(); ++s)
        if (p.amounts[s] && p.amounts[s + 1]) pairs.push_back(s);
    return pairs;
}

// The fewest hits that make more than 70% of `pairs`.
std::size_t hitsNeeded(std::size_t pairs) { return 7 * pairs / 10 + 1; }

// True when the running balance `balance` moves by the amount `amount` on more than 70% of at
// least two of its number pairs, reading the rows newest first or oldest first.
bool pairsAsBalance(const ColumnProfile& amount, const ColumnProfile& balance,
                    const std::vector<std::size_t>& pairs) {
    if (pairs.size() < 2) return false;
    const auto& a = amount.amounts;
    const auto& b = balance.amounts;
    std::size_t hits = 0;
    for (std::size_t s : pairs) {
        // Newest first, row s's amount took the balance from row s+1's value to row s's. Oldest
        // first, row s+1's amount took it from row s's value to row s+1's. Example, oldest first:
        // balances of 100 then 90, with -10 as the second row's amount, count as a hit. Both
        // balances are numbers because `pairs` comes from the balance column.
        const bool newestFirst = a[s] && differsBy(*b[s], *b[s + 1], *a[s]);
        const bool oldestFirst = a[s + 1] && differsBy(*b[s + 1], *b[s], *a[s + 1]);
        hits += newestFirst || oldestFirst;
    }
    // Example: 10 pairs need 8 hits (80%), and 3 pairs need all 3, since 2 of 3 is under 70%.
    return hits >= hitsNeeded(pairs.size());
}

// The candidate columns' numbers, per row, sorted by value: a wide file would otherwise try
// every column as the amount of every other.
class AmountIndex {
public:
    AmountIndex(const std::vector<ColumnProfile>& profiles, const std::vector<int>& candidates,
                std::size_t rows)
        : byRow_(rows) {
        // Entries are (value, column) pairs, so after sorting, equal values lie together in
        // ascending column order.
        for (int c : candidates)
            for (std::size_t s = 0; s < rows; ++s)
                if (const auto& v = profiles[c].amounts[s]) byRow_[s].emplace_back(*v, c);
        for (auto& row : byRow_) std::sort(row.begin(), row.end());
    }

    // Adds the columns below `limit` that hold about `value` in row `s` (a superset of those
    // within the pairing tolerance).
    void collect(std::size_t s, double value, int limit, std::vector<int>& out) const {
        const auto& row = byRow_[s];
        // The window is a cent on each side, wider than differsBy's half cent, so a fall computed
        // by subtraction that lands slightly off still finds its column.
        auto it = std::lower_bound(row.begin(), row.end(), std::pair<double, int>(value - 0.01, -1));
        while (it != row.end() && it->first <= value + 0.01) {
            // Columns holding one value are in column order: stop at the limit, skip the rest.
            const auto sameValueEnd = std::upper_bound(
                it, row.end(), std::pair<double, int>(it->first, std::numeric_limits<int>::max()));
            for (; it != sameValueEnd && it->second < limit; ++it) out.push_back(it->second);
            it = sameValueEnd;
        }
    }

private:
    std::vector<std::vector<std::pair<double, int>>> byRow_;
};

// A candidate is an unclaimed column in which more than 80% of the filled cells read as amounts.
std::vector<int> amountCandidates(const std::vector<ColumnProfile>& profiles, const ColumnMap& m) {
    std::vector<int> candidates;
    for (std::size_t c = 0; c < profiles.size(); ++c)
        if (!isTaken(m, static_cast<int>(c)) && profiles[c].filled > 0 && profiles[c].numHits > 0.8)
            candidates.push_back(static_cast<int>(c));
    return candidates;
}

struct BalancePair {
    int amount;
    int balance;
};

// The first pairing in column order: the lowest amount column that pairs with any balance column,
// and the lowest balance column it pairs with. An amount that pairs must match one of the
// balance's first few pairs (enough that the rest cannot make 70%), so only the columns holding
// those values are tried.
std::optional<BalancePair> findBalancePair(const std::vector<ColumnProfile>& profiles,
                                           const std::vector<int>& candidates) {
    if (candidates.size() < 2) return std::nullopt;
    // Every profile has one amount slot per profiled row, so the first candidate's count serves
    // for all of them.
    const AmountIndex index(profiles, candidates, profiles[candidates.front()].amounts.size());
    std::optional<BalancePair> best;
    std::vector<int> tried;
    for (int b : candidates) {
        const std::vector<std::size_t> pairs = numberPairs(profiles[b]);
        if (pairs.size() < 2) continue;
        // Once a pair is found, later balance columns only try amount columns below its amount.
        // The result therefore keeps the lowest amount column and, for that amount, the balance
        // column met first.
        const int limit = best ? best->amount : std::numeric_limits<int>::max();
        // Example: 10 pairs need 8 hits, so probes is 3. An amount column that matches none of the
        // first 3 pairs can reach at most 7 hits and cannot pass.
        const std::size_t probes = pairs.size() - hitsNeeded(pairs.size()) + 1;
        tried.clear();
        for (std::size_t k = 0; k < probes; ++k) {
            const std::size_t s = pairs[k];
            // Newest first, row s's amount equals this fall. Oldest first, row s+1's amount equals
            // its negative, which is why there are two lookups.
            const double fall = *profiles[b].amounts[s] - *profiles[b].amounts[s + 1];
            index.collect(s, fall, limit, tried);
            index.collect(s + 1, -fall, limit, tried);
        }
        // The list is sorted and deduplicated so that the first column to pass is the lowest one.
        std::sort(tried.begin(), tried.end());
        tried.erase(std::unique(tried.begin(), tried.end()), tried.end());
        for (int a : tried) {
            if (a == b || !pairsAsBalance(profiles[a], profiles[b], pairs)) continue;
            best = BalancePair{a, b};
            break;
        }
    }
    return best;
}

void assignAmountByContent(const std::vector<ColumnProfile>& profiles, ColumnMap& m) {
    const std::vector<int> candidates = amountCandidates(profiles, m);
    if (auto pair = findBalancePair(profiles, candidates)) {
        m.amount = pair->amount;
        // A balance already named by the header is kept.
        if (m.balance < 0) m.balance = pair->balance;
        return;
    }
    // Without a balance to check against: the column with money both in and out whose amounts
    // are smallest on average (a balance column tends to be larger).
    int best = -1;
    for (int c : candidates)
        if (profiles[c].hasBothSigns() &&
            (best < 0 || profiles[c].meanAbsolute() < profiles[best].meanAbsolute()))
            best = c;
    // A single candidate is taken even without both signs. Otherwise amount stays -1, as it was on
    // entry, and is reported missing.
    if (best < 0 && candidates.size() == 1) best = candidates.front();
    m.amount = best;
}

void assignDateByContent(const std::vector<ColumnProfile>& profiles, ColumnMap& m) {
    for (std::size_t c = 0; c < profiles.size(); ++c) {
        // Takes the first column, in column order, where more than 80% of the filled cells read as
        // dates.
        if (!isTaken(m, static_cast<int>(c)) && profiles[c].filled > 0 && profiles[c].dateHits > 0.8) {
            m.date = static_cast<int>(c);
            return;
        }
    }
}

void assignDescriptionByContent(const std::vector<ColumnProfile>& profiles, ColumnMap& m) {
    int best = -1;
    for (std::size_t c = 0; c < profiles.size(); ++c) {
        const ColumnProfile& p = profiles[c];
        // A description column has letters and few dates or amounts (under 20% of each). Among
        // such columns, the one with the most letters in total wins.
        if (isTaken(m, static_cast<int>(c)) || p.filled == 0 || p.dateHits >= 0.2 || p.numHits >= 0.2 ||
            p.letters == 0)
            continue;
        if (best < 0 || p.letters > profiles[best].letters) best = static_cast<int>(c);
    }
    m.description = best;
}

// The roles a column can be given by name, in the order the usage lists them.
constexpr std::array<std::pair<std::string_view, int ColumnMap::*>, 7> kRoleKeys = {{
    {"date", &ColumnMap::date},
    {"description", &ColumnMap::description},
    {"amount", &ColumnMap::amount},
    {"debit", &ColumnMap::debit},
    {"credit", &ColumnMap::credit},
    {"balance", &ColumnMap::balance},
    {"type", &ColumnMap::type},
}};
constexpr std::string_view kSkipRole = "skip";

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

// Lists the role keys and then skip: "date, description, amount, debit, credit, balance, type or
// skip".
std::string roleChoices() {
    std::string text;
    for (const auto& [key, role] : kRoleKeys) text += std::string(key) + ", ";
    return text.substr(0, text.size() - 2) + " or " + std::string(kSkipRole);
}

std::vector<std::string> missingRoles(const ColumnMap& m) {
    std::vector<std::string> missing;
    if (m.date < 0) missing.emplace_back("date");
    if (m.description < 0) missing.emplace_back("description");
    // Any one of amount, debit or credit satisfies the amount role.
    if (!m.hasAmounts()) missing.emplace_back("amount");
    return missing;
}

}  // namespace

// Cells are joined with spaces and searched for any header word as a substring. A single cell in
// cents form vetoes the row, so "Balance transfer,100.00" stays data.
bool isHeaderRow(const csv::Row& row) {
    std::string joined;
    for (const std::string& cell : row) {
        if (!joined.empty()) joined += ' ';
        joined += cell;
    }
    joined = text::lower(joined);
    const bool namesAColumn = std::any_of(kHeaderWords.begin(), kHeaderWords.end(), [&](std::string_view w) {
        return joined.find(w) != std::string::npos;
    });
    return namesAColumn && std::none_of(row.begin(), row.end(), looksLikeCents);
}

std::span<const csv::Row> dataRows(const csv::Rows& rows, bool hasHeader) {
    std::span<const csv::Row> all(rows);
    // A header with no rows after it gives an empty span, which detectStatement reports as no data
    // rows.
    return hasHeader && !all.empty() ? all.subspan(1) : all;
}

Result<Detection> detectStatement(const csv::Rows& rows) {
    if (rows.empty()) return Result<Detection>::failure("File is empty.");
    Detection d;
    d.hasHeader = isHeaderRow(rows.front());
    const std::span<const csv::Row> data = dataRows(rows, d.hasHeader);
    if (data.empty()) return Result<Detection>::failure("No data rows found.");
    if (d.hasHeader) {
        d.header = rows.front();
        assignByHeader(d.header, d.columns);
    }
    const auto profiles = profileColumns(data.first(std::min(data.size(), kProfiledRows)));
    // Date goes before amount so the date column is already taken when amount candidates are
    // chosen. Description goes last so it skips both.
    if (d.columns.date < 0) assignDateByContent(profiles, d.columns);
    if (!d.columns.hasAmounts()) assignAmountByContent(profiles, d.columns);
    if (d.columns.description < 0) assignDescriptionByContent(profiles, d.columns);
    d.missing = missingRoles(d.columns);
    return d;
}

std::string missingRolesMessage(const Detection& detection) {
    if (detection.missing.empty()) return "";
    return "Couldn't identify: " + joined(detection.missing) + ". Map the columns below.";
}

std::string missingRolesCommandMessage(const Detection& detection) {
    if (detection.missing.empty()) return "";
    return "Couldn't identify: " + joined(detection.missing) +
           ". Map the columns in order with --columns, e.g. --columns date,description,amount (skip for a column to "
           "leave out).";
}

Result<ColumnMap> columnsFromRoles(std::string_view roles) {
    using R = Result<ColumnMap>;
    ColumnMap map;
    int column = 0;
    // Each comma-separated piece is one column, skip included, so "date,skip,description,amount"
    // sets date to 0, description to 2 and amount to 3. The loop ends after the last piece, which
    // has no comma after it.
    for (std::string_view rest = roles;; ++column) {
        const std::size_t comma = rest.find(',');
        const std::string_view role = text::trim(rest.substr(0, comma));
        if (role != kSkipRole) {
            auto key = std::find_if(kRoleKeys.begin(), kRoleKeys.end(), [&](const auto& k) { return k.first == role; });
            if (key == kRoleKeys.end())
                return R::failure("unknown column role in --columns: \"" + std::string(role) + "\" (use " +
                                  roleChoices() + ")");
            // A role that is already set means the list named it twice.
            if (map.*(key->second) >= 0) return R::failure("--columns names " + std::string(role) + " twice");
            map.*(key->second) = column;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Uses the same completeness rule as detection: a map lacking date, description or any amount
    // column fails.
    if (const std::vector<std::string> missing = missingRoles(map); !missing.empty())
        return R::failure("--columns leaves out " + joined(missing) +
                          "; it needs date, description and amount (or debit and credit)");
    return map;
}

}  // namespace oxbel::import
