/*
 * Reads an OFX or QFX statement in one walk over its markup. The Reader treats a tag followed by
 * text, a self-closing tag or a known element name as an element, and any other tag as an
 * aggregate pushed on a stack that closing tags pop. Fields of each STMTTRN directly inside
 * BANKTRANLIST gather in a Transaction, which becomes a row or a skipped row when its aggregate
 * closes, and the account comes from BANKACCTFROM or CCACCTFROM. run() then judges the walk as a
 * whole: cut off, not OFX, no statement, several accounts, or a statement. readOfxStatement first
 * turns the bytes into text and runs one Reader over it.
 */
#include "core/import/ofx_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/dates.hpp"
#include "core/text/text.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::import {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Tag names compare ignoring ASCII case.
bool isTag(std::string_view tag, std::string_view name) {
    // Equal lengths first, then each pair of characters upper-cased, so "stmttrn" matches
    // "STMTTRN".
    return tag.size() == name.size() &&
           std::equal(tag.begin(), tag.end(), name.begin(), [](char a, char b) { return upper(a) == upper(b); });
}

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The number of digits in the run starting at `at`; zero when `at` is at or past the end or on a
// non-digit.
std::size_t digitsAt(std::string_view s, std::size_t at) {
    std::size_t end = at;
    while (end < s.size() && isDigit(s[end])) ++end;
    return end - at;
}

// Callers here pass only the fixed four- and two-digit parts of a date.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

