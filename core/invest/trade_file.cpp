/*
 * Imports trades from a broker's CSV file into a copy of the holdings. The header cells are
 * matched to roles by pattern and the file's structure is checked. Each data row becomes a Trade
 * or a skip reason, and the trades are sorted by date with buys before sells on the same day.
 * Applier then applies them in that order, creating holdings for new tickers and passing over
 * trades whose key a holding already has. It records buys as parcels and plans sells with planSale
 * against the units bought so far. The result carries the error or the updated holdings, the
 * indices changed, a report and a summary.
 */
#include "core/invest/trade_file.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <regex>
#include <variant>
#include <unordered_map>

#include "core/csv/reader.hpp"
#include "core/import/amount_reader.hpp"
#include "core/import/date_reader.hpp"
#include "core/import/key_counts.hpp"
#include "core/invest/sales.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"

namespace oxbel::invest {

namespace {

// kRoles is the count of roles and sizes every per-role array. kRoleNames and rolePatterns must
// keep this order.
enum Role { Date, Ticker, Side, Units, Price, Fees, Amount, kRoles };

constexpr std::array<std::string_view, kRoles> kRoleNames{"date", "ticker", "side", "units", "price", "fees", "amount"};

const std::array<std::regex, kRoles>& rolePatterns() {
    constexpr auto flags = std::regex::ECMAScript | std::regex::icase | std::regex::optimize;
    // Compiled once, on first use. In the date pattern, ^ binds only to the first alternative and
    // $ only to the last. So "Date of trade" matches by its leading "date", and the settlement
    // alternative may match anywhere in a cell.
    static const std::array<std::regex, kRoles> patterns{
        std::regex(R"(^(trade\s*)?date|settle(ment)?\s*date|transaction\s*date$)", flags),
        std::regex(R"(^(ticker|code|symbol|security|asx\s*code|instrument)$)", flags),
        std::regex(R"(^(side|type|order\s*type|buy/?sell|b/s|direction|action|transaction\s*type)$)", flags),
        std::regex(R"(^(units?|quantity|qty|volume|shares|no\.?\s*of\s*(units|shares))$)", flags),
        std::regex(R"(^((unit|avg|average|effective|executed)\s*price|price(\s*per\s*(unit|share))?|rate)$)", flags),
        std::regex(R"(^(brokerage|fees?|commission|charges|costs?)$)", flags),
        std::regex(R"(^(net\s*)?(value|amount|consideration|total|gross\s*value|net\s*proceeds)$)", flags),
    };
    return patterns;
}

// The side a whole cell names, or "".
std::string_view sideWord(std::string_view cell) {
    static const std::array<std::string_view, 10> buys{"b",         "buy",      "bought",   "purchase", "purchased",
                                                       "purchases", "acquire",  "acquired", "acquires", "deposit"};
    static const std::array<std::string_view, 9> sells{"s",        "sell",     "sold",     "sale",      "dispose",
                                                       "disposed", "disposal", "withdraw", "withdrawal"};
    // The cell is compared whole after lowering case, so "Buy order" names no side.
    const std::string word = text::lower(cell);
    if (std::find(buys.begin(), buys.end(), word) != buys.end()) return "buy";
    if (std::find(sells.begin(), sells.end(), word) != sells.end()) return "sell";
    return "";
}

using Columns = std::array<std::optional<std::size_t>, kRoles>;

Columns assignRoles(const csv::Row& header) {
    Columns columns;
    // For each role the first matching header cell wins. A column already given to one role can
    // still match another.
    for (int role = 0; role < kRoles; ++role)
        for (std::size_t i = 0; i < header.size() && !columns[role]; ++i)
            if (std::regex_search(std::string(text::trim(header[i])), rolePatterns()[role])) columns[role] = i;
    return columns;
}

std::string cellOf(const csv::Row& row, const std::optional<std::size_t>& column) {
    // A role with no column, or a row too short to reach it, reads as an empty cell.
    return column && *column < row.size() ? std::string(text::trim(row[*column])) : std::string();
}

std::string joined(const std::vector<std::string>& parts, std::string_view by) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : std::string(by)) + p;
    return out;
}

