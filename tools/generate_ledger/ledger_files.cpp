/*
 * Turns a Plan into text files: per-account bank statements, a single statement of every row, a
 * double-entry journal, a merchant-to-category key and the account list. layoutText maps each
 * Layout to a prefix, header, line ending, row order and a cell builder. statementText filters the
 * plan's rows, keeps a running balance in plan order and formats each row through line(), which
 * applies CSV quoting. It then assembles prefix, header and rows. Every amount passes through
 * amountText from integer cents.
 */
#include "tools/generate_ledger/ledger_files.hpp"

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "core/dates/dates.hpp"

namespace generator {

namespace {

using oxbel::dates::CivilDate;

// Indexed by month - 1, so months must run 1 to 12.
constexpr std::array<std::string_view, 12> kMonthAbbreviations{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Pads only single-digit non-negative values: 7 gives "07", 12 gives "12".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string isoDate(std::int64_t day) { return oxbel::dates::isoText(oxbel::dates::fromDayNumber(day)); }

// Padded gives "03/07/2024"; unpadded gives "3/7/2024".
std::string dayFirstDate(std::int64_t day, bool padded) {
    const CivilDate d = oxbel::dates::fromDayNumber(day);
    return (padded ? twoDigits(d.day) : std::to_string(d.day)) + "/" +
           (padded ? twoDigits(d.month) : std::to_string(d.month)) + "/" + std::to_string(d.year);
}

// "03 Jul 2024" or, with `separator` "-" and a short year, "03-Jul-24".
std::string namedMonthDate(std::int64_t day, std::string_view separator, bool shortYear) {
    const CivilDate d = oxbel::dates::fromDayNumber(day);
    // The short year keeps two digits: 2005 % 100 is 5, which is written "05".
    const std::string year = shortYear ? twoDigits(d.year % 100) : std::to_string(d.year);
    return twoDigits(d.day) + std::string(separator) + std::string(kMonthAbbreviations[d.month - 1]) +
           std::string(separator) + year;
}

// Drops the sign, for layouts where a column or suffix carries the direction.
std::string magnitude(std::int64_t cents) { return amountText(cents < 0 ? -cents : cents); }

struct Cell {
    std::string text;
    bool quoted = false;
};

// Doubles each embedded quote: a"b becomes "a""b".
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

bool needsQuotes(std::string_view text) { return text.find_first_of(",\"\r\n") != std::string_view::npos; }

// Cells are separated by commas with no trailing comma. A cell is quoted when forced by its flag
// or when it holds a comma, quote, CR or LF.
std::string line(const std::vector<Cell>& cells, std::string_view end) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        out += cells[i].quoted || needsQuotes(cells[i].text) ? quote(cells[i].text) : cells[i].text;
    }
    return out + std::string(end);
}

// The cells of one statement row, given the balance after it.
using RowCells = std::function<std::vector<Cell>(const BankRow& row, std::int64_t balance, std::size_t index)>;

struct LayoutText {
    std::string_view bom;
    std::string_view header;  // "" for none
    std::string_view lineEnd;
    bool newestFirst = false;
    RowCells cells;
};

LayoutText layoutText(Layout layout) {
    switch (layout) {
        case Layout::SignedNoHeader:
            // Newest rows come first, there is no header, and the balance gets an explicit '+'
            // when it is zero or above.
            return {"", "", "\r\n", true, [](const BankRow& r, std::int64_t balance, std::size_t) {
                        return std::vector<Cell>{{dayFirstDate(r.day, true)},
                                                 {amountText(r.cents), true},
                                                 {r.description, true},
                                                 {(balance >= 0 ? "+" : "") + amountText(balance), true}};
                    }};
        case Layout::DebitCredit:
            return {"", "Bank Account,Date,Narrative,Debit Amount,Credit Amount,Balance,Categories,Serial",
                    "\r\n", false, [](const BankRow& r, std::int64_t balance, std::size_t) {
                        // Only one of Debit and Credit is filled, each with the unsigned amount.
                        const bool out = r.cents < 0;
                        return std::vector<Cell>{{"032-000 518204"},
                                                 {dayFirstDate(r.day, true)},
                                                 {r.description},
                                                 {out ? magnitude(r.cents) : ""},
                                                 {out ? "" : magnitude(r.cents)},
                                                 {amountText(balance)},
                                                 {out ? "PAYMENT" : "DEP"},
                                                 {""}};
                    }};
        case Layout::SignedDebitCredit:
            return {"", "Date,Description,Credit,Debit,Balance", "\n", false,
                    [](const BankRow& r, std::int64_t balance, std::size_t) {
                        // Unlike DebitCredit, the Debit column keeps the sign, so -4520 is written
                        // "-45.20", and days and months are not padded.
                        const bool out = r.cents < 0;
                        return std::vector<Cell>{{dayFirstDate(r.day, false)},
                                                 {r.description, true},
                                                 {out ? "" : amountText(r.cents)},
                                                 {out ? amountText(r.cents) : ""},
                                                 {amountText(balance)}};
                    }};
        case Layout::IsoTimes:
            return {"", "Time,Payee,Amount (AUD)", "\n", false,
                    [](const BankRow& r, std::int64_t, std::size_t index) {
                        // The time comes from the row's position in this statement: index 3 gives
                        // hour 7 + 3 = 10 and minute 21, so "T10:21:00+10:00". Hours cycle from 07
                        // to 20.
                        const std::string time = "T" + twoDigits(7 + static_cast<int>(index % 14)) + ":" +
                                                 twoDigits(static_cast<int>(index * 7 % 60)) + ":00+10:00";
                        return std::vector<Cell>{{isoDate(r.day) + time, true},
                                                 {r.description, true},
                                                 {amountText(r.cents), true}};
                    }};
        case Layout::DrCrSuffix:
            return {"", "Date,Transaction Details,Amount", "\r\n", false,
                    [](const BankRow& r, std::int64_t, std::size_t) {
                        // A zero amount takes the " CR" suffix, like any non-negative one.
                        return std::vector<Cell>{{namedMonthDate(r.day, " ", false)},
                                                 {r.description, true},
                                                 {magnitude(r.cents) + (r.cents < 0 ? " DR" : " CR")}};
                    }};
        case Layout::NamedMonths:
            return {"\xEF\xBB\xBF",
                    "Date,Amount,Account Number,Transaction Type,Transaction Details,Balance", "\r\n", false,
                    [](const BankRow& r, std::int64_t balance, std::size_t) {
                        // Negative rows are card purchases. Positive rows count as refunds only
                        // when the description starts with "REFUND".
                        const std::string_view type = r.cents < 0                             ? "CARD PURCHASE"
                                                      : r.description.starts_with("REFUND") ? "REFUND"
                                                                                            : "PAYMENT";
                        return std::vector<Cell>{{namedMonthDate(r.day, "-", true)},
                                                 {amountText(r.cents)},
                                                 {"4557-01**-****-2231"},
                                                 {std::string(type)},
                                                 {r.description},
                                                 {amountText(balance)}};
                    }};
    }
    return {};
}

// Credit accounts become liabilities and every other kind an asset, prefixed to the account's
// name.
std::string journalAccount(std::size_t account) {
    const AccountSpec& spec = accounts()[account];
    return (spec.kind == AccountKind::Credit ? "Liabilities:" : "Assets:") + std::string(spec.name);
}

// Four spaces of indent and two spaces before the amount separate the account name from its
// amount.
std::string posting(const std::string& account, std::int64_t cents) {
    return "    " + account + "  " + amountText(cents) + "\n";
}

std::string kindName(AccountKind kind) {
    switch (kind) {
        case AccountKind::Everyday: return "everyday";
        case AccountKind::Credit: return "credit";
        case AccountKind::Savings: return "savings";
    }
    return "";
}

}  // namespace

