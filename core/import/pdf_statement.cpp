/*
 * Turns the placed text runs of a PDF statement into transaction rows. linesFromItems groups runs
 * into lines of cells by height on the page and gaps between runs; parseStatement reads those
 * lines in order through a Parser, where a header line fixes column positions, balance lines set
 * the opening and closing balances, a leading date starts a row, a money-only line completes a
 * dated line waiting for its amount, and other text lengthens the last row's description. Dates
 * printed without a year take one from yearFor. Each row's direction then comes from the running
 * balance, else the printed sign or column, else a word list, and pdfStatementRows makes signed
 * rows for the target from the result.
 */
#include "core/import/pdf_statement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "core/categorise/decisions.hpp"
#include "core/money/format.hpp"
#include "core/text/text.hpp"

namespace oxbel::import {

namespace {

// ---- text ----

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isWordChar(char c) { return isDigit(c) || isLetter(c) || c == '_'; }
char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerChar(c);
    return out;
}

// Trimmed, every run of blanks one space.
std::string collapsed(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool gap = false;
    for (char c : s) {
        if (isSpace(c)) {
            gap = !out.empty();
            continue;
        }
        if (gap) out.push_back(' ');
        gap = false;
        out.push_back(c);
    }
    return out;
}

// Words split on any blank; runs of blanks give no empty words.
std::vector<std::string_view> wordsOf(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && !isSpace(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

std::string joined(const std::vector<std::string_view>& parts) {
    std::string out;
    for (std::string_view p : parts) {
        if (!out.empty()) out.push_back(' ');
        out.append(p);
    }
    return out;
}

// Whether `phrase` occurs in `lower` (already lower-cased, blanks collapsed) as whole words.
bool hasPhrase(std::string_view lower, std::string_view phrase) {
    // The search resumes one character after each hit, so "pay" is found in "pay jan" but not in
    // "payroll" or "prepay".
    for (std::size_t at = lower.find(phrase); at != std::string_view::npos; at = lower.find(phrase, at + 1)) {
        const std::size_t end = at + phrase.size();
        const bool startsWord = at == 0 || !isWordChar(lower[at - 1]);
        const bool endsWord = end == lower.size() || !isWordChar(lower[end]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool hasAnyPhrase(std::string_view lower, std::span<const std::string_view> phrases) {
    return std::any_of(phrases.begin(), phrases.end(), [&](std::string_view p) { return hasPhrase(lower, p); });
}

bool startsWithWord(std::string_view lower, std::string_view word) {
    // True for "total" in "total 12.00" or "total:", false in "totals".
    return lower.starts_with(word) && (lower.size() == word.size() || !isWordChar(lower[word.size()]));
}

// A cursor over ASCII text, for the hand-made patterns below (no regular expressions: a
// statement's text is long and comes from an unknown file).
struct Scan {
    std::string_view s;
    std::size_t at = 0;

    bool done() const { return at >= s.size(); }
    char peek() const { return done() ? '\0' : s[at]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++at;
        return true;
    }
    bool takeAny(std::string_view set) {
        if (done() || set.find(s[at]) == std::string_view::npos) return false;
        ++at;
        return true;
    }
    std::size_t blanks() {
        const std::size_t start = at;
        while (!done() && isSpace(s[at])) ++at;
        return at - start;
    }
    // Up to `most` digits, at least `least`; their value, or none (the cursor stays).
    std::optional<int> number(std::size_t least, std::size_t most) {
        // Worked: over "123" with least 1 and most 2 the value is 12 and the cursor stops on the
        // '3'; callers check digitsAhead to refuse such longer runs.
        std::size_t n = 0;
        int value = 0;
        while (n < most && at + n < s.size() && isDigit(s[at + n])) value = value * 10 + (s[at + n++] - '0');
        if (n < least) return std::nullopt;
        at += n;
        return value;
    }
    std::size_t digitsAhead() const {
        std::size_t n = 0;
        while (at + n < s.size() && isDigit(s[at + n])) ++n;
        return n;
    }
    std::string_view letters() {
        const std::size_t start = at;
        while (!done() && isLetter(s[at])) ++at;
        return s.substr(start, at - start);
    }
    // True at the end, before a non-word character, or just after one; so after "2025" in "2025x"
    // it is false.
    bool atWordBoundary() const { return done() || !isWordChar(s[at]) || (at > 0 && !isWordChar(s[at - 1])); }
    bool atBlankOrEnd() const { return done() || isSpace(s[at]); }
};

// ---- dates ----

constexpr std::array<std::string_view, 12> kMonthAbbreviations = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                   "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 12> kMonthNames = {"january", "february", "march",     "april",
                                                          "may",     "june",     "july",      "august",
                                                          "september", "october", "november", "december"};

// 1 to 12 for a month word ("Mar", "March", "Sept."), else none.
std::optional<int> monthOfWord(std::string_view word) {
    // Worked: "Sept." loses its point, is matched as "sept" and gives 9; words shorter than three
    // letters give none.
    std::string w = lowerAscii(word);
    if (!w.empty() && w.back() == '.') w.pop_back();
    if (w.size() < 3) return std::nullopt;
    if (w == "sept") return 9;
    for (int m = 0; m < 12; ++m)
        if (w == kMonthAbbreviations[m] || w == kMonthNames[m]) return m + 1;
    return std::nullopt;
}

bool realDate(int year, int month, int day) { return dates::isRealDate({year, month, day}); }

// A month word of 3 to 9 letters with an optional full stop; its month, or none.
std::optional<int> monthWord(Scan& scan) {
    // Nine letters allows "september", the longest month name.
    const std::string_view word = scan.letters();
    if (word.size() < 3 || word.size() > 9) return std::nullopt;
    scan.take('.');
    return monthOfWord(word);
}

using Leading = std::optional<LeadingDate>;
// What one form made of the text: not this form, this form and a date, or this form but no date.
enum class Form { Other, Date, NoDate };

// Takes the cursor by value, so the caller's position does not move.
std::string_view restAfter(Scan scan) {
    scan.blanks();
    return scan.s.substr(scan.at);
}

// YYYY-MM-DD.
Form isoForm(Scan scan, Leading& out) {
    // Worked: "2025-03-12 Coffee" gives 12 March 2025 with "Coffee" left; "2025-02-30" is NoDate;
    // "2025-03-123" is Other, as a day may not run on into more digits.
    auto year = scan.number(4, 4);
    if (!year || !scan.take('-')) return Form::Other;
    auto month = scan.number(2, 2);
    if (!month || !scan.take('-')) return Form::Other;
    auto day = scan.number(2, 2);
    if (!day || scan.digitsAhead() > 0 || !scan.atWordBoundary()) return Form::Other;
    if (!realDate(*year, *month, *day)) return Form::NoDate;
    out = LeadingDate{*day, *month, *year, restAfter(scan)};
    return Form::Date;
}

// 12/03/2025, 12.3.25, 12-03-2025; day first unless the second cannot be a month.
Form numericForm(Scan scan, Leading& out) {
    // Worked: "03/25/2025" reads 3 and then 25; as 25 cannot be a month and 3 can be a day, they
    // swap to 25 March. "31/31/2025" cannot swap and is NoDate.
    auto first = scan.number(1, 2);
    if (!first || scan.digitsAhead() > 0 || !scan.takeAny("/.-")) return Form::Other;
    auto second = scan.number(1, 2);
    if (!second || scan.digitsAhead() > 0 || !scan.takeAny("/.-")) return Form::Other;
    const std::size_t digits = scan.digitsAhead();
    std::optional<int> year;
    // A four-digit year is tried first; when it runs into a word character the cursor stays and
    // two digits are tried.
    if (digits >= 4) {
        Scan four = scan;
        year = four.number(4, 4);
        if (four.atWordBoundary()) scan = four;
        else year.reset();
    }
    if (!year && digits >= 2) {
        Scan two = scan;
        year = two.number(2, 2);
        if (two.atWordBoundary()) {
            scan = two;
            *year += 2000;
        } else {
            year.reset();
        }
    }
    if (!year) return Form::Other;
    int day = *first;
    int month = *second;
    if (month > 12 && day <= 12) std::swap(day, month);
    if (!realDate(*year, month, day)) return Form::NoDate;
    out = LeadingDate{day, month, *year, restAfter(scan)};
    return Form::Date;
}

// A day and month read, with a year when printed: 1 to 31, and a real date with a year.
bool plausible(int day, int month, std::optional<int> year) {
    // Without a year only the day's range is checked; 31 Feb passes until a year is found.
    if (day < 1 || day > 31) return false;
    return !year || realDate(*year, month, day);
}

// The year printed where `withYear` stands (four digits, then a blank or the end), taken into
// `scan`; none, leaving `scan` as it was, when there is none.
std::optional<int> printedYear(Scan& scan, Scan withYear) {
    // Exactly four digits then a blank or the end; "12 Mar 20251" takes no year.
    if (withYear.digitsAhead() != 4) return std::nullopt;
    const std::optional<int> year = withYear.number(4, 4);
    if (!withYear.atBlankOrEnd()) return std::nullopt;
    scan = withYear;
    return year;
}

// A date whose month is a word, once its parts are read: it must end at a blank or the end.
Form wordDate(const Scan& scan, int day, int month, std::optional<int> year, Leading& out) {
    // A date must end at a blank or the end; "12 Marathon" is not 12 March, since the word is read
    // whole.
    if (!scan.atBlankOrEnd() || !plausible(day, month, year)) return Form::Other;
    out = LeadingDate{day, month, year, restAfter(scan)};
    return Form::Date;
}

// "12 Mar", "12-Mar-2025", "12 March 2025".
Form dayMonthForm(Scan scan, Leading& out) {
    // Worked: "12-Mar-2025 Fuel" reads 12, '-', March, then the dash before the year, and 2025,
    // leaving "Fuel"; "12 Mar" gives 12 March with no year.
    auto day = scan.number(1, 2);
    if (!day || scan.digitsAhead() > 0 || !scan.takeAny(" -")) return Form::Other;
    auto month = monthWord(scan);
    if (!month) return Form::Other;
    Scan withYear = scan;
    bool separated = false;
    while (withYear.takeAny(" -\t")) separated = true;
    const std::optional<int> year = separated ? printedYear(scan, withYear) : std::nullopt;
    return wordDate(scan, *day, *month, year, out);
}

// "Mar 12", "March 12, 2025".
Form monthDayForm(Scan scan, Leading& out) {
    // Worked: "March 12, 2025 Rent" reads March, a space, 12, then the comma and space before
    // 2025; "Mar 12" has no year.
    auto month = monthWord(scan);
    if (!month || !scan.take(' ')) return Form::Other;
    auto day = scan.number(1, 2);
    if (!day || scan.digitsAhead() > 0) return Form::Other;
    Scan withYear = scan;
    withYear.take(',');
    const std::optional<int> year = withYear.take(' ') ? printedYear(scan, withYear) : std::nullopt;
    return wordDate(scan, *day, *month, year, out);
}

// ---- years ----

struct FullDate {
    // Where the date starts in the statement's text, used to find dates near a mention of the
    // period.
    dates::CivilDate date;
    std::size_t at = 0;
};

// A full date starting at `at` in any of the three printed forms, with where it ends.
std::optional<std::pair<dates::CivilDate, std::size_t>> fullDateAt(std::string_view text, std::size_t at) {
    // Ends at the cursor of the form that matched, so the caller resumes after the whole date.
    auto real = [&](int y, int m, int d, const Scan& s) -> std::optional<std::pair<dates::CivilDate, std::size_t>> {
        if (!realDate(y, m, d)) return std::nullopt;
        return std::pair{dates::CivilDate{y, m, d}, s.at};
    };
    // Dates starting with a digit are "12/03/2025" or "12 March 2025"; others must be "March 12,
    // 2025". Only four-digit years make a full date here.
    if (isDigit(text[at])) {
        Scan numeric{text, at};
        auto day = numeric.number(1, 2);
        if (day && numeric.takeAny("/.-")) {
            auto month = numeric.number(1, 2);
            if (month && numeric.takeAny("/.-"))
                if (auto year = numeric.number(4, 4)) return real(*year, *month, *day, numeric);
        }
        // The numeric try failed, so the word form starts again from `at`.
        Scan words{text, at};
        day = words.number(1, 2);
        if (!day || words.blanks() == 0) return std::nullopt;
        auto month = monthWord(words);
        if (!month) return std::nullopt;
        words.take(',');
        if (words.blanks() == 0) return std::nullopt;
        if (auto year = words.number(4, 4)) return real(*year, *month, *day, words);
        return std::nullopt;
    }
    Scan words{text, at};
    auto month = monthWord(words);
    if (!month || words.blanks() == 0) return std::nullopt;
    auto day = words.number(1, 2);
    if (!day) return std::nullopt;
    words.take(',');
    if (words.blanks() == 0) return std::nullopt;
    if (auto year = words.number(4, 4)) return real(*year, *month, *day, words);
    return std::nullopt;
}

// A date is tried only where a run of digits or of letters starts, and each match is skipped whole
// so its day or year is not read again as the start of another.
std::vector<FullDate> fullDates(std::string_view text) {
    std::vector<FullDate> found;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        const bool digitStart = isDigit(c) && (at == 0 || !isDigit(text[at - 1]));
        const bool wordStart = isLetter(c) && (at == 0 || !isLetter(text[at - 1]));
        if (digitStart || wordStart)
            if (auto date = fullDateAt(text, at)) {
                found.push_back({date->first, at});
                at = date->second;
                continue;
            }
        ++at;
    }
    return found;
}

// Where the statement names its period: "period", "from" or "statement period" as words.
std::optional<std::size_t> periodMention(std::string_view lower) {
    // Returns the offset of "period" or "from" as a word, or of "statement" when "period" or
    // "from" follows it; "statement date" does not count.
    for (std::size_t at = 0; at < lower.size(); ++at) {
        if (at > 0 && isWordChar(lower[at - 1])) continue;
        Scan scan{lower, at};
        std::string_view word = scan.letters();
        if ((word == "period" || word == "from") && scan.atWordBoundary()) return at;
        if (word != "statement" || scan.blanks() == 0) continue;
        word = scan.letters();
        if ((word == "period" || word == "from") && scan.atWordBoundary()) return at;
    }
    return std::nullopt;
}

struct Period {
    dates::CivilDate start;
    dates::CivilDate end;
};

std::optional<Period> statementPeriod(std::string_view text, const std::vector<FullDate>& found) {
    // Worked: "Statement period 1 March 2025 to 31 March 2025" mentions the period at "statement",
    // and the two dates start within 80 characters of it.
    const std::optional<std::size_t> mention = periodMention(lowerAscii(text));
    if (!mention) return std::nullopt;
    std::vector<dates::CivilDate> near;
    for (const FullDate& d : found)
        if (d.at >= *mention && d.at - *mention <= 80) near.push_back(d.date);
    // The first two dates after the mention are taken as start and end in printed order; fewer
    // than two gives no period.
    if (near.size() < 2) return std::nullopt;
    return Period{near[0], near[1]};
}

// Counts each year, then walks the dates in text order, so a tie goes to the year printed first:
// with 2024, 2025, 2025, 2024 both count two and 2024 is kept.
std::optional<int> commonestYear(const std::vector<FullDate>& found) {
    std::map<int, std::size_t> counts;
    for (const FullDate& d : found) ++counts[d.date.year];
    std::optional<int> best;
    std::size_t bestCount = 0;
    for (const FullDate& d : found)
        if (counts[d.date.year] > bestCount) {
            best = d.date.year;
            bestCount = counts[d.date.year];
        }
    return best;
}

// ---- lines ----

// UTF-8 characters: the bytes that do not continue a sequence.
std::size_t characterCount(std::string_view s) {
    // Worked: "café" is five bytes but four characters, as the second byte of "é" continues a
    // sequence.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

double effectiveWidth(const TextRun& run, std::size_t length) {
    // With no width given, each character is taken as half the height wide: height 10 and six
    // characters give 30.
    return run.w > 0 ? run.w : 0.5 * run.h * static_cast<double>(length);
}

double averageCharWidth(const TextRun& run) {
    const std::size_t length = characterCount(run.text);
    // An empty run counts as one character half its height wide, avoiding a division by zero.
    return length == 0 ? 0.5 * run.h : effectiveWidth(run, length) / static_cast<double>(length);
}

struct Building {
    // The line's height on the page, set by its first run so later runs do not move it.
    double y = 0;
    std::vector<const TextRun*> runs;
};

std::vector<Cell> cellsOf(std::vector<const TextRun*> runs) {
    // Runs are read left to right; the stable sort keeps the order of runs starting at one x.
    std::stable_sort(runs.begin(), runs.end(), [](const TextRun* a, const TextRun* b) { return a->x < b->x; });
    std::vector<Cell> cells;
    double end = 0;
    for (const TextRun* run : runs) {
        const double charWidth = averageCharWidth(*run);
        const double runEnd = run->x + effectiveWidth(*run, characterCount(run->text));
        const double gap = run->x - end;
        // A run joins the cell before it when its gap from the previous run's end is under the
        // larger of 3 and 1.3 character widths, and a space is put in when the gap exceeds 0.2
        // widths: at width 5 the join limit is 6.5 and the space limit 1.
        if (!cells.empty() && gap < std::max(3.0, 1.3 * charWidth)) {
            if (gap > 0.2 * charWidth) cells.back().text.push_back(' ');
            cells.back().text += run->text;
        } else {
            // The width is set just below, from the cell's start to the end of its last run.
            cells.push_back({run->x, 0, run->text});
        }
        end = runEnd;
        cells.back().w = end - cells.back().x;
    }
    std::vector<Cell> kept;
    for (Cell& cell : cells) {
        cell.text = collapsed(cell.text);
        // Cells made only of blanks are dropped after collapsing.
        if (!cell.text.empty()) kept.push_back(std::move(cell));
    }
    return kept;
}

// ---- money on a line ----

struct PlacedMoney {
    MoneyValue money;
    // Left and right edges, estimated when the value shared a cell with others.
    double x = 0;
    double right = 0;
};

struct SplitLine {
    std::vector<PlacedMoney> money;  // left to right
    std::vector<Cell> rest;          // the description cells
};

bool isCreditDebitWord(std::string_view w) {
    static constexpr std::array<std::string_view, 6> kWords = {"CR", "Cr", "cr", "DR", "Dr", "dr"};
    return std::find(kWords.begin(), kWords.end(), w) != kWords.end();
}

// The money at the end of a cell's words, taken off them right to left.
std::vector<MoneyValue> peelMoney(std::vector<std::string_view>& words) {
    std::vector<MoneyValue> peeled;
    while (!words.empty()) {
        if (words.size() >= 2 && isCreditDebitWord(words.back())) {
            const std::string pair = std::string(words[words.size() - 2]) + " " + std::string(words.back());
            if (auto money = readMoney(pair)) {
                peeled.push_back(*money);
                words.resize(words.size() - 2);
                continue;
            }
        }
        auto money = readMoney(words.back());
        if (!money) break;
        peeled.push_back(*money);
        words.pop_back();
    }
    return peeled;
}

SplitLine trailingMoney(const Line& line) {
    SplitLine split;
    // Cells are read from the right; whole-money cells are taken until a cell that is not money.
    std::size_t kept = line.cells.size();  // cells [0, kept) describe
    std::optional<Cell> shortened;
    while (kept > 0) {
        const Cell& cell = line.cells[kept - 1];
        if (auto money = readMoney(cell.text)) {
            split.money.push_back({*money, cell.x, cell.x + cell.w});
            --kept;
            continue;
        }
        // Once a whole-money cell is taken, a mixed cell to its left ends the search, so amounts
        // are peeled from a cell only when it is the rightmost.
        if (!split.money.empty()) break;
        std::vector<std::string_view> words = wordsOf(cell.text);
        const std::vector<MoneyValue> peeled = peelMoney(words);
        if (peeled.empty()) break;
        // The cell's width is shared evenly by its amounts and any words left. Worked: x 100,
        // width 90, "Coffee 4.50 120.00" gives a share of 30, placing 120.00 at 160 to 190, 4.50
        // at 130 to 160, and "Coffee" at 100 with width 30.
        const double share = cell.w / static_cast<double>(peeled.size() + (words.empty() ? 0 : 1));
        const double right = cell.x + cell.w;
        for (std::size_t i = 0; i < peeled.size(); ++i)
            split.money.push_back({peeled[i], right - share * static_cast<double>(i + 1),
                                   right - share * static_cast<double>(i)});
        --kept;
        if (!words.empty()) {
            shortened = Cell{cell.x, share, joined(words)};
            break;
        }
    }
    // Values were found right to left; the line's order is left to right.
    std::reverse(split.money.begin(), split.money.end());
    split.rest.assign(line.cells.begin(), line.cells.begin() + static_cast<std::ptrdiff_t>(kept));
    if (shortened) split.rest.push_back(std::move(*shortened));
    return split;
}

// ---- header ----

enum Role { DateRole, DescRole, DebitRole, CreditRole, BalanceRole, AmountRole, kRoles };

struct Column {
    double x = 0;
    double right = 0;
};

struct Header {
    std::array<std::optional<Column>, kRoles> columns;
    // Set only when the line names a description column.
    std::optional<std::pair<double, double>> descSpan;  // lo, hi
};

// At most one mark is stripped, and only from a longer text: "amount ($)" becomes "amount", while
// a lone "$" is kept for the amount role.
std::string withoutCurrencyMark(std::string lower) {
    for (std::string_view mark : {"($)", "(a$)", "(aud)", " $", " a$", " aud"})
        if (lower.size() > mark.size() && lower.ends_with(mark)) {
            lower.resize(lower.size() - mark.size());
            return collapsed(lower);
        }
    return lower;
}

bool oneOf(std::string_view s, std::initializer_list<std::string_view> options) {
    return std::find(options.begin(), options.end(), s) != options.end();
}

// "payment", "payments and withdrawals", "deposits & credits".
bool wordWithTail(std::string_view s, std::string_view word, std::string_view tail) {
    // Worked: "payments and withdrawals" and "payment" match; "paymentx" and "payments or
    // withdrawals" do not.
    if (!s.starts_with(word)) return false;
    s.remove_prefix(word.size());
    if (s.starts_with("s")) s.remove_prefix(1);
    if (s.empty()) return true;
    for (std::string_view joiner : {" and ", " & "})
        if (s.starts_with(joiner) && s.substr(joiner.size()) == tail) return true;
    return false;
}

bool matchesRole(Role role, std::string_view c) {
    // Roles match whole phrases, except the description, which matches wherever its words occur in
    // the cell.
    switch (role) {
        case DateRole:
            return oneOf(c, {"date", "transaction date", "date posted", "transaction date posted", "posted",
                             "effective date", "value date", "processed"});
        case DescRole:
            return c.find("description") != std::string_view::npos || c.find("details") != std::string_view::npos ||
                   c.find("particulars") != std::string_view::npos ||
                   c.find("narrative") != std::string_view::npos || c.ends_with("transaction");
        case DebitRole:
            return oneOf(c, {"debit", "debits", "withdrawal", "withdrawals", "money out", "paid out", "debit amount",
                             "spent"}) ||
                   wordWithTail(c, "payment", "withdrawals");
        case CreditRole:
            return oneOf(c, {"credit", "credits", "deposit", "deposits", "money in", "paid in", "credit amount",
                             "received"}) ||
                   wordWithTail(c, "deposit", "credits");
        case BalanceRole:
            return oneOf(c, {"balance", "running balance", "balance ($)", "running balance ($)"});
        case AmountRole:
            return oneOf(c, {"amount", "amount ($)", "amount aud", "$"});
        default:
            return false;
    }
}

std::optional<Header> headerOf(const Line& line) {
    // Each cell takes the first role it matches that is still free, so a second "date" cell is
    // left without a role.
    Header header;
    std::size_t found = 0;
    std::optional<std::size_t> descCell;
    for (std::size_t i = 0; i < line.cells.size(); ++i) {
        const Cell& cell = line.cells[i];
        const std::string c = withoutCurrencyMark(lowerAscii(cell.text));
        for (int r = 0; r < kRoles; ++r) {
            if (header.columns[r] || !matchesRole(static_cast<Role>(r), c)) continue;
            header.columns[r] = Column{cell.x, cell.x + cell.w};
            ++found;
            if (r == DescRole) descCell = i;
            break;
        }
    }
    const bool hasMoneyColumn = header.columns[DebitRole] || header.columns[CreditRole] ||
                                header.columns[BalanceRole] || header.columns[AmountRole];
    // A header needs two roles, one of them a money column; "Date  Description" alone is not one.
    if (found < 2 || !hasMoneyColumn) return std::nullopt;
    if (descCell) {
        const double left = line.cells[*descCell].x;
        double hi = std::numeric_limits<double>::infinity();
        for (const Cell& cell : line.cells)
            if (cell.x > left) hi = std::min(hi, cell.x - 4);
        // The description column runs from 4 before its own cell to 4 before the nearest cell that
        // starts to its right, or without end when none does.
        header.descSpan = std::pair{left - 4, hi};
    }
    return header;
}

// The money column nearest a value: by right edge or by centre, whichever is closer.
std::optional<Role> columnOf(const Header& header, const PlacedMoney& value) {
    // Worked: a column at 240 to 300 has its centre at 270; a value at 250 to 298 is 2 away by its
    // right edge, which counts over the centres' 4.
    std::optional<Role> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const double centre = (value.x + value.right) / 2;
    for (Role role : {DebitRole, CreditRole, BalanceRole, AmountRole}) {
        const auto& column = header.columns[role];
        if (!column) continue;
        const double distance = std::min(std::fabs(column->right - value.right),
                                         std::fabs((column->x + column->right) / 2 - centre));
        if (distance < bestDistance) {
            best = role;
            bestDistance = distance;
        }
    }
    return best;
}

std::string descriptionIn(const std::optional<Header>& header, const std::vector<Cell>& cells,
                          std::string_view fallback) {
    // Cells starting inside the description column are joined; with no header, no span or nothing
    // inside it, the fallback text is used.
    if (header && header->descSpan) {
        std::vector<std::string_view> inside;
        for (const Cell& cell : cells)
            if (cell.x >= header->descSpan->first && cell.x < header->descSpan->second) inside.push_back(cell.text);
        if (!inside.empty()) return joined(inside);
    }
    return std::string(fallback);
}

std::string textOf(const std::vector<Cell>& cells) {
    std::vector<std::string_view> texts;
    for (const Cell& cell : cells) texts.push_back(cell.text);
    return joined(texts);
}

// ---- lines that are not transactions ----

constexpr std::array<std::string_view, 10> kBalanceLines = {
    "opening balance", "closing balance", "previous balance", "new balance", "balance brought forward",
    "balance carried forward", "balance b/f", "balance bf", "brought forward", "carried forward"};
constexpr std::array<std::string_view, 4> kOpeningLines = {"opening balance", "previous balance", "brought forward",
                                                           "balance b/f"};
constexpr std::array<std::string_view, 3> kClosingLines = {"closing balance", "new balance", "carried forward"};

// "Page 2 of 5", "page 2/5".
bool hasPageNumber(std::string_view lower) {
    // Worked: "Page 2 of 5" and "page 2/5" count; "pages 2" and "page 2 of" with no total do not.
    for (std::size_t at = lower.find("page"); at != std::string_view::npos; at = lower.find("page", at + 1)) {
        if (at > 0 && isWordChar(lower[at - 1])) continue;
        Scan scan{lower, at + 4};
        scan.blanks();
        if (!scan.number(1, 9) || scan.digitsAhead() > 0) continue;
        scan.blanks();
        if (!(scan.take('/') || (scan.take('o') && scan.take('f')))) continue;
        scan.blanks();
        if (scan.digitsAhead() > 0) return true;
    }
    return false;
}

bool isContinuedNote(std::string_view lower) {
    // A line starting "continued" counts; elsewhere only "continued on" or "continued over" does.
    if (lower.starts_with("continued")) return true;
    for (std::size_t at = lower.find("continued"); at != std::string_view::npos; at = lower.find("continued", at + 1)) {
        Scan scan{lower, at + 9};
        if (scan.blanks() == 0) continue;
        const std::string_view word = scan.letters();
        if ((word == "on" || word == "over") && scan.atWordBoundary()) return true;
    }
    return false;
}

bool isSkippedLine(std::string_view lower) {
    // Total lines and a bare "transactions" title are not rows; a line merely mentioning a total
    // is still read.
    for (std::string_view word : {"total", "totals", "subtotal", "sub-total"})
        if (startsWithWord(lower, word)) return true;
    return hasPageNumber(lower) || isContinuedNote(lower) ||
           oneOf(lower, {"transaction", "transactions", "transaction list", "transactions list"});
}

// ---- rows ----

struct WorkingRow {
    std::string date;
    std::string description;
    std::int64_t cents = 0;
    // The sign the line printed or its column gave: -1, 0 when neither, or 1.
    int printed = 0;
    std::optional<std::int64_t> balance;
    // The direction the change in running balance shows, set later by balanceRunsBackwards.
    int fromBalance = 0;
    int page = 0;
    double y = 0;
    // How many continuation lines have been added to the description.
    int extra = 0;
    // One-based, to match skipped rows.
    std::size_t line = 0;
};

// A dated line with no money, waiting for its amounts on a following line.
struct Pending {
    std::size_t line = 0;
    std::string date;
    std::string description;
};

std::int64_t signedCents(const MoneyValue& m) { return m.sign < 0 ? -m.cents : m.cents; }

// Above the largest recordable amount; a zero is no amount either.
bool recordable(std::int64_t cents) {
    // Zero and anything past the largest recordable amount are both refused.
    return cents > 0 && money::isRecordableAmount(static_cast<double>(cents) / 100.0);
}

struct Amount {
    std::int64_t cents = 0;
    int printed = 0;
    std::optional<std::int64_t> balance;
};

// Each value goes to its nearest money column: values in the balance column set the balance, the
// last one winning, and the first non-zero other value is the amount, with its direction from a
// debit or credit column, else its own sign. Zeros are passed over so that "0.00" in an empty
// debit column does not become the amount. Worked: 4.50 under Debit and 120.00 under Balance give
// 450 cents, printed -1 and balance 12000.
std::optional<Amount> amountByColumns(const Header& header, const std::vector<PlacedMoney>& values) {
    Amount found;
    bool haveAmount = false;
    for (const PlacedMoney& value : values) {
        const std::optional<Role> role = columnOf(header, value);
        if (role == BalanceRole) {
            found.balance = signedCents(value.money);
        } else if (!haveAmount && value.money.cents != 0) {
            found.cents = value.money.cents;
            found.printed = role == DebitRole ? -1 : role == CreditRole ? 1 : value.money.sign;
            haveAmount = true;
        }
    }
    if (!haveAmount) return std::nullopt;
    return found;
}

std::optional<Amount> amountByPlace(const std::vector<PlacedMoney>& values) {
    Amount found;
    std::size_t candidates = values.size();
    // With two or more values the rightmost is read as the running balance.
    if (values.size() >= 2) {
        found.balance = signedCents(values.back().money);
        --candidates;
    }
    // The amount is the nearest non-zero value left of the balance: [0.00, 4.50, 120.00] gives 450
    // cents; a single value is the amount with no balance.
    for (std::size_t i = candidates; i-- > 0;)
        if (values[i].money.cents != 0) {
            found.cents = values[i].money.cents;
            found.printed = values[i].money.sign;
            return found;
        }
    return std::nullopt;
}

std::optional<Amount> amountOf(const std::optional<Header>& header, const std::vector<PlacedMoney>& values) {
    // When the columns yield no amount, reading by place is tried instead.
    if (header)
        if (auto byColumns = amountByColumns(*header, values)) return byColumns;
    return amountByPlace(values);
}

constexpr std::array<std::string_view, 14> kMoneyInWords = {
    "salary",        "wage",           "wages",         "pay",      "payroll",  "deposit",  "refund", "interest paid",
    "interest credit", "transfer from", "credit interest", "reversal", "cashback", "dividend"};

constexpr std::array<std::string_view, 8> kCardWords = {
    "credit limit",   "available credit",     "minimum payment", "minimum repayment", "closing balance owing",
    "balance owing", "amount owing", "payment due date"};

struct Parser {
    // Lines must be read by index in order, then dropPending called once, as each line's meaning
    // depends on the state the lines before it left. `year` gives the year for a day and month
    // printed without one.
    Parser(std::span<const Line> all, std::function<int(int, int)> yearOf) : lines(all), year(std::move(yearOf)) {}
    std::span<const Line> lines;
    std::function<int(int, int)> year;

    std::optional<Header> header;
    std::optional<std::int64_t> opening;
    std::optional<std::int64_t> closing;
    // The row that later text lines may lengthen; cleared by anything that ends a row.
    std::optional<std::size_t> lastRow;
    std::optional<Pending> pending;
    // The last date read, lent to money lines that print their own description but no date.
    std::optional<std::string> lastDate;
    std::vector<WorkingRow> rows;
    std::vector<SkippedRow> skipped;

    void skip(std::size_t line, std::string_view reason) {
        csv::Row cells;
        for (const Cell& cell : lines[line].cells) cells.push_back(cell.text);
        // Skipped rows count lines from one and keep every cell's text.
        skipped.push_back({line + 1, reason, std::move(cells)});
    }

    void dropPending() {
        // A dated line that never found its money is skipped as an unreadable amount.
        if (pending) skip(pending->line, kUnreadableAmount);
        pending.reset();
    }

    void makeRow(std::size_t line, std::string date, std::string description, const std::vector<PlacedMoney>& money) {
        const std::optional<Amount> amount = amountOf(header, money);
        // A failed amount also ends the row, so the lines after it do not lengthen the row before.
        if (!amount || !recordable(amount->cents)) {
            skip(line, kUnreadableAmount);
            lastRow.reset();
            return;
        }
        rows.push_back({std::move(date), collapsed(description), amount->cents, amount->printed, amount->balance, 0,
                        lines[line].page, lines[line].y, 0, line + 1});
        lastRow = rows.size() - 1;
    }

    void balanceLine(std::string_view lower, const std::vector<PlacedMoney>& money) {
        if (!money.empty()) {
            // The line's last value is taken as the balance; opening phrases are checked first, so
            // "balance brought forward" is an opening.
            if (hasAnyPhrase(lower, kOpeningLines)) opening = signedCents(money.back().money);
            else if (hasAnyPhrase(lower, kClosingLines)) closing = signedCents(money.back().money);
        }
        // Any balance line ends a row and clears a dated line still waiting, without a skipped row
        // for it.
        lastRow.reset();
        pending.reset();
    }

    void datedLine(std::size_t i, const LeadingDate& date, const SplitLine& split) {
        dropPending();
        // A date printed without a year takes one from the statement's period or its commonest
        // year.
        const int y = date.year.value_or(year(date.month, date.day));
        if (!realDate(y, date.month, date.day)) {
            skip(i, kUnreadableDate);
            lastRow.reset();
            return;
        }
        const std::string iso = dates::isoText({y, date.month, date.day});
        lastDate = iso;
        // The description comes from the header's description column, else from the text after the
        // date.
        std::string description = descriptionIn(header, split.rest, date.rest);
        if (split.money.empty()) {
            // With no money on the line, the row waits for the amounts on the next money line.
            pending = Pending{i, iso, std::move(description)};
            lastRow.reset();
            return;
        }
        makeRow(i, iso, std::move(description), split.money);
    }

    void moneyLine(std::size_t i, const SplitLine& split, std::string_view rest) {
        const std::string description = descriptionIn(header, split.rest, rest);
        // A pending dated line is completed by this line's money, the descriptions joined.
        if (pending) {
            Pending was = std::move(*pending);
            pending.reset();
            makeRow(was.line, was.date, was.description + " " + description, split.money);
        } else if (lastDate && !description.empty()) {
            makeRow(i, *lastDate, description, split.money);
        }
    }

    void continuation(const Line& line, const SplitLine& split, std::string_view rest) {
        // Under a header with a description column only text inside that column lengthens a row,
        // so stray text elsewhere is left out.
        std::string text = header && header->descSpan ? descriptionIn(header, split.rest, "") : std::string(rest);
        if (text.empty()) return;
        if (pending) {
            pending->description += " " + text;
            return;
        }
        if (!lastRow) return;
        WorkingRow& row = rows[*lastRow];
        // Only the last row on the same page, within 30 units and with fewer than two lines added
        // is lengthened; y moves with each added line, so each must lie near the one before.
        if (row.page != line.page || row.extra >= 2 || std::fabs(row.y - line.y) >= 30) return;
        row.description = collapsed(row.description + " " + text);
        ++row.extra;
        row.y = line.y;
    }

    void read(std::size_t i) {
        const Line& line = lines[i];
        // A header line resets what lines chain to, since columns may change.
        if (auto found = headerOf(line)) {
            header = std::move(found);
            lastRow.reset();
            pending.reset();
            return;
        }
        const SplitLine split = trailingMoney(line);
        const std::string rest = textOf(split.rest);
        const std::string lower = lowerAscii(line.text);
        // Balance phrases are checked before dates, so "31/03 Closing balance 120.00" sets the
        // closing balance instead of making a row.
        if (hasAnyPhrase(lower, kBalanceLines)) return balanceLine(lower, split.money);
        if (isSkippedLine(lower)) {
            lastRow.reset();
            return;
        }
        if (auto date = leadingDate(rest)) return datedLine(i, *date, split);
        if (!split.money.empty()) return moneyLine(i, split, rest);
        continuation(line, split, rest);
    }
};

// Each row's direction from the balance change, `reversed` when the balance runs the other way.
bool balanceRunsBackwards(std::vector<WorkingRow>& rows, std::optional<std::int64_t> opening,
                          std::string_view lowerText) {
    // Newest-first statements are walked from the end, so each balance is compared with the one
    // just before it in time.
    const bool newestFirst = rows.size() > 1 && rows.front().date > rows.back().date;
    std::optional<std::int64_t> previous = opening;
    auto walk = [&](WorkingRow& row) {
        if (!row.balance) return;
        if (previous) {
            const std::int64_t change = *row.balance - *previous;
            // The direction is kept only when the change matches the amount within one cent.
            // Worked: previous 10000, balance 9550 and amount 450 give a change of -450, so -1.
            if (std::llabs(std::llabs(change) - row.cents) <= 1) row.fromBalance = (change > 0) - (change < 0);
        }
        previous = row.balance;
    };
    if (newestFirst) std::for_each(rows.rbegin(), rows.rend(), walk);
    else std::for_each(rows.begin(), rows.end(), walk);
    std::size_t agree = 0;
    std::size_t disagree = 0;
    for (const WorkingRow& row : rows) {
        if (row.printed == 0 || row.fromBalance == 0) continue;
        (row.printed == row.fromBalance ? agree : disagree)++;
    }
    // When printed directions mostly contradict the balance, it runs the other way, as a card's
    // owed balance rises with spending; with nothing to compare, card wording decides.
    if (agree + disagree > 0) return disagree > agree;
    return hasAnyPhrase(lowerText, kCardWords);
}

std::string statementText(std::span<const Line> lines) {
    // Each line's text ends with a newline, so dates and phrases never run across lines.
    std::string text;
    for (const Line& line : lines) {
        text += line.text;
        text.push_back('\n');
    }
    return text;
}

}  // namespace

std::vector<Line> linesFromItems(std::span<const TextRun> runs, int page) {
    std::vector<TextRun> kept;
    for (const TextRun& run : runs) {
        // Runs of blank text or without a finite position are dropped; a missing or bad height
        // becomes 8 and a bad width 0, which is estimated from the height later.
        if (collapsed(run.text).empty() || !std::isfinite(run.x) || !std::isfinite(run.y)) continue;
        TextRun r = run;
        if (!(r.h > 0) || !std::isfinite(r.h)) r.h = 8;
        if (!(r.w >= 0) || !std::isfinite(r.w)) r.w = 0;
        kept.push_back(std::move(r));
    }
    // Larger y first, then left to right; the stable sort keeps the order runs arrived in for
    // ties.
    std::stable_sort(kept.begin(), kept.end(), [](const TextRun& a, const TextRun& b) {
        return a.y != b.y ? a.y > b.y : a.x < b.x;
    });
    std::vector<Building> building;
    for (const TextRun& run : kept) {
        // A run joins the first line within max(1.5, 0.4 × height) of that line's y: at height 10
        // the tolerance is 4.
        const double tolerance = std::max(1.5, 0.4 * run.h);
        auto line = std::find_if(building.begin(), building.end(),
                                 [&](const Building& b) { return std::fabs(b.y - run.y) <= tolerance; });
        if (line == building.end()) line = building.insert(building.end(), Building{run.y, {}});
        // Pointers into kept stay valid, as kept does not change after this loop.
        line->runs.push_back(&run);
    }
    std::vector<Line> lines;
    for (Building& b : building) {
        Line line{b.y, page, cellsOf(std::move(b.runs)), {}};
        if (line.cells.empty()) continue;
        line.text = textOf(line.cells);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Worked: "(1,234.56)" gives 1234 whole and 56 cents, the brackets make it negative, so 123456
// cents, sign -1. Exactly two decimals are needed and groups must be three digits after a lead of
// one to three, so "1234.5" and "12,34.00" are refused. Sign 0 means none was shown.
std::optional<MoneyValue> readMoney(std::string_view raw) {
    const std::string text = collapsed(raw);
    Scan scan{text};
    const bool open = scan.take('(');
    scan.blanks();
    int sign = 0;
    if (scan.peek() == '-' || scan.peek() == '+') sign = scan.s[scan.at++] == '-' ? -1 : 1;
    scan.blanks();
    // "$" or "A$" may stand before the number, after or before its sign.
    if (!scan.take('$') && scan.peek() == 'A' && scan.at + 1 < text.size() && text[scan.at + 1] == '$') scan.at += 2;
    scan.blanks();
    if (scan.peek() == '-' || scan.peek() == '+') sign = scan.s[scan.at++] == '-' ? -1 : 1;
    scan.blanks();
    // The whole part: 1 to 3 digits then ",ddd" groups, or plain digits.
    std::int64_t whole = 0;
    // The whole part is capped at 2^50 so long digit runs cannot overflow; such values are then
    // not recordable.
    constexpr std::int64_t kSaturated = std::int64_t{1} << 50;
    auto addDigit = [&](char c) { whole = std::min(kSaturated, whole * 10 + (c - '0')); };
    const std::size_t lead = scan.digitsAhead();
    if (lead == 0) return std::nullopt;
    for (std::size_t i = 0; i < lead; ++i) addDigit(text[scan.at++]);
    if (scan.peek() == ',') {
        if (lead > 3) return std::nullopt;
        while (scan.take(',')) {
            if (scan.digitsAhead() != 3) return std::nullopt;
            for (int i = 0; i < 3; ++i) addDigit(text[scan.at++]);
        }
    }
    if (!scan.take('.') || scan.digitsAhead() != 2) return std::nullopt;
    const std::int64_t fraction = (text[scan.at] - '0') * 10 + (text[scan.at + 1] - '0');
    scan.at += 2;
    scan.blanks();
    const bool close = scan.take(')');
    if (open && close) sign = -1;
    scan.blanks();
    const std::string_view suffix = std::string_view(text).substr(scan.at);
    // A trailing DR or "-" makes a debit, CR a credit; any other trailing text means no money.
    if (oneOf(suffix, {"DR", "Dr", "dr", "-"})) sign = -1;
    else if (oneOf(suffix, {"CR", "Cr", "cr"})) sign = 1;
    else if (!suffix.empty()) return std::nullopt;
    return MoneyValue{whole * 100 + fraction, sign};
}

std::optional<LeadingDate> leadingDate(std::string_view raw) {
    const std::string_view text = text::trim(raw);
    Leading out;
    // Numeric forms come first; their NoDate means the line starts with a numeric date that does
    // not exist, so word forms are not tried.
    for (auto form : {isoForm, numericForm}) {
        const Form found = form(Scan{text}, out);
        if (found == Form::Date) return out;
        if (found == Form::NoDate) return std::nullopt;
    }
    for (auto form : {dayMonthForm, monthDayForm})
        if (form(Scan{text}, out) == Form::Date) return out;
    return std::nullopt;
}

// With a stated period, months from its start month onward take the start year and earlier ones
// the end year: for 1 Dec 2024 to 31 Jan 2025, December is 2024 and January 2025. Otherwise the
// commonest full year, or today's, is used, and a date that would fall after today takes the year
// before: on 2025-02-10, 15 Dec becomes 2024.
std::function<int(int month, int day)> yearFor(std::string_view statementText, const dates::CivilDate& today) {
    const std::vector<FullDate> found = fullDates(statementText);
    if (const std::optional<Period> period = statementPeriod(statementText, found))
        return [p = *period](int month, int) {
            return p.start.year == p.end.year || month >= p.start.month ? p.start.year : p.end.year;
        };
    const int year = commonestYear(found).value_or(today.year);
    return [year, today](int month, int day) {
        return dates::CivilDate{year, month, day} > today ? year - 1 : year;
    };
}

PdfStatement parseStatement(std::span<const Line> lines, const dates::CivilDate& today) {
    const std::string text = statementText(lines);
    Parser parser(lines, yearFor(text, today));
    for (std::size_t i = 0; i < lines.size(); ++i) parser.read(i);
    // A dated line still waiting at the end is skipped.
    parser.dropPending();

    PdfStatement out;
    const bool reversed = balanceRunsBackwards(parser.rows, parser.opening, lowerAscii(text));
    std::int64_t change = 0;
    for (const WorkingRow& row : parser.rows) {
        // The balance's direction wins, turned over when the balance runs backwards; then the
        // printed sign; then money-in words, with each guess counted.
        int direction = reversed ? -row.fromBalance : row.fromBalance;
        if (direction == 0) direction = row.printed;
        if (direction == 0) {
            direction = hasAnyPhrase(lowerAscii(row.description), kMoneyInWords) ? 1 : -1;
            ++out.guessed;
        }
        // The change sums in the balance's own direction so it can be checked against the opening
        // and closing balances. Worked: reversed, with the balance rising by 450, the row is money
        // out, yet the change adds 450.
        change += (reversed ? -direction : direction) * row.cents;
        out.rows.push_back({row.date, row.description, row.cents, direction > 0, row.line});
    }
    if (parser.opening && parser.closing) out.balances = BalanceCheck{*parser.opening, *parser.closing, change};
    out.skipped = std::move(parser.skipped);
    // Skipped rows are put in line order, as a dropped pending line is recorded after lines that
    // follow it.
    std::stable_sort(out.skipped.begin(), out.skipped.end(),
                     [](const SkippedRow& a, const SkippedRow& b) { return a.line < b.line; });
    return out;
}

StatementRows pdfStatementRows(const PdfStatement& statement, const Target& target,
                               const categorise::MerchantDecisions& decisions) {
    StatementRows out{{}, statement.skipped};
    out.rows.reserve(statement.rows.size());
    for (const PdfRow& row : statement.rows) {
        // Money in is positive, money out negative, in whole units for signedRow.
        const double amount = static_cast<double>(row.moneyIn ? row.cents : -row.cents) / 100.0;
        SignedRow made = signedRow(row.date, row.description, amount, target, decisions);
        if (made.row) out.rows.push_back(std::move(made.row));
        else out.skipped.push_back({row.line, made.reason, {row.description}});
    }
    return out;
}

}  // namespace oxbel::import