// The structure checks, in order; "" when the file can be read.
std::string structureError(const csv::Rows& rows, const Columns& columns) {
    // Checked in this order, so an empty file never reaches the header test. A first row that
    // fills no role at all is taken as a missing header.
    if (rows.empty()) return "File is empty.";
    if (std::none_of(columns.begin(), columns.end(), [](const auto& c) { return c.has_value(); }))
        return "No header row found. A trade file must name its columns. A column of numbers could be units, price or "
               "brokerage, and guessing wrong would silently produce a wrong cost base.";
    if (rows.size() < 2) return "No data rows found.";
    std::vector<std::string> missing, found;
    // Only these three are required. The side can come from signed quantities, and price and value
    // are checked together below.
    for (Role role : {Date, Ticker, Units})
        if (!columns[role]) missing.emplace_back(kRoleNames[role]);
    if (!missing.empty()) {
        for (const std::string& cell : rows[0])
            if (!text::trim(cell).empty()) found.emplace_back(text::trim(cell));
        return "Could not find a column for: " + joined(missing, ", ") + ". Found: " + joined(found, ", ") + ".";
    }
    if (!columns[Price] && !columns[Amount])
        return "Could not find a price or a value column, so there is nothing to build a cost base from.";
    return "";
}

struct ReadRows {
    std::vector<Trade> trades;
    std::vector<SkippedRow> skipped;
};

// The trade of one data row, or the reason it is skipped.
std::variant<Trade, std::string> readTrade(const csv::Row& row, int line, const Columns& c, bool signedFile) {
    Trade t;
    t.line = line;
    auto date = import::tryReadDate(cellOf(row, c[Date]));
    if (!date) return std::string("no readable date");
    t.date = *date;
    t.ticker = normaliseTicker(cellOf(row, c[Ticker]));
    if (t.ticker.empty()) return std::string("no ticker");
    auto units = import::tryReadAmount(cellOf(row, c[Units]));
    if (!units) return std::string("no quantity");
    t.side = std::string(sideWord(cellOf(row, c[Side])));
    // A negative quantity means a sell whatever the side cell holds.
    if (t.side.empty() && *units < 0) t.side = "sell";
    // signedFile is only set when there is no side column. Positive quantities in a file that
    // signs its sells are then buys.
    if (t.side.empty() && signedFile) t.side = "buy";
    if (t.side.empty())
        return std::string(c[Side] ? "could not tell a buy from a sell"
                                   : "no side column, and no negative quantity anywhere to show the file signs them");
    t.units = std::fabs(*units);
    if (t.units == 0) return std::string("quantity is zero");
    // Missing or unreadable fees count as 0.
    t.fees = std::fabs(import::tryReadAmount(cellOf(row, c[Fees])).value_or(0));
    double price = import::tryReadAmount(cellOf(row, c[Price])).value_or(0);
    if (!(price > 0)) {
        auto value = import::tryReadAmount(cellOf(row, c[Amount]));
        if (!value) return std::string("no price and no value");
        // Fees come off a buy's value and are added to a sell's. 100 units valued 1010 with fees
        // of 10 give 10.00 for a buy, as do 100 units valued 990 with fees of 10 for a sell.
        price = (std::fabs(*value) + (t.side == "buy" ? -t.fees : t.fees)) / t.units;
        t.derived = true;
        if (!(price > 0)) return std::string("value and brokerage give a price of zero or less");
    }
    t.price = std::fabs(price);
    return t;
}