// A zone such as [+10:AEST], [-5:EST], [0:GMT], [-3.30:NST] or [+10]: read only to be passed over.
bool isZone(std::string_view s) {
    // Worked: "[-3.30:NST]" gives "-3.30:NST", the sign is dropped, one digit, then ".30" moves
    // `at` to 4, where ':' is followed only by letters, so it is a zone. "[+10]" ends right after
    // its digits and is a zone too; "[]" has no digits and is not.
    if (s.size() < 2 || s.front() != '[' || s.back() != ']') return false;
    s = s.substr(1, s.size() - 2);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    std::size_t at = digitsAt(s, 0);
    if (at == 0) return false;
    if (at < s.size() && s[at] == '.') {
        const std::size_t minutes = digitsAt(s, at + 1);
        if (minutes == 0) return false;
        at += 1 + minutes;
    }
    if (at == s.size()) return true;
    if (s[at] != ':') return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(at) + 1, s.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The local date of an OFX date-time as written: YYYYMMDD, then optionally HHMM or HHMMSS, .XXX
// and a zone.
std::optional<std::string> ofxDate(std::string_view text) {
    const std::string_view s = trimSpaces(text);
    const std::size_t digits = digitsAt(s, 0);
    // Eight digits are the date alone, twelve add HHMM and fourteen add HHMMSS; any other count is
    // no OFX date.
    if (digits != 8 && digits != 12 && digits != 14) return std::nullopt;
    std::size_t at = digits;
    // A fraction is read only after a time; "20250312.5" is refused.
    if (digits > 8 && at < s.size() && s[at] == '.') {
        const std::size_t fraction = digitsAt(s, at + 1);
        if (fraction == 0) return std::nullopt;
        at += 1 + fraction;
    }
    // Worked: "20250312120000.000[+10:AEST]" has 14 digits, a three-digit fraction ending at 18,
    // and the zone "[+10:AEST]", giving 2025-03-12.
    const std::string_view zone = trimSpaces(s.substr(at));
    if (!zone.empty() && !isZone(zone)) return std::nullopt;
    // Only the first eight digits make the date; the time and the zone are checked for form and
    // then dropped.
    const dates::CivilDate date{number(s.substr(0, 4)), number(s.substr(4, 2)), number(s.substr(6, 2))};
    // A day that does not exist, such as 20250230, is refused here rather than rolled over.
    if (!dates::isRealDate(date)) return std::nullopt;
    return dates::isoText(date);
}

// A signed OFX amount: an optional sign, digits, and a point or comma before the decimals.
std::optional<double> ofxAmount(std::string_view text) {
    // Worked: "-1,50" gives a minus sign, one whole digit, a comma and two decimals, so the text
    // becomes "1.50", the value 1.5, and the result -1.5.
    std::string_view s = trimSpaces(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::size_t whole = digitsAt(s, 0);
    std::size_t fraction = 0;
    // Anything after the whole digits must be exactly one point or comma followed by digits to the
    // end; "12." and "1.2.3" are refused.
    if (whole < s.size()) {
        if (s[whole] != '.' && s[whole] != ',') return std::nullopt;
        fraction = digitsAt(s, whole + 1);
        if (fraction == 0 || whole + 1 + fraction != s.size()) return std::nullopt;
    }
    // A bare sign or an empty text has no digits at all.
    if (whole + fraction == 0) return std::nullopt;
    std::string plain(s);
    // The decimal mark is rewritten as a point because from_chars reads only a point, whatever the
    // locale.
    if (whole < plain.size()) plain[whole] = '.';
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value,
                                              std::chars_format::fixed);
    // The whole text must be consumed and the value finite; anything else is unreadable.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

// The named entities read; every other name must be numeric.
constexpr std::array<std::pair<std::string_view, char32_t>, 6> kNamedEntities = {{
    {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'}}};

// The character an entity's name (between "&" and ";") stands for, or none.
std::optional<char32_t> entity(std::string_view name) {
    for (const auto& [known, c] : kNamedEntities)
        if (name == known) return c;
    // A numeric name is "#" and decimal digits or "#x" and hex digits, nine characters at most, so
    // "&#x2019;" gives the name "#x2019" and the code 0x2019.
    if (name.size() < 2 || name.front() != '#' || name.size() > 9) return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // Zero, codes above the Unicode range and surrogate halves name no character.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(code);
}

// An element's text with its entities decoded; one that names no character is kept as written.
std::string decoded(std::string_view s) {
    // Worked: "&&amp;" first finds "&amp" as the name before the semicolon, which is no entity, so
    // one '&' is copied and the scan resumes after it; then "amp" decodes, giving "&&".
    std::string out;
    out.reserve(s.size());
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t amp = s.find('&', at);
        out.append(s.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
        if (amp == std::string_view::npos) break;
        const std::size_t semicolon = s.find(';', amp);
        const std::optional<char32_t> c =
            semicolon == std::string_view::npos ? std::nullopt : entity(s.substr(amp + 1, semicolon - amp - 1));
        if (!c) {
            out += '&';
            at = amp + 1;
            continue;
        }
        // The character is written as UTF-8, so "&nbsp;" becomes two bytes.
        text::appendUtf8(out, *c);
        at = semicolon + 1;
    }
    return out;
}

// The description: the name, or the memo when there is no name or the name is the memo cut short.
std::string_view descriptionOf(std::string_view name, std::string_view memo) {
    // Worked: name "CORNER CAFE SYDNE" with memo "CORNER CAFE SYDNEY NSW" gives the memo; a memo
    // equal to the name, or one that does not start with it, leaves the name.
    if (name.empty() || (memo.size() > name.size() && memo.starts_with(name))) return memo;
    return name;
}

// The fields of one STMTTRN as read.
struct Transaction {
    // The line where this STMTTRN starts, for a skipped row; the other fields are the texts as
    // read.
    std::size_t line = 0;
    std::string posted, amount, fitId, name, payeeName, memo;
};

// Elements with no text of their own that are still elements, not aggregates (an SGML empty MEMO
// must not swallow the elements after it).
constexpr std::array<std::string_view, 8> kKnownElements = {"TRNTYPE", "DTPOSTED", "TRNAMT", "FITID",
                                                            "NAME",    "MEMO",     "ACCTID", "ACCTTYPE"};

// Used so that a known element with no text stays an element rather than opening an aggregate.
bool isKnownElement(std::string_view tag) {
    return std::any_of(kKnownElements.begin(), kKnownElements.end(),
                       [&](std::string_view known) { return isTag(tag, known); });
}

// Deeper than any statement nests (about eight aggregates, and the few empty elements of unknown
// names left open inside them): a file nested deeper is not OFX, and is not walked further, since
// every closing tag searches the aggregates open.
constexpr std::size_t kMaxDepth = 64;

// Holds views into the text and references to the target and the decisions, so all must outlive
// run(); run() is meant to be called once, as it moves its result out.
class Reader {
public:
    Reader(std::string_view text, const Target& target, const categorise::MerchantDecisions& decisions)
        : text_(text), target_(target), decisions_(decisions) {}

    Result<ReadStatement> run() {
        // A walk cut off mid-tag is reported before the other checks, even in a file never seen to
        // be OFX.
        if (!read()) return Result<ReadStatement>::failure(std::string(kOfxTruncated));
        // Nesting past the limit reads as not OFX even when an OFX aggregate was opened.
        if (!sawOfx_ || tooDeep_) return Result<ReadStatement>::failure(std::string(kNotOfx));
        if (!closedOfx_) return Result<ReadStatement>::failure(std::string(kOfxTruncated));
        if (accounts_.empty()) return Result<ReadStatement>::failure(std::string(kOfxNoStatement));
        // Every statement must name the first one's account; two statements of one account pass,
        // and the rows of both are kept.
        for (const StatementAccount& account : accounts_)
            if (account.id != accounts_.front().id)
                return Result<ReadStatement>::failure(std::string(kOfxSeveralStatements));
        // The account may still have an empty id when the statement had no account aggregate.
        out_.account = accounts_.front();
        return std::move(out_);
    }

private:
    // Walks the markup; false when a tag, comment or instruction is cut off by the end of the file.
    bool read() {
        // Text before the first '<', such as OFX 1.x header lines, is never looked at, and the
        // walk stops once OFX has closed, so whatever follows is ignored.
        std::size_t at = text_.find('<');
        while (at != std::string_view::npos && !closedOfx_ && !tooDeep_) {
            // Instructions, comments and declarations are passed over up to their end marker; a
            // missing marker gives npos, read as a cut-off file.
            if (text_.substr(at).starts_with("<?")) at = after(at, "?>");
            else if (text_.substr(at).starts_with("<!--")) at = after(at, "-->");
            else if (text_.substr(at).starts_with("<!")) at = after(at, ">");
            else at = tag(at);
            if (at == std::string_view::npos) return false;
            at = text_.find('<', at);
        }
        return true;
    }

    std::size_t after(std::size_t at, std::string_view end) const {
        const std::size_t found = text_.find(end, at);
        return found == std::string_view::npos ? found : found + end.size();
    }

    // Reads the tag at `at` and, for an element, its text; where reading goes on.
    std::size_t tag(std::size_t at) {
        // Worked: "<STMTTRN>" followed by "<TRNTYPE>DEBIT" has no text of its own and is no known
        // element, so it opens an aggregate; TRNTYPE is an element whose value runs to the next
        // '<'.
        const std::size_t close = text_.find('>', at);
        if (close == std::string_view::npos) return close;
        std::string_view inside = text_.substr(at + 1, close - at - 1);
        const bool closing = inside.starts_with('/');
        if (closing) inside.remove_prefix(1);
        const bool selfClosing = inside.ends_with('/');
        // The name ends at a blank or '/', so "<MEMO/>" gives "MEMO" and counts as self-closing.
        const std::string_view name = inside.substr(
            0, std::min(inside.find_first_of(" \t\r\n/"), inside.size()));
        // In XML, "<NAME>x</NAME>" reads NAME as an element; its closing tag names nothing open,
        // so closeAggregate leaves the stack alone.
        if (closing) {
            closeAggregate(name);
            return close + 1;
        }
        // The value runs to the next '<' or to the end of the text.
        const std::size_t next = std::min(text_.find('<', close + 1), text_.size());
        const std::string_view value = trimSpaces(text_.substr(close + 1, next - close - 1));
        // An SGML "<MEMO>" with no text before "<TRNAMT>" stays an element here; as an aggregate
        // it would make TRNAMT its child and hide it from the transaction.
        if (selfClosing || !value.empty() || isKnownElement(name)) element(name, value);
        else openAggregate(name, at);
        return next;
    }

    std::string_view parent() const { return open_.empty() ? std::string_view() : open_.back(); }

    void openAggregate(std::string_view name, std::size_t at) {
        // With 64 aggregates already open the flag is set; the name is still pushed, and read()
        // stops before the next tag.
        tooDeep_ = open_.size() >= kMaxDepth;
        if (isTag(name, "OFX")) sawOfx_ = true;
        if (isTag(name, "STMTRS")) accounts_.push_back({});
        // A card statement is typed CREDITCARD at once; its id is filled later from CCACCTFROM.
        if (isTag(name, "CCSTMTRS")) accounts_.push_back(StatementAccount{"", "CREDITCARD", ""});
        // A transaction starts only directly inside BANKTRANLIST and once some statement has
        // opened, so STMTTRN elsewhere collects nothing.
        if (isTag(name, "STMTTRN") && isTag(parent(), "BANKTRANLIST") && !accounts_.empty())
            transaction_.emplace().line = lineAt(at);
        open_.push_back(name);
    }

    // Closes `name` and every aggregate opened inside it; a closing tag of nothing open (an
    // element's, in XML) closes nothing.
    void closeAggregate(std::string_view name) {
        // The innermost aggregate of that name is found first. Worked: with [OFX, BANKMSGSRSV1,
        // STMTTRNRS, STMTRS, BANKTRANLIST, STMTTRN] open and "</BANKTRANLIST>" read, as SGML may
        // omit "</STMTTRN>", keep is 4, so STMTTRN is popped and finished, then BANKTRANLIST.
        const auto found = std::find_if(open_.rbegin(), open_.rend(),
                                        [&](std::string_view open) { return isTag(open, name); });
        if (found == open_.rend()) return;
        const std::size_t keep = static_cast<std::size_t>(open_.rend() - found) - 1;
        while (open_.size() > keep) {
            const std::string_view closed = open_.back();
            open_.pop_back();
            // A transaction is finished only when its STMTTRN closes, directly or through an
            // enclosing closing tag; one left open at the end of the file is never finished.
            if (isTag(closed, "STMTTRN") && transaction_) finishTransaction();
            if (isTag(closed, "OFX")) closedOfx_ = true;
        }
    }

    // Fields count only directly under STMTTRN, or NAME under its PAYEE; a repeated element
    // overwrites the earlier value. Ids and account types go to the statement opened last.
    void element(std::string_view name, std::string_view value) {
        const std::string_view in = parent();
        if (transaction_ && isTag(in, "STMTTRN")) {
            // The date and amount are kept raw for the skipped row's cells; only the text fields
            // are entity-decoded.
            if (isTag(name, "DTPOSTED")) transaction_->posted = value;
            else if (isTag(name, "TRNAMT")) transaction_->amount = value;
            else if (isTag(name, "FITID")) transaction_->fitId = decoded(value);
            else if (isTag(name, "NAME")) transaction_->name = decoded(value);
            else if (isTag(name, "MEMO")) transaction_->memo = decoded(value);
        } else if (transaction_ && isTag(in, "PAYEE") && isTag(name, "NAME")) {
            transaction_->payeeName = decoded(value);
        } else if (!accounts_.empty() && (isTag(in, "BANKACCTFROM") || isTag(in, "CCACCTFROM"))) {
            if (isTag(name, "ACCTID")) accounts_.back().id = decoded(value);
            else if (isTag(name, "ACCTTYPE")) accounts_.back().type = decoded(value);
        }
    }

    void finishTransaction() {
        Transaction& t = *transaction_;
        // NAME inside STMTTRN wins over PAYEE's NAME; either may then yield to the memo.
        const std::string_view description =
            text::trim(descriptionOf(t.name.empty() ? t.payeeName : t.name, t.memo));
        SignedRow read = signedRow(ofxDate(t.posted), description, ofxAmount(t.amount), target_, decisions_, t.fitId);
        // signedRow judges the date and amount, which are none when unreadable; a row it refuses
        // keeps its reason with the texts as read.
        if (read.row) out_.rows.rows.push_back(std::move(read.row));
        else out_.rows.skipped.push_back({t.line, read.reason, {t.posted, t.amount, std::string(description), t.fitId}});
        // Cleared so that elements after this aggregate are not credited to it.
        transaction_.reset();
    }

    std::size_t lineAt(std::size_t at) {
        line_ += static_cast<std::size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted_),
                                                     text_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        counted_ = at;
        return line_;
    }

    std::string_view text_;
    const Target& target_;
    const categorise::MerchantDecisions& decisions_;
    // Views into the text, valid as long as the text.
    std::vector<std::string_view> open_;  // the aggregates open, outermost first
    std::vector<StatementAccount> accounts_;  // one per statement
    std::optional<Transaction> transaction_;
    // What run() judges after the walk.
    bool sawOfx_ = false, closedOfx_ = false, tooDeep_ = false;
    // line_ is the line reached at offset counted_; lines count from 1.
    std::size_t line_ = 1, counted_ = 0;
    ReadStatement out_;
};

}  // namespace

Result<ReadStatement> readOfxStatement(std::string_view bytes, const Target& target,
                                       const categorise::MerchantDecisions& decisions) {
    // Declared before the Reader, so it lives through run() and any text fileText builds in it
    // stays readable.
    std::string converted;
    return Reader(text::fileText(bytes, converted), target, decisions).run();
}

}  // namespace oxbel::import
