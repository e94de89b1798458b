/*
 * Builds the transactions list screen's view model from the ledger and a request. walkRows passes
 * once over every row. It gathers facts for the filter options, counts rows pending
 * categorisation, sums In and Out over the rows the filters keep, finds the newest-created row,
 * and holds a bounded heap of the first rows in list order. listAnswer cleans the filters with
 * validFilters, walks only as far as the requested page needs, and turns that page into row JSON
 * through transactionRow. It then adds options, subtitle, totals and paging. transactionsScreen
 * reuses that same answer with the screen state, so one request walks the ledger once.
 */
#include "core/views/transactions_list.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/analysis/flow_summary.hpp"
#include "core/categorise/aliases.hpp"
#include "core/categorise/pending.hpp"
#include "core/dates/date_format.hpp"
#include "core/dates/dates.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/document.hpp"
#include "core/ledger/types.hpp"
#include "core/money/format.hpp"
#include "core/periods/periods.hpp"
#include "core/text/text.hpp"
#include "core/transactions/deletion.hpp"

namespace oxbel::views {

namespace {

// Eleven base-36 digits stay below 36^11, far inside 64 bits.
std::int64_t creationTime(std::string_view id) {
    // Reads up to the first 11 characters as lowercase base-36 digits, so "a1" gives 10*36+1 =
    // 361. Any other character, such as an uppercase letter or '-', makes the whole id count as 0.
    // A shorter id simply yields a smaller number.
    std::int64_t value = 0;
    for (char c : id.substr(0, 11)) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10 : -1;
        if (digit < 0) return 0;
        value = value * 36 + digit;
    }
    return value;
}

// Only the haystack is lowered, so the needle must already be lowercase; walkRows lowers the
// search text once before the walk.
bool contains(std::string_view haystack, std::string_view needle) {
    return text::lower(haystack).find(needle) != std::string::npos;
}

// The transfer filter keeps both rows typed as transfers and paired rows. Every other type
// excludes paired rows, so a paired row is listed only under transfers.
bool matchesType(const ledger::Transaction& tx, std::string_view type) {
    if (type == ledger::kTransfer) return tx.type == ledger::kTransfer || ledger::isPaired(tx);
    return !ledger::isPaired(tx) && ledger::effectiveType(tx) == type;
}

// The word gets an "s" unless n is exactly 1, so a count of 0 also reads as plural.
std::string plural(std::size_t n, std::string_view word) {
    return money::formatCount(static_cast<double>(n)) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// The empty list's text and the action it offers: a chosen financial year without a single row,
// in a ledger that has rows, says so and offers "All time" (other filters may hide rows too, but
// the year alone would hide all of them); any other empty list is "No transactions match.".
struct EmptyList {
    std::string text;
    std::string action;  // "" for none
};

// The year test looks at every row and ignores the other filters, so "All time" is offered only
// when the year by itself hides everything.
EmptyList emptyList(const ledger::LedgerData& ledger, const ListFilters& f) {
    const auto& all = ledger::items(ledger.transactions);
    const bool yearEmpty = !f.fy.empty() && !all.empty() &&
                           std::none_of(all.begin(), all.end(), [&](const ledger::TxPtr& tx) {
                               return periods::isInFinancialYear(tx->date, f.fy);
                           });
    if (!yearEmpty) return {"No transactions match.", ""};
    // f.fy holds the year as digits, which std::atoi turns back into the number the label function
    // takes.
    return {periods::financialYearLabel(std::atoi(f.fy.c_str())) + " has no transactions. " +
                (all.size() == 1 ? std::string("1 is") : money::formatCount(static_cast<double>(all.size())) + " are") +
                " in other years.",
            "All time"};
}

// Returns an empty name when the key has no readable year and month; months 1 to 12 index the
// 0-based name table.
std::string monthName(std::string_view key) {
    auto ym = dates::yearMonthOf(key);
    return ym ? std::string(dates::monthNames()[ym->month - 1]) : std::string();
}

json::Value option(std::string_view value, std::string_view label) {
    return json::Object{{"value", json::Value(value)}, {"label", json::Value(label)}};
}

// Gives 0 when today has no financial year.
int currentFinancialYear(std::string_view today) { return periods::financialYearOf(today).value_or(0); }

// What the filter options need from every row of the ledger, gathered in the list's one walk.
struct LedgerFacts {
    std::vector<int> financialYears;  // with repeats
    bool unassignedAccount = false;
    bool unassignedProfile = false;
};

json::Value filterOptions(const ledger::LedgerData& ledger, const ListFilters& f, std::string_view today,
                          const LedgerFacts& facts) {
    json::Array years{option("", "All time")};
    // The current year is offered even when no row falls in it. The walk's years contain repeats,
    // so they are sorted newest first and then deduplicated.
    std::vector<int> fys{currentFinancialYear(today)};
    fys.insert(fys.end(), facts.financialYears.begin(), facts.financialYears.end());
    std::sort(fys.rbegin(), fys.rend());
    fys.erase(std::unique(fys.begin(), fys.end()), fys.end());
    for (int fy : fys) years.push_back(option(std::to_string(fy), periods::financialYearLabel(fy)));

    json::Array months;
    // Months are offered only inside a chosen year. For a start year Y, i = 0 is month 7 of Y and
    // i = 6 is month 1 of Y+1, so the list runs July through June.
    if (!f.fy.empty()) {
        months.push_back(option("", "All months"));
        const int start = std::atoi(f.fy.c_str());
        const std::string current = std::string(today.substr(0, 7));
        for (int i = 0; i < 12; ++i) {
            const int year = start + (6 + i) / 12, month = (6 + i) % 12 + 1;
            const std::string key = dates::monthKey(year, month);
            // Keys compare as "YYYY-MM" text, so months after today's month stop the list.
            if (key > current) break;
            // A two-digit year of 5 is padded to "05" in the label.
            const std::string yy = std::to_string(year % 100);
            months.push_back(option(key, std::string(dates::monthNames()[month - 1]).substr(0, 3) + " '" +
                                             (yy.size() == 1 ? "0" + yy : yy)));
        }
    }

    json::Array accounts{option("", "All accounts")};
    for (const ledger::AccountPtr& a : ledger::items(ledger.accounts))
        accounts.push_back(option(a->id, ledger::displayName(ledger::items(ledger.accounts), a->id)));
    // Unassigned is offered when it is already chosen or when any row uses it, so a chosen value
    // never vanishes from its own menu.
    if (f.account == ledger::kUnassigned || facts.unassignedAccount)
        accounts.push_back(option(ledger::kUnassigned, ledger::kUnassigned));

    json::Array categories{option("", "All categories")};
    // A category's emoji, when it has one, prefixes its label; the value stays the bare name.
    for (const ledger::Category& c : ledger::categoryList(ledger.settings))
        categories.push_back(option(c.name, c.emoji.empty() ? c.name : c.emoji + " " + c.name));

    json::Array profiles{option("", "All profiles")};
    // Unassigned is skipped here so it appears at most once, at the end, under the same rule as
    // accounts.
    for (const ledger::Profile& p : ledger::profileList(ledger.settings))
        if (p.name != ledger::kUnassigned) profiles.push_back(option(p.name, p.name));
    if (f.profile == ledger::kUnassigned || facts.unassignedProfile)
        profiles.push_back(option(ledger::kUnassigned, ledger::kUnassigned));

    json::Array types{option("", "All types")};
    for (const ledger::TxType& t : ledger::txTypes()) types.push_back(option(t.type, t.label));

    return json::Object{{"fy", json::Value(std::move(years))},          {"month", json::Value(std::move(months))},
                        {"account", json::Value(std::move(accounts))},  {"category", json::Value(std::move(categories))},
                        {"profile", json::Value(std::move(profiles))},  {"type", json::Value(std::move(types))}};
}

// Transfers carry no sign, and every other row is signed by its direction.
std::string amountText(const ledger::Transaction& tx) {
    const std::string money = money::formatMoney(tx.amount);
    if (tx.type == ledger::kTransfer) return "$" + money;
    return (ledger::isMoneyIn(tx) ? "+$" : "-$") + money;
}

// Rows that are not money in keep "invest" or "save" as their own tone, and every other outgoing
// row is "out".
std::string_view amountTone(const ledger::Transaction& tx) {
    if (tx.type == ledger::kTransfer) return "transfer";
    if (ledger::isMoneyIn(tx)) return "in";
    if (tx.type == ledger::kInvest || tx.type == ledger::kSave) return tx.type;
    return "out";
}

// The profiles the "Unassigned" pill offers, each with its colour (blue when it has none).
json::Value profileMenu(const ledger::LedgerData& ledger) {
    json::Array menu;
    for (const ledger::Profile& p : ledger::profileList(ledger.settings))
        if (p.name != ledger::kUnassigned)
            menu.push_back(json::Object{{"name", json::Value(p.name)},
                                        {"color", json::Value(p.color.empty() ? std::string("#3b82f6") : p.color)}});
    return menu;
}

// The account a row's badge names: by id, else by name or short code.
ledger::AccountPtr badgeAccount(const ledger::Accounts& accounts, std::string_view ref) {
    // An id match wins. The name or short-code fallback never matches an empty reference, so a row
    // without an account gets no badge.
    if (ledger::AccountPtr a = ledger::findAccount(accounts, ref)) return a;
    for (const ledger::AccountPtr& a : accounts)
        if (!ref.empty() && (a->name == ref || a->shortCode == ref)) return a;
    return nullptr;
}

}  // namespace

// Builds one row's JSON, shared by the list page and callers outside this file.
json::Value transactionRow(const ledger::LedgerData& ledger, const ledger::Transaction& tx, std::string_view format) {
    const auto& accounts = ledger::items(ledger.accounts);
    json::Array tags;
    std::string_view effective = ledger::effectiveType(tx);
    // Paired rows get no Received or Sent tag, because the pairing already shows the movement.
    if (!ledger::isPaired(tx) && (effective == ledger::kReceived || effective == ledger::kSent))
        tags.push_back(json::Value(effective == ledger::kReceived ? "Received" : "Sent"));
    if (!tx.transferReviewIssue.empty()) tags.push_back(json::Value("Review movement"));
    if (ledger::isDeductibleExpense(tx)) tags.push_back(json::Value("deductible"));
    // Transfers are badged with their from account, and all other rows with their own account.
    std::string_view accountRef = tx.type == ledger::kTransfer ? tx.fromAccount : tx.account;
    const ledger::AccountPtr badge = badgeAccount(accounts, accountRef);
    const ledger::BuiltInCategory* builtIn = ledger::findBuiltInCategory(tx.category);
    return json::Object{
        {"id", json::Value(tx.id)},
        {"dateFull", json::Value(dates::formatDate(tx.date, format))},
        {"dateShort", json::Value(dates::formatShortDate(tx.date, format))},
        {"description", json::Value(categorise::aliasByContainment(tx.description, ledger.settings["merchants"]))},
        {"tags", json::Value(std::move(tags))},
        {"paired", json::Value(ledger::isPaired(tx))},
        {"account", json::Value(badge && !badge->shortCode.empty() ? std::string_view(badge->shortCode)
                                : accountRef.empty()                 ? std::string_view("?")
                                                                     : accountRef)},
        {"accountColor", json::Value(badge && !badge->color.empty() ? std::string_view(badge->color)
                                                                    : ledger::kNeutralColor)},
        {"accountTitle", json::Value(ledger::displayName(accounts, accountRef))},
        {"category", json::Value(builtIn && !builtIn->emoji.empty() ? std::string(builtIn->emoji) + " " + std::string(tx.category)
                                                                     : std::string(tx.category))},
        {"categoryColor", json::Value(builtIn ? builtIn->color : std::string_view())},
        {"profile", json::Value(ledger::profileOf(tx))},
        {"amount", json::Value(amountText(tx))},
        {"tone", json::Value(amountTone(tx))},
        {"receipt", json::Value(!tx.receipt.empty())},
        {"mayDelete", json::Value(transactions::mayDelete(ledger, tx))},
    };
}

namespace {

// end is the number of rows kept, at most offset + limit. With offset 50, limit 50 and 120 listed,
// end is 100, the label is "51–100 of 120", previous is 0 and next is 100. An offset at or past
// end labels "0 of 120". Previous is clamped so it never goes below 0.
json::Value pageView(const ListRequest& request, std::size_t end, std::size_t count) {
    const std::string range = request.offset < end ? money::formatCount(static_cast<double>(request.offset + 1)) +
                                                         "\u2013" + money::formatCount(static_cast<double>(end))
                                                   : std::string("0");
    return json::Object{
        {"label", json::Value(range + " of " + money::formatCount(static_cast<double>(count)))},
        {"previous", request.offset == 0 ? json::Value()
                                         : json::Value(static_cast<double>(request.offset - std::min(request.offset, request.limit)))},
        {"next", end < count ? json::Value(static_cast<double>(end)) : json::Value()},
    };
}

}  // namespace

namespace {

// Null when no merchant is pending, which gives the page no banner.
json::Value bannerJson(const categorise::PendingCount& pending) {
    if (pending.merchants == 0) return json::Value();
    return json::Object{{"merchants", json::Value(plural(pending.merchants, "merchant"))},
                        {"rows", json::Value("(" + plural(pending.rows, "transaction") + ")")}};
}

}  // namespace

// Counts pending rows with its own pass over all rows, apart from the list walk.
json::Value categorisingBanner(const ledger::LedgerData& ledger) {
    return bannerJson(categorise::countPending(ledger::items(ledger.transactions)));
}

// The current financial year is chosen by default; when today has none, no year filter is set.
ListFilters defaultFilters(std::string_view today) {
    ListFilters f;
    if (auto fy = periods::financialYearOf(today)) f.fy = std::to_string(*fy);
    return f;
}

// Clears any filter naming an account, category, profile or type the ledger doesn't know. An
// account or profile of Unassigned is kept, but a category must appear in the category list to
// survive.
ListFilters validFilters(const ledger::LedgerData& ledger, ListFilters f) {
    if (!f.account.empty() && f.account != ledger::kUnassigned &&
        !ledger::findAccount(ledger::items(ledger.accounts), f.account))
        f.account.clear();
    if (!f.category.empty()) {
        bool known = false;
        for (const ledger::Category& c : ledger::categoryList(ledger.settings)) known = known || c.name == f.category;
        if (!known) f.category.clear();
    }
    if (!f.profile.empty() && f.profile != ledger::kUnassigned) {
        bool known = false;
        for (const ledger::Profile& p : ledger::profileList(ledger.settings)) known = known || p.name == f.profile;
        if (!known) f.profile.clear();
    }
    if (!f.type.empty() && !ledger::findTxType(f.type)) f.type.clear();
    return f;
}

namespace {

// A date's first 16 characters as two numbers that order as the text does (a shorter date is
// padded with zero bytes, which order before any character): rows are ordered without reading
// each row's record again. Dates longer than that are told apart by their text.
struct DateKey {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    bool longer = false;