ReadRows readRowsOf(const csv::Rows& rows, const Columns& c) {
    bool signedFile = false;
    if (!c[Side])
        for (std::size_t i = 1; i < rows.size() && !signedFile; ++i)
            signedFile = import::tryReadAmount(cellOf(rows[i], c[Units])).value_or(0) < 0;
    ReadRows out;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        auto trade = readTrade(rows[i], static_cast<int>(i) + 1, c, signedFile);
        if (auto* t = std::get_if<Trade>(&trade)) out.trades.push_back(std::move(*t));
        else out.skipped.push_back({static_cast<int>(i) + 1, std::get<std::string>(trade), rows[i]});
    }
    // Buys go before sells on the same date so that a same-day sale can draw on them. File order
    // breaks the remaining ties.
    std::stable_sort(out.trades.begin(), out.trades.end(), [](const Trade& a, const Trade& b) {
        if (a.date != b.date) return a.date < b.date;
        if (a.side != b.side) return a.side == "buy";
        return a.line < b.line;
    });
    return out;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + std::string(n == 1 ? one : many);
}

std::string summaryOf(const TradeReport& r, const std::vector<Holding>& holdings) {
    std::vector<std::string> parts;
    if (r.bought) parts.push_back(counted(r.bought, " purchase", " purchases"));
    if (r.sold) parts.push_back(counted(r.sold, " sale", " sales"));
    if (!r.created.empty())
        parts.push_back(counted(r.created.size(), " new holding", " new holdings") + " (" + joined(r.created, ", ") + ")");
    if (!r.duplicates.empty()) parts.push_back(std::to_string(r.duplicates.size()) + " already imported");
    if (!r.failed.empty()) parts.push_back(std::to_string(r.failed.size()) + " could not be applied");
    if (!r.skipped.empty()) parts.push_back(counted(r.skipped.size(), " row", " rows") + " skipped");
    std::string summary = parts.empty() ? "Nothing to import" : joined(parts, " · ");
    // Counts every holding in the result that has units, not only those this import touched.
    const auto open = std::count_if(holdings.begin(), holdings.end(), [](const Holding& h) { return unitsHeld(h) > 0; });
    if (open > 0) summary += " · " + counted(static_cast<std::size_t>(open), " holding", " holdings") + " now open";
    return summary;
}

// The keys a holding already holds: its parcels as buys and its disposals as sells.
import::KeyCounts heldKeys(const Holding& h) {
    import::KeyCounts keys;
    // Parcels with no import key get a key built from their own fields, so re-importing a matching
    // trade is still caught.
    for (const Parcel& p : h.lots)
        ++keys[p.importKey.empty() ? tradeKey("buy", p.date, p.units, p.price) : p.importKey];
    for (const Disposal& d : h.disposals)
        ++keys[d.importKey.empty() ? tradeKey("sell", d.date, d.units, d.price) : d.importKey];
    return keys;
}

class Applier {
public:
    Applier(TradeImport& out, const TradeOptions& options, const std::function<std::string()>& nextId)
        : out_(out), options_(options), nextId_(nextId) {
        // emplace keeps the first index of each normalised ticker when several holdings share it.
        for (std::size_t i = 0; i < out_.holdings.size(); ++i) byTicker_.emplace(normaliseTicker(out_.holdings[i].ticker), i);
    }

    void apply(const Trade& t) {
        // t.ticker was already normalised in readTrade, so it meets the normalised map keys.
        std::optional<std::size_t> at = find(t.ticker);
        if (!at && t.side == "sell") return fail(t, "no holding for " + t.ticker + " to sell from");
        if (!at) at = create(t.ticker);
        auto keys = keys_.find(*at);
        // The holding's keys are built once and then reused. Keys of trades applied in this run
        // are not added, so two identical rows in one file both apply.
        if (keys == keys_.end()) keys = keys_.emplace(*at, heldKeys(out_.holdings[*at])).first;
        const std::string key = tradeKey(t.side, t.date, t.units, t.price);
        // A trade whose key takeCopy finds among the holding's keys is reported as a duplicate and
        // changes nothing.
        if (import::takeCopy(key, {&keys->second})) {
            out_.report.duplicates.push_back(t);
            return;
        }
        Holding& h = out_.holdings[*at];
        if (t.side == "buy") {
            h.lots.push_back({json::Value(json::Object{}), nextId_(), t.date, false, t.units, t.price, t.fees, false, key});
            ++out_.report.bought;
        } else {
            // planSale sees the parcels added earlier in this import, which is why the trades are
            // sorted before they are applied.
            auto sale = planSale(h, {t.date, t.units, t.price, t.fees, "Imported"}, nextId_());
            if (!sale) return fail(t, sale.error());
            Disposal disposal = *sale;
            // Storing the key lets heldKeys recognise this sale on a later import.
            disposal.importKey = key;
            h.disposals.push_back(std::move(disposal));
            ++out_.report.sold;
        }
        // Each changed holding index is recorded once, in the order it was first changed.
        markChanged(*at);
    }

private:
    std::optional<std::size_t> find(const std::string& ticker) const {
        auto found = byTicker_.find(ticker);
        return found == byTicker_.end() ? std::nullopt : std::optional(found->second);
    }