// Formats the magnitude, then prefixes the sign. For -123405: 1234 whole units, remainder 5 padded
// to "05", giving "-1234.05".
std::string amountText(std::int64_t cents) {
    const std::int64_t size = cents < 0 ? -cents : cents;
    return (cents < 0 ? "-" : "") + std::to_string(size / 100) + "." + twoDigits(static_cast<int>(size % 100));
}

namespace {

// The plan's rows that `holds` picks, with their running balance, in the layout of `bank`.
std::string statementText(const Plan& plan, Layout bank, const std::function<bool(const BankRow&)>& holds) {
    // The balance starts at zero and sums only the rows that are kept, in plan order. The index
    // passed to the cell builder is the row's position within this statement.
    const LayoutText layout = layoutText(bank);
    std::vector<std::string> lines;
    std::int64_t balance = 0;
    for (const BankRow& row : plan.rows) {
        if (!holds(row)) continue;
        balance += row.cents;
        lines.push_back(line(layout.cells(row, balance, lines.size()), layout.lineEnd));
    }
    // The prefix comes first, then the header, then the rows. Reversal happens after balances are
    // worked out in plan order, so in a newest-first file the top row shows the final balance.
    std::string out(layout.bom);
    if (!layout.header.empty()) out += std::string(layout.header) + std::string(layout.lineEnd);
    if (layout.newestFirst)
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) out += *it;
    else
        for (const std::string& l : lines) out += l;
    return out;
}

}  // namespace

std::string statementFile(const Plan& plan, std::size_t account) {
    // The account index both selects the rows and picks the bank layout.
    return statementText(plan, accounts()[account].layout, [&](const BankRow& row) { return row.account == account; });
}

std::string wholePlanStatement(const Plan& plan) {
    // Every row, whatever its account, in the first account's layout.
    return statementText(plan, accounts().front().layout, [](const BankRow&) { return true; });
}

std::string journalFile(const Plan& plan, const std::string& heading) {
    // The heading becomes a ';' comment line.
    std::string out = "; " + heading + "\n";
    for (const Movement& m : plan.movements) {
        out += "\n" + isoDate(m.day) + " " + m.description + "\n";
        // kNoAccount on either side means the counterparty is m.other rather than one of the
        // plan's accounts.
        const std::string to = m.to == kNoAccount ? m.other : journalAccount(m.to);
        const std::string from = m.from == kNoAccount ? m.other : journalAccount(m.from);
        // The two postings always sum to zero: 4520 cents gives "45.20" to the destination and
        // "-45.20" from the source.
        out += posting(to, m.cents) + posting(from, -m.cents);
    }
    return out;
}

std::string merchantKeyFile(const Plan& plan) {
    std::string out = "merchant,category\n";
    for (const Merchant& m : plan.merchants)
        if (!m.category.empty()) out += line({{m.description}, {m.category}}, "\n");
    return out;
}

std::string accountListFile() {
    std::string out = "account,kind,file\n";
    // One line per account, in accounts() order.
    for (const AccountSpec& a : accounts())
        out += line({{std::string(a.name)}, {kindName(a.kind)}, {std::string(a.file)}}, "\n");
    return out;
}

}  // namespace generator