    // Packs the bytes big-endian, first 8 into head and next 8 into tail. Comparing head and then
    // tail therefore orders the 16 characters as unsigned bytes. A 10-character date leaves six
    // zero bytes in tail.
    explicit DateKey(std::string_view date) : longer(date.size() > 16) {
        for (std::size_t i = 0; i < 16; ++i) {
            const std::uint64_t byte = i < date.size() ? static_cast<unsigned char>(date[i]) : 0;
            (i < 8 ? head : tail) = (i < 8 ? head : tail) << 8 | byte;
        }
    }
};

// A listed row with what orders it: its date, its creation time and its place in the ledger.
struct Listed {
    DateKey date;
    std::int64_t created;
    std::size_t position;
    const ledger::Transaction* tx;
};

// List order: later date first, then later creation time, then earlier ledger position. Used as
// the heap's "less", it puts the row that comes last in the list at the heap's front.
bool newerFirst(const Listed& a, const Listed& b) {
    if (a.date.head != b.date.head) return a.date.head > b.date.head;
    if (a.date.tail != b.date.tail) return a.date.tail > b.date.tail;
    // The full dates are read only when a date runs past 16 characters and the first 16 tie.
    if ((a.date.longer || b.date.longer) && a.tx->date != b.tx->date) return a.tx->date > b.tx->date;
    if (a.created != b.created) return a.created > b.created;
    return a.position < b.position;
}

// One walk of every row: the rows the filters keep, the In and Out of those, and the ledger's
// facts for the filter options and the categorising banner. A ledger of a million rows is walked
// once per request, and only the first rows in list order are kept when only those are drawn.
struct Walk {
    std::vector<Listed> kept;  // the first `keepAtMost` listed rows, in list order
    // Counts every row the filters keep, including those beyond the kept bound; it is the list's
    // total.
    std::size_t listed = 0;
    // The row created last (of equal times the first in list order): the guided tour's "tx-newest".
    std::optional<Listed> newest;
    analysis::InOutSums totals;
    LedgerFacts facts;
    // Fed every row before any filter, so the banner reflects the whole ledger.
    categorise::PendingCounter pending;
};

// The financial year of a date and whether it is the chosen one, read once per run of rows of one
// month: both depend only on a date's year and month, and rows come in runs of a month.
class MonthReader {
public:
    explicit MonthReader(std::string_view chosenYear) : chosenYear_(chosenYear) {}
    void read(std::string_view date) {
        // Rows of the same 7-character month prefix skip the work. A date shorter than that is
        // read afresh each time.
        if (date.size() >= kMonthChars && date.substr(0, kMonthChars) == month_) return;
        month_ = date.size() >= kMonthChars ? date.substr(0, kMonthChars) : std::string_view();
        year_ = periods::financialYearOf(date);
        // Stays false when no year is chosen; walkRows consults it only when a year is chosen.
        inChosenYear_ = !chosenYear_.empty() && periods::isInFinancialYear(date, chosenYear_);
        fresh_ = true;
    }
    const std::optional<int>& year() const { return year_; }
    bool inChosenYear() const { return inChosenYear_; }
    // True once after each read of a month not read just before.
    bool fresh() { return std::exchange(fresh_, false); }

private:
    static constexpr std::size_t kMonthChars = 7;  // "2024-07"
    std::string_view chosenYear_;
    // Views into the current row's date, which the ledger keeps alive for the whole walk.
    std::string_view month_;
    std::optional<int> year_;
    bool inChosenYear_ = false;
    bool fresh_ = false;
};

// Keeps `row` among the first `most` listed rows: a heap whose front is the last of those kept.
void keepFirst(std::vector<Listed>& kept, const Listed& row, std::size_t most) {
    // Until the heap is full every row goes in. After that a row replaces the front, the last one
    // kept, only if it comes before it in the list. A bound of 0 keeps nothing.
    if (kept.size() < most) {
        kept.push_back(row);
        std::push_heap(kept.begin(), kept.end(), newerFirst);
    } else if (most > 0 && newerFirst(row, kept.front())) {
        std::pop_heap(kept.begin(), kept.end(), newerFirst);
        kept.back() = row;
        std::push_heap(kept.begin(), kept.end(), newerFirst);
    }
}

Walk walkRows(const ledger::LedgerData& ledger, const ListFilters& f, std::string_view today,
              std::size_t keepAtMost = SIZE_MAX) {
    // Lowered once here so contains() can compare against lowered fields.
    const std::string search = text::lower(f.search);
    const periods::PeriodFilter inReview = periods::periodFilter(f.reviewPeriod, today);
    MonthReader month(f.fy);
    Walk walk;
    const auto& all = ledger::items(ledger.transactions);
    walk.kept.reserve(std::min(all.size(), keepAtMost));
    for (std::size_t position = 0; position < all.size(); ++position) {
        const ledger::Transaction& tx = *all[position];
        // The facts and the pending count are gathered before any filter, so the options and
        // banner cover every row.
        month.read(tx.date);
        // A year is pushed once per run of one month, so interleaved months push it again;
        // filterOptions removes the repeats.
        if (month.fresh() && month.year()) walk.facts.financialYears.push_back(*month.year());
        walk.facts.unassignedAccount = walk.facts.unassignedAccount || tx.account == ledger::kUnassigned ||
                                       tx.fromAccount == ledger::kUnassigned;
        walk.facts.unassignedProfile = walk.facts.unassignedProfile || tx.profile == ledger::kUnassigned;
        walk.pending.add(tx);
        if (!f.fy.empty() && !month.inChosenYear()) continue;
        if (!f.month.empty() && !tx.date.starts_with(f.month)) continue;
        if (!search.empty() && !contains(tx.description, search) && !contains(tx.notes, search) &&
            !contains(tx.category, search))
            continue;
        // A chosen account matches a row naming it as its account, its from account or its to
        // account.
        if (!f.account.empty() && tx.account != f.account && tx.fromAccount != f.account && tx.toAccount != f.account)
            continue;
        if (!f.category.empty() && tx.category != f.category) continue;
        if (!f.profile.empty() && ledger::profileOf(tx) != f.profile) continue;
        if (!f.type.empty() && !matchesType(tx, f.type)) continue;
        // The review filter keeps only deductible expenses dated in the review period that have no
        // receipt.
        if (!f.reviewPeriod.empty() &&
            !(ledger::isDeductibleExpense(tx) && inReview(tx.date) && tx.receipt.empty()))
            continue;
        const Listed row{DateKey(tx.date), creationTime(tx.id), position, &tx};
        ++walk.listed;
        walk.totals.add(tx);
        // The newest row is the one with the highest creation time; among equal times the one
        // earlier in list order wins.
        if (!walk.newest || row.created > walk.newest->created ||
            (row.created == walk.newest->created && newerFirst(row, *walk.newest)))
            walk.newest = row;
        keepFirst(walk.kept, row, keepAtMost);
    }
    // Sorting the heap with the same comparator leaves the kept rows in list order, newest first.
    std::sort_heap(walk.kept.begin(), walk.kept.end(), newerFirst);
    return walk;
}

}  // namespace

// Walks without a bound, so every listed row is kept and sorted; each position maps back to the
// ledger's shared pointer.
std::vector<ledger::TxPtr> listedRows(const ledger::LedgerData& ledger, const ListFilters& f, std::string_view today) {
    const std::vector<Listed> kept = walkRows(ledger, f, today).kept;
    const auto& all = ledger::items(ledger.transactions);
    std::vector<ledger::TxPtr> rows;
    rows.reserve(kept.size());
    for (const Listed& row : kept) rows.push_back(all[row.position]);
    return rows;
}

namespace {

// The list's view model and the pending rows its walk counted.
struct ListAnswer {
    json::Value view;
    categorise::PendingCount pending;
};

ListAnswer listAnswer(const ledger::LedgerData& ledger, const ListRequest& request) {
    const ListFilters f = validFilters(ledger, request.filters);
    const std::string format(dates::dateFormatOrDefault(request.dateFormat));
    // Totals need every listed row but only the page needs ordering.
    const std::size_t pageEnd =
        request.offset > SIZE_MAX - request.limit ? SIZE_MAX : request.offset + request.limit;
    const Walk walk = walkRows(ledger, f, request.today, pageEnd);
    const std::vector<Listed>& kept = walk.kept;
    const std::size_t count = walk.listed;
    const std::size_t end = kept.size();
    // Empty when no row is listed.
    const std::string_view newest = walk.newest ? walk.newest->tx->id : std::string_view();

    const double moneyIn = walk.totals.moneyIn(), moneyOut = walk.totals.moneyOut();
    const double net = moneyIn - moneyOut;

    // The default current year doesn't count as a filter in the badge, but any other chosen year
    // does.
    const bool otherYear = !f.fy.empty() && f.fy != std::to_string(currentFinancialYear(request.today));
    // The badge leaves out search, while the totals caption counts search but not the year.
    const int badge = int(otherYear) + int(!f.month.empty()) + int(!f.account.empty()) + int(!f.category.empty()) +
                      int(!f.profile.empty()) + int(!f.type.empty()) + int(!f.reviewPeriod.empty());
    const bool filtered = !f.profile.empty() || !f.account.empty() || !f.category.empty() || !f.type.empty() ||
                          !f.search.empty() || !f.month.empty() || !f.reviewPeriod.empty();

    std::string subtitle;
    // A review period's label replaces the year and month in the subtitle.
    if (!f.reviewPeriod.empty()) subtitle = periods::periodLabel(f.reviewPeriod, request.today);
    else if (!f.fy.empty()) {
        subtitle = periods::financialYearLabel(std::atoi(f.fy.c_str()));
        if (!f.month.empty()) subtitle += ", " + monthName(f.month);
    } else subtitle = "All time";
    subtitle += " \u00b7 " + plural(count, "transaction");

    // An empty list's text is worked out only when nothing is listed; otherwise both fields stay
    // empty.
    const EmptyList empty = count == 0 ? emptyList(ledger, f) : EmptyList{};

    json::Array page;
    // Rows before the offset were kept only so the page's rows could be found; an offset at or
    // past end draws no rows.
    for (std::size_t i = request.offset; i < end; ++i) {
        const ledger::Transaction& tx = *kept[i].tx;
        json::Value row = transactionRow(ledger, tx, format);
        const std::string month = dates::monthKeyOf(tx.date);
        // Each row carries its month key and heading, and the heading is empty when the date has
        // no month.
        row = json::withMember(row, "month", json::Value(month));
        row = json::withMember(row, "monthHeading",
                               json::Value(month.empty() ? std::string() : dates::formatMonth(tx.date, format)));
        page.push_back(std::move(row));
    }

    json::Value view = json::Object{
        {"filters", json::Object{{"search", json::Value(f.search)}, {"fy", json::Value(f.fy)},
                                 {"month", json::Value(f.month)}, {"account", json::Value(f.account)},
                                 {"category", json::Value(f.category)}, {"profile", json::Value(f.profile)},
                                 {"type", json::Value(f.type)}}},
        {"options", filterOptions(ledger, f, request.today, walk.facts)},
        {"badge", json::Value(badge)},
        {"subtitle", json::Value(subtitle)},
        {"totals", json::Object{{"caption", json::Value(filtered ? "Filtered totals" : "Totals")},
                                {"in", json::Value("$" + money::formatMoney(moneyIn))},
                                {"out", json::Value("$" + money::formatMoney(moneyOut))},
                                {"net", json::Value(money::formatSignedMoney(net, true))},
                                {"netNegative", json::Value(net < 0)}}},
        {"count", json::Value(static_cast<double>(count))},
        {"offset", json::Value(static_cast<double>(request.offset))},
        {"page", pageView(request, end, count)},
        {"rows", json::Value(std::move(page))},
        {"empty", json::Value(empty.text)},
        {"emptyAction", json::Value(empty.action)},
        {"newestId", json::Value(newest)},
        {"profileMenu", profileMenu(ledger)},
        {"review", json::Value(f.reviewPeriod.empty() ? std::string()
                                                      : "Deductions without a receipt \u00b7 " +
                                                            periods::periodLabel(f.reviewPeriod, request.today))},
    };
    // The walk's pending count goes back with the view so transactionsScreen builds the banner
    // without a second walk.
    return {std::move(view), walk.pending.count()};
}

}  // namespace

json::Value transactionsView(const ledger::LedgerData& ledger, const ListRequest& request) {
    return listAnswer(ledger, request).view;
}

// Adds the screen's own state to the list view, and builds the banner from the count the list walk
// already made.
json::Value transactionsScreen(const ledger::LedgerData& ledger, const ListRequest& request, const ScreenState& state) {
    ListAnswer list = listAnswer(ledger, request);
    json::Value view = json::withMember(list.view, "filtersOpen", json::Value(state.filtersOpen));
    view = json::withMember(view, "banner", bannerJson(list.pending));
    view = json::withMember(view, "dateFormat", dateFormatJson(request.dateFormat));
    view = json::withMember(view, "canUndo", json::Value(state.canUndo));
    view = json::withMember(view, "canRedo", json::Value(state.canRedo));
    return view;
}

// Passes the id through as given, with its tooltip.
json::Value dateFormatJson(std::string_view id) {
    return json::Object{{"id", json::Value(id)}, {"tooltip", json::Value(dates::dateFormatTooltip(id))}};
}

}  // namespace oxbel::views
