/*
 * Builds the receipts page and the header of a single receipt. receiptsScreen collects
 * transactions that have a receipt and builds the account and profile filter choices from them. It
 * then checks the requested filters against those choices, groups the matching rows into months in
 * descending key order, and shapes each month with transactionRow plus a few extra fields.
 * receiptViewer gives the title, the date/amount/category line and a download file name for one
 * transaction.
 */
#include "core/views/receipts_screen.hpp"

#include <algorithm>

#include <cmath>
#include <map>

#include "core/dates/date_format.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"
#include "core/text/text.hpp"
#include "core/views/transactions_list.hpp"

namespace oxbel::views {

namespace {

constexpr const char* kNoDescription = "(no description)";
// A middle dot with non-breaking spaces on both sides, then an ordinary space, so the separator
// stays with the text before it.
constexpr const char* kDot = "\u00a0\u00b7\u00a0 ";

// Adds "s" unless n is exactly 1, e.g. "1 receipt", "3 receipts", "0 receipts".
std::string counted(std::size_t n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

std::string dollars(std::int64_t cents) { return "$" + money::formatMoney(static_cast<double>(cents) / 100.0); }

// The amount's size in whole cents, e.g. -42.50 gives 4250. Month totals therefore add money in
// and money out alike.
std::int64_t absoluteCents(const ledger::Transaction& tx) { return std::llround(std::fabs(tx.amount) * 100.0); }

// The first choice has the value "", which means no filter. This matches the "" that
// receiptsScreen falls back to when a requested filter is not offered.
json::Value choices(const char* all, const std::vector<std::pair<std::string, std::string>>& entries) {
    json::Array list{json::Object{{"value", ""}, {"label", all}}};
    for (const auto& [value, label] : entries) list.push_back(json::Object{{"value", value}, {"label", label}});
    return list;
}

// One month's rows, their summed absolute cents and the number of deductible rows among them.
struct Month {
    std::vector<const ledger::Transaction*> rows;
    std::int64_t cents = 0;
    std::size_t deductible = 0;
};

json::Value monthView(const ledger::LedgerData& ledger, const std::string& key, Month& month,
                      const ReceiptsRequest& request) {
    // Rows are sorted newest date first, and the stable sort keeps ledger order for equal dates.
    // The heading reads the first row, which always exists because a month is created only when a
    // row is added to it.
    std::ranges::stable_sort(month.rows, [](auto* a, auto* b) { return a->date > b->date; });
    std::string count = counted(month.rows.size(), "receipt");
    if (month.deductible > 0) count += " \u00b7 " + std::to_string(month.deductible) + " deductible";
    const bool open = request.openMonths.contains(key);
    json::Array rows;
    for (const ledger::Transaction* tx : month.rows) {
        json::Value row = transactionRow(ledger, *tx, request.dateFormat);
        // Each row gains a placeholder description when it has none, its absolute amount, and a
        // deductible flag.
        if (tx->description.empty()) row = json::withMember(row, "description", json::Value(kNoDescription));
        row = json::withMember(row, "absolute", json::Value(dollars(absoluteCents(*tx))));
        row = json::withMember(row, "deductible", json::Value(ledger::isDeductibleExpense(*tx)));
        rows.push_back(std::move(row));
    }
    return json::Object{
        {"key", json::Value(key)},
        {"heading", json::Value(dates::formatMonth(month.rows.front()->date, request.dateFormat))},
        {"count", json::Value(count)},
        {"total", json::Value(dollars(month.cents))},
        {"open", json::Value(open)},
        {"rows", json::Value(std::move(rows))},
    };
}

}  // namespace

json::Value receiptsScreen(const ledger::LedgerData& ledger, const ReceiptsRequest& request) {
    const auto& accounts = ledger::items(ledger.accounts);
    std::vector<const ledger::Transaction*> receipted;
    std::set<std::string> accountIds;
    std::set<std::string> profiles;
    // Only transactions with a non-empty receipt are kept. Account ids come only from rows that
    // have an account, while every receipted row adds its profile.
    for (const auto& tx : ledger::items(ledger.transactions)) {
        if (tx->receipt.empty()) continue;
        receipted.push_back(tx.get());
        if (!tx->account.empty()) accountIds.emplace(tx->account);
        profiles.emplace(ledger::profileOf(*tx));
    }
    std::vector<std::pair<std::string, std::string>> accountChoices;
    for (const std::string& id : accountIds) accountChoices.emplace_back(id, ledger::displayName(accounts, id));
    // Account choices are sorted by display name using locale comparison. Profile choices keep the
    // set's plain string order.
    std::ranges::stable_sort(accountChoices, [](const auto& a, const auto& b) {
        return text::compareInLocale(a.second, b.second) < 0;
    });
    std::vector<std::pair<std::string, std::string>> profileChoices;
    for (const std::string& p : profiles) profileChoices.emplace_back(p, p);

    // A filter value not found among the choices becomes "", so a stale or unknown filter shows
    // everything.
    const std::string account = accountIds.contains(request.account) ? request.account : "";
    const std::string profile = profiles.contains(request.profile) ? request.profile : "";

    // Month keys are iterated in descending order.
    std::map<std::string, Month, std::greater<>> months;
    std::size_t listed = 0;
    for (const ledger::Transaction* tx : receipted) {
        if (!account.empty() && tx->account != account) continue;
        if (!profile.empty() && ledger::profileOf(*tx) != profile) continue;
        Month& month = months[dates::monthKeyOf(tx->date)];
        month.rows.push_back(tx);
        month.cents += absoluteCents(*tx);
        if (ledger::isDeductibleExpense(*tx)) ++month.deductible;
        ++listed;
    }
    json::Array monthViews;
    for (auto& [key, month] : months) monthViews.push_back(monthView(ledger, key, month, request));

    // Filters are shown only when there are receipts and more than one account or more than one
    // profile to choose between.
    const bool filtered = !account.empty() || !profile.empty();
    return json::Object{
        {"subtitle", json::Value(listed == 0 ? std::string("Transactions with attached images")
                                             : counted(listed, "receipt") + " across " + counted(months.size(), "month"))},
        {"account", json::Value(account)},
        {"profile", json::Value(profile)},
        {"showFilters", json::Value(!receipted.empty() && (accountIds.size() > 1 || profiles.size() > 1))},
        {"accounts", choices("All accounts", accountChoices)},
        {"profiles", choices("All profiles", profileChoices)},
        {"filtered", json::Value(filtered)},
        {"empty", json::Value(listed > 0 ? "" : filtered ? "No receipts match this filter." : "No receipts yet.")},
        {"months", json::Value(std::move(monthViews))},
    };
}

// The category part of the line is added only when the category is set. The file name is built
// from the transaction id.
json::Value receiptViewer(const ledger::Transaction& tx, std::string_view dateFormat) {
    std::string line = dates::formatDate(tx.date, dateFormat) + " " + kDot + "$" + money::formatMoney(tx.amount);
    if (!tx.category.empty()) line += kDot + std::string(tx.category);
    return json::Object{
        {"id", json::Value(tx.id)},
        {"title", json::Value(tx.description.empty() ? std::string(kNoDescription) : std::string(tx.description))},
        {"line", json::Value(line)},
        {"fileName", json::Value("receipt-" + std::string(tx.id) + ".jpg")},
    };
}

}  // namespace oxbel::views
