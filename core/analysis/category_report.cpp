#include "core/analysis/category_report.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "core/analysis/flow_summary.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/transactions.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::analysis {

namespace {

constexpr std::string_view kNoAccount = "No account";

void add(Flow& flow, int sign, std::int64_t cents) {
    if (sign > 0) flow.in = money::addCents(flow.in, cents);
    if (sign < 0) flow.out = money::addCents(flow.out, cents);
    ++flow.count;
}

// YYYYMMDD of a date written YYYY-MM-DD, which orders as its text does; 0 for any other text.
std::uint32_t packedDate(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return 0;
    std::uint32_t packed = 0;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (date[i] < '0' || date[i] > '9') return 0;
        packed = packed * 10 + static_cast<std::uint32_t>(date[i] - '0');
    }
    return packed;
}

// Up to eight bytes of `text` from `from` as a big-endian number, which orders as the bytes do.
std::uint64_t packedBytes(std::string_view text, std::size_t from) {
    std::uint64_t bytes = 0;
    if (from + 8 <= text.size())
        std::memcpy(&bytes, text.data() + from, 8);
    else if (from < text.size())
        std::memcpy(&bytes, text.data() + from, text.size() - from);
    if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
    return bytes;
}

// A row with its sort key: a plain date and the id's first 24 bytes packed into numbers that
// order as the texts do, taken while the row is read anyway, so a hundred thousand rows sort
// comparing numbers. Texts are compared only where the numbers tie or a date is not plain. It
// points at the caller's row and knows its section.
struct KeyedRow {
    std::array<std::uint64_t, 3> id;
    std::uint32_t date;     // 0 for a date that is not a plain date
    std::uint32_t section;  // the builder's index
    ReportRow tx;
};

KeyedRow keyedRow(const ledger::Transaction& tx, std::size_t section = 0) {
    return {{packedBytes(tx.id, 0), packedBytes(tx.id, 8), packedBytes(tx.id, 16)},
            packedDate(tx.date),
            static_cast<std::uint32_t>(section),
            &tx};
}

bool before(const KeyedRow& a, const KeyedRow& b) {
    if (a.date && b.date) {
        if (a.date != b.date) return a.date < b.date;
        if (a.id != b.id) return a.id < b.id;
    }
    const ledger::Transaction &x = *a.tx, &y = *b.tx;
    if (x.date != y.date) return x.date < y.date;
    return x.id < y.id;
}

// By date, then id, both as text. A ledger usually keeps its rows in date order already, and
// then the check is all the sorting there is.
std::vector<ReportRow> sortedRows(std::span<KeyedRow> keyed) {
    if (!std::is_sorted(keyed.begin(), keyed.end(), before)) std::sort(keyed.begin(), keyed.end(), before);
    std::vector<ReportRow> rows;
    rows.reserve(keyed.size());
    for (const KeyedRow& k : keyed) rows.push_back(k.tx);
    return rows;
}

// The counted rows grouped by section, in the order they came within each: one placement per
// row instead of a list per section grown row by row.
std::vector<KeyedRow> groupedBySection(const std::vector<KeyedRow>& rows, std::vector<std::size_t>& starts) {
    std::vector<std::size_t> next(starts.size() - 1, 0);
    for (const KeyedRow& row : rows) ++starts[row.section + 1];
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    std::vector<KeyedRow> grouped(rows.size());
    for (const KeyedRow& row : rows) grouped[starts[row.section] + next[row.section]++] = row;
    return grouped;
}

// The rank of each name in report order.
std::unordered_map<std::string_view, std::size_t> reportRanks(std::vector<std::string_view> names,
                                                               std::span<const std::string> preferred) {
    std::unordered_map<std::string_view, std::size_t> preferredRank;
    for (std::size_t i = 0; i < preferred.size(); ++i) preferredRank.try_emplace(preferred[i], i);
    std::sort(names.begin(), names.end(), [&](std::string_view a, std::string_view b) {
        auto pa = preferredRank.find(a), pb = preferredRank.find(b);
        const bool hasA = pa != preferredRank.end(), hasB = pb != preferredRank.end();
        if (hasA != hasB) return hasA;
        if (hasA) return pa->second < pb->second;
        return text::compareInLocale(a, b) < 0;
    });
    std::unordered_map<std::string_view, std::size_t> ranks;
    for (std::size_t i = 0; i < names.size(); ++i) ranks.emplace(names[i], i);
    return ranks;
}

struct SectionBuilder {
    std::string_view category;
    Flow flow;
    std::vector<std::pair<std::string_view, Flow>> accounts;  // in order of first use
};

// Where a row's figures go: its section and the section's entry for its account.
struct Slot {
    std::size_t section;
    std::size_t account;
};

// A row's category and account, the key of its slot. Rows bring few distinct names, so one lookup
// per row finds both, and the hash reads only each name's length and outer bytes.
struct NamePair {
    std::string_view category;
    std::string_view account;
    bool operator==(const NamePair&) const = default;
};

std::uint64_t outline(std::string_view name) {
    std::uint64_t head = 0, tail = 0;
    if (name.size() >= 8) {
        std::memcpy(&head, name.data(), 8);
        std::memcpy(&tail, name.data() + name.size() - 8, 8);
    } else if (!name.empty()) {
        std::memcpy(&head, name.data(), name.size());
    }
    return (head * 0x9E3779B97F4A7C15ull) ^ ((tail + name.size()) * 0xC2B2AE3D27D4EB4Full);
}