    std::size_t create(const std::string& ticker) {
        Holding h;
        h.data = json::Value(json::Object{});
        h.id = nextId_();
        h.ticker = h.name = ticker;
        h.account = options_.account;
        // Any option value other than "income" becomes "cgt".
        h.taxTreatment = options_.taxTreatment == "income" ? "income" : "cgt";
        out_.holdings.push_back(std::move(h));
        out_.report.created.push_back(ticker);
        const std::size_t at = out_.holdings.size() - 1;
        byTicker_.emplace(ticker, at);
        return at;
    }

    void markChanged(std::size_t at) {
        if (std::find(out_.changed.begin(), out_.changed.end(), at) == out_.changed.end()) out_.changed.push_back(at);
    }

    void fail(const Trade& t, std::string reason) { out_.report.failed.push_back({t, std::move(reason)}); }

    TradeImport& out_;
    const TradeOptions& options_;
    const std::function<std::string()>& nextId_;
    std::unordered_map<std::string, std::size_t> byTicker_;  // the first holding of each ticker
    // Lazily filled per holding index by apply.
    std::unordered_map<std::size_t, import::KeyCounts> keys_;
};

}  // namespace

// Trims, uppercases and strips one exchange suffix, so " abc.ax" becomes "ABC". The size test
// keeps a bare ".AX" as it is.
std::string normaliseTicker(std::string_view ticker) {
    std::string t(text::trim(ticker));
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::string_view suffix : {".AX", ".ASX", ".AU"})
        if (t.size() > suffix.size() && t.ends_with(suffix)) return t.substr(0, t.size() - suffix.size());
    return t;
}

std::string tradeKey(std::string_view side, std::string_view date, double units, double price) {
    std::string key(side);
    key += '|';
    key += date;
    // Side, date, units and price joined by '|'. Trades that agree on all four share a key.
    key += '|' + money::toFixed(units, 6) + '|' + money::toFixed(price, 6);
    return key;
}

TradeImport importTradeFile(std::string_view bytes, const std::vector<Holding>& holdings, const TradeOptions& options,
                            const std::function<std::string()>& nextId) {
    TradeImport out;
    auto rows = csv::readRows(bytes);
    if (!rows) {
        out.error = rows.error();
        return out;
    }
    // An empty file gets all-empty columns, and structureError then reports it as empty.
    const Columns columns = rows->empty() ? Columns{} : assignRoles(rows->front());
    out.error = structureError(*rows, columns);
    if (!out.error.empty()) return out;
    ReadRows read = readRowsOf(*rows, columns);
    // Skipped rows stay in the report even when the import then fails for having no trades.
    out.report.skipped = std::move(read.skipped);
    if (read.trades.empty()) {
        out.error = "No trades could be read from this file.";
        return out;
    }
    out.report.read = static_cast<int>(read.trades.size());
    // The work is done on a copy, so the caller's holdings are untouched until it stores the
    // result.
    out.holdings = holdings;
    // The applier keeps references to `out`, `options` and `nextId`, so it must not outlive this
    // call.
    Applier applier(out, options, nextId);
    for (const Trade& t : read.trades) applier.apply(t);
    out.summary = summaryOf(out.report, out.holdings);
    return out;
}

}  // namespace oxbel::invest
