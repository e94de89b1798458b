#include "core/analysis/category_report.hpp"

#include <algorithm>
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

void add(Flow& flow, const ledger::Transaction& tx) {
    const int sign = directionSign(tx);
    const std::int64_t cents = money::toCents(tx.amount);
    if (sign > 0) flow.in = money::addCents(flow.in, cents);
    if (sign < 0) flow.out = money::addCents(flow.out, cents);
    ++flow.count;
}

bool byDateThenId(const ledger::TxPtr& a, const ledger::TxPtr& b) {
    if (a->date != b->date) return a->date < b->date;
    return a->id < b->id;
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
    std::vector<ledger::TxPtr> rows;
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

std::string_view reportProfile(const ledger::Transaction& tx) {
    return tx.profile.empty() ? std::string_view("Personal") : tx.profile;
}

CategoryReport buildCategoryReport(std::span<const ledger::TxPtr> transactions,
                                   std::span<const std::string> categoryOrder,
                                   std::span<const std::string> accountOrder) {
    CategoryReport report;
    std::vector<SectionBuilder> builders;
    std::unordered_map<std::string_view, std::size_t> sectionOf;
    std::unordered_map<std::string_view, bool> accountsSeen;
    for (const ledger::TxPtr& tx : transactions) {
        if (!ledger::counts(*tx)) {
            report.moved.push_back(tx);
            continue;
        }
        const std::string_view category = reportCategory(*tx), account = reportAccount(*tx);
        auto [at, added] = sectionOf.try_emplace(category, builders.size());
        if (added) builders.push_back({category, {}, {}, {}});
        SectionBuilder& section = builders[at->second];
        section.rows.push_back(tx);
        add(section.flow, *tx);
        add(section.accounts[account], *tx);
        add(report.totals, *tx);
        accountsSeen.try_emplace(account, true);
        if (isSpending(*tx)) report.spent = money::addCents(report.spent, money::toCents(tx->amount));
    }

    std::vector<std::string_view> accountNames;
    for (const auto& [name, seen] : accountsSeen) accountNames.push_back(name);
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
        std::sort(b.rows.begin(), b.rows.end(), byDateThenId);
        section.rows = std::move(b.rows);
        section.flow = b.flow;
        for (const std::string& name : report.accounts)
            if (auto it = b.accounts.find(name); it != b.accounts.end()) section.accounts.push_back({name, it->second});
    }
    std::sort(report.moved.begin(), report.moved.end(), byDateThenId);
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
        if (filter.profile && reportProfile(*tx) != *filter.profile) continue;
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
