#include "core/analysis/category_report.hpp"

#include <algorithm>
#include <array>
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
    std::uint64_t packed = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        packed = (packed << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return packed;
}

// A row with its sort key: a plain date and the id's first 24 bytes packed into numbers that
// order as the texts do, taken while the row is read anyway, so a hundred thousand rows sort
// comparing numbers. Texts are compared only where the numbers tie or a date is not plain.
struct KeyedRow {
    std::array<std::uint64_t, 3> id;
    std::uint32_t date;  // 0 for a date that is not a plain date
    ledger::TxPtr tx;
};

KeyedRow keyedRow(const ledger::TxPtr& tx) {
    return {{packedBytes(tx->id, 0), packedBytes(tx->id, 8), packedBytes(tx->id, 16)}, packedDate(tx->date), tx};
}

// By date, then id, both as text.
std::vector<ledger::TxPtr> sortedRows(std::vector<KeyedRow>& keyed) {
    std::sort(keyed.begin(), keyed.end(), [](const KeyedRow& a, const KeyedRow& b) {
        if (a.date && b.date) {
            if (a.date != b.date) return a.date < b.date;
            if (a.id != b.id) return a.id < b.id;
        }
        if (a.tx->date != b.tx->date) return a.tx->date < b.tx->date;
        return a.tx->id < b.tx->id;
    });
    std::vector<ledger::TxPtr> rows;
    rows.reserve(keyed.size());
    for (KeyedRow& k : keyed) rows.push_back(std::move(k.tx));
    return rows;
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
    std::vector<KeyedRow> rows;
    Flow flow;
    std::unordered_map<std::string_view, Flow> accounts;
};

}  // namespace

int directionSign(const ledger::Transaction& tx) {
    if (ledger::isMoneyIn(tx)) return 1;
    if (ledger::isMoneyOut(tx)) return -1;
    return 0;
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
    std::vector<KeyedRow> moved;
    for (const ledger::TxPtr& tx : transactions) {
        if (!ledger::counts(*tx)) {
            moved.push_back(keyedRow(tx));
            continue;
        }
        const std::string_view category = reportCategory(*tx), account = reportAccount(*tx);
        auto [at, added] = sectionOf.try_emplace(category, builders.size());
        if (added) builders.push_back({category, {}, {}, {}});
        SectionBuilder& section = builders[at->second];
        section.rows.push_back(keyedRow(tx));
        const int sign = directionSign(*tx);
        const std::int64_t cents = money::toCents(tx->amount);
        add(section.flow, sign, cents);
        add(section.accounts[account], sign, cents);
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
    for (SectionBuilder& b : builders) {
        ReportSection& section = report.sections[categoryRank.at(b.category)];
        section.category = std::string(b.category);
        section.rows = sortedRows(b.rows);
        section.flow = b.flow;
        for (const std::string& name : report.accounts)
            if (auto it = b.accounts.find(name); it != b.accounts.end()) section.accounts.push_back({name, it->second});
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