struct NamePairHash {
    std::size_t operator()(const NamePair& names) const {
        const std::uint64_t h = outline(names.category) * 31 + outline(names.account);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

}  // namespace

int directionSign(const ledger::Transaction& tx) {
    switch (ledger::direction(tx)) {
        case ledger::Direction::In: return 1;
        case ledger::Direction::Out: return -1;
        default: return 0;
    }
}

std::int64_t signedCentsOf(const ledger::Transaction& tx) {
    return directionSign(tx) * money::toCents(tx.amount);
}

std::string_view reportCategory(const ledger::Transaction& tx) {
    return tx.category.empty() ? ledger::kUncategorised : tx.category;
}

std::string_view reportAccount(const ledger::Transaction& tx) {
    return tx.account.empty() ? kNoAccount : tx.account;
}

CategoryReport buildCategoryReport(std::span<const ledger::TxPtr> transactions,
                                   std::span<const std::string> categoryOrder,
                                   std::span<const std::string> accountOrder) {
    CategoryReport report;
    std::vector<SectionBuilder> builders;
    std::unordered_map<std::string_view, std::size_t> sectionOf;
    std::unordered_map<NamePair, Slot, NamePairHash> slotOf;
    std::vector<KeyedRow> counted, moved;
    counted.reserve(transactions.size());
    for (const ledger::TxPtr& tx : transactions) {
        if (!ledger::counts(*tx)) {
            moved.push_back(keyedRow(*tx));
            continue;
        }
        const NamePair names{reportCategory(*tx), reportAccount(*tx)};
        auto slot = slotOf.find(names);
        if (slot == slotOf.end()) {
            auto [section, added] = sectionOf.try_emplace(names.category, builders.size());
            if (added) builders.push_back({names.category, {}, {}});
            auto& entries = builders[section->second].accounts;
            entries.emplace_back(names.account, Flow{});
            slot = slotOf.emplace(names, Slot{section->second, entries.size() - 1}).first;
        }
        SectionBuilder& section = builders[slot->second.section];
        counted.push_back(keyedRow(*tx, slot->second.section));
        const int sign = directionSign(*tx);
        const std::int64_t cents = money::toCents(tx->amount);
        add(section.flow, sign, cents);
        add(section.accounts[slot->second.account].second, sign, cents);
        add(report.totals, sign, cents);
        if (isSpending(*tx)) report.spent = money::addCents(report.spent, cents);
    }

    std::unordered_map<std::string_view, bool> accountsSeen;
    std::vector<std::string_view> accountNames;
    for (const SectionBuilder& b : builders)
        for (const auto& [name, flow] : b.accounts)
            if (accountsSeen.try_emplace(name, true).second) accountNames.push_back(name);
    const auto accountRank = reportRanks(accountNames, accountOrder);
    report.accounts.resize(accountNames.size());
    for (const auto& [name, rank] : accountRank) report.accounts[rank] = std::string(name);

    std::vector<std::string_view> categoryNames;
    for (const SectionBuilder& b : builders) categoryNames.push_back(b.category);
    const auto categoryRank = reportRanks(categoryNames, categoryOrder);
    report.sections.resize(builders.size());
    std::vector<std::size_t> starts(builders.size() + 1, 0);
    std::vector<KeyedRow> grouped = groupedBySection(counted, starts);
    for (std::size_t i = 0; i < builders.size(); ++i) {
        SectionBuilder& b = builders[i];
        ReportSection& section = report.sections[categoryRank.at(b.category)];
        section.category = std::string(b.category);
        section.rows = sortedRows(std::span(grouped).subspan(starts[i], starts[i + 1] - starts[i]));
        section.flow = b.flow;
        std::sort(b.accounts.begin(), b.accounts.end(),
                  [&](const auto& x, const auto& y) { return accountRank.at(x.first) < accountRank.at(y.first); });
        for (const auto& [name, flow] : b.accounts) section.accounts.push_back({std::string(name), flow});
    }
    report.moved = sortedRows(moved);
    return report;
}

CategoryGrid buildCategoryGrid(const CategoryReport& report) {
    CategoryGrid grid;
    grid.accounts = report.accounts;
    grid.accountTotals.assign(report.accounts.size(), 0);
    for (const ReportSection& section : report.sections) {
        GridRow row{section.category, std::vector<std::optional<std::int64_t>>(report.accounts.size()),
                    section.flow.net()};
        std::size_t column = 0;
        for (const AccountFlow& entry : section.accounts) {
            while (report.accounts[column] != entry.name) ++column;
            row.cells[column] = entry.flow.net();
            grid.accountTotals[column] += entry.flow.net();
        }
        grid.rows.push_back(std::move(row));
    }
    grid.total = report.totals.net();
    return grid;
}

std::vector<ledger::TxPtr> filterForReport(std::span<const ledger::TxPtr> transactions,
                                           const ReportFilter& filter) {
    std::vector<ledger::TxPtr> kept;
    for (const ledger::TxPtr& tx : transactions) {
        if (filter.from && tx->date < *filter.from) continue;
        if (filter.to && tx->date > *filter.to) continue;
        if (filter.profile && ledger::profileOf(*tx) != *filter.profile) continue;
        if (filter.account && !ledger::touchesAccount(*tx, *filter.account)) continue;
        if (!filter.categories.empty() &&
            std::find(filter.categories.begin(), filter.categories.end(), reportCategory(*tx)) ==
                filter.categories.end())
            continue;
        kept.push_back(tx);
    }
    return kept;
}

}  // namespace oxbel::analysis
