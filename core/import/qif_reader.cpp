/*
 * Reads a QIF file's text one line at a time, filing each line into the open record by its first
 * character. A "^" line, or a "!" header, closes that record: in an "!Account" section it becomes
 * the current account, in a bank, card or cash section it becomes a row through signedRow, and in
 * any other section it is dropped. Once every line is read, the file is refused if a record is
 * still open, if its transactions came under more than one account block, or if it gave neither
 * rows nor skipped records.
 */
#include "core/import/qif_reader.hpp"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/import/amount_reader.hpp"
#include "core/import/date_reader.hpp"
#include "core/text/text.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::import {

namespace {

// The section types whose records are transactions of an everyday account, as QIF names them.
constexpr std::array<std::string_view, 3> kTransactionTypes = {"Bank", "CCard", "Cash"};

// Returns the table's own spelling rather than the text read, so "!Type:ccard" gives "CCard",
// which later stands in as the account type when the account block gave none.
std::optional<std::string_view> transactionType(std::string_view name) {
    for (std::string_view known : kTransactionTypes)
        if (text::equalsIgnoringCase(text::trim(name), known)) return known;
    return std::nullopt;
}

// substr clamps to the length of `s`, so a line shorter than the prefix is compared whole.
bool startsIgnoringCase(std::string_view s, std::string_view prefix) {
    return text::equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// A QIF date for the statement date reader: blanks dropped, the apostrophe before the year a
// separator, and a one-digit year after it (1/ 7' 4) made two digits.
std::optional<std::string> qifDate(std::string_view written) {
    // Worked example: " 1/ 7' 4" becomes "1/7/4" once blanks are dropped and the apostrophe is
    // turned into a slash; the text after the apostrophe trims to the single "4", and the
    // character before it is '/', so a "0" goes in front of the last character, giving "1/7/04".
    std::string date;
    for (char c : written)
        if (c != ' ' && c != '\t') date += c == '\'' ? '/' : c;
    if (const std::size_t apostrophe = written.rfind('\'');
        apostrophe != std::string_view::npos && date.size() >= 2 && date[date.size() - 2] == '/' &&
        text::trim(written.substr(apostrophe + 1)).size() == 1)
        date.insert(date.size() - 1, "0");
    return tryReadDate(date);
}

// None holds until the first header; records read under None or Other make neither rows nor
// accounts.
enum class Section { None, Transactions, Accounts, Other };

// `line` is the file line of the record's first non-blank line; `lines` keeps every line whole so
// a skipped record can carry them as its cells.
struct Record {
    std::size_t line = 0;
    std::vector<std::string> lines;
    std::string date, amount, longAmount, payee, memo;
    std::string number;  // N: a transaction's cheque number, an account's name
};

class Reader {
public:
    Reader(std::string_view text, const Target& target, const categorise::MerchantDecisions& decisions)
        : text_(text), target_(target), decisions_(decisions) {}

    Result<ReadStatement> run() {
        if (!startsWithHeader()) return Result<ReadStatement>::failure(std::string(kNotQif));
        std::size_t number = 0;
        // The loop runs while `at` equals the size as well, so a last line with no newline is
        // still read; a trailing newline only adds one empty line, which readLine ignores.
        for (std::size_t at = 0; at <= text_.size();) {
            const std::size_t end = std::min(text_.find('\n', at), text_.size());
            std::string_view line = text_.substr(at, end - at);
            if (line.ends_with('\r')) line.remove_suffix(1);
            readLine(line, ++number);
            at = end + 1;
        }
        // Any lines left after the last "^" mean a cut-off record, and the whole file is refused
        // even if earlier rows were read.
        if (!record_.lines.empty()) return Result<ReadStatement>::failure(std::string(kQifTruncated));
        // Transactions before any "!Account" block count as account 0, so a file with transactions
        // both before and after one block holds two accounts and is refused.
        if (accountsUsed_.size() > 1) return Result<ReadStatement>::failure(std::string(kQifSeveralAccounts));
        // A file whose transactions were all skipped is still returned, so the skipped records can
        // be reported.
        if (out_.rows.rows.empty() && out_.rows.skipped.empty())
            return Result<ReadStatement>::failure(std::string(kQifNoTransactions));
        return std::move(out_);
    }

private:
    bool startsWithHeader() const {
        const std::string_view s = text::trim(text_);
        return s.starts_with('!');
    }

    void readLine(std::string_view line, std::size_t number) {
        // Blank lines are passed over even in the middle of a record and never end one.
        if (text::trim(line).empty()) return;
        if (line.front() == '!') return header(line);
        if (record_.lines.empty()) record_.line = number;
        if (line.front() == '^') return finishRecord();
        record_.lines.emplace_back(line);
        // A field's value is everything after its letter, blanks included; trimming happens when
        // the record is finished. When a letter repeats, the later line wins.
        const std::string_view value = line.substr(1);
        switch (line.front()) {
            case 'D': record_.date = value; break;
            case 'T': record_.amount = value; break;
            case 'U': record_.longAmount = value; break;
            case 'P': record_.payee = value; break;
            case 'M': record_.memo = value; break;
            case 'N': record_.number = value; break;
            default: break;
        }
    }

    // A section header ends any record left open before it.
    void header(std::string_view line) {
        // The open record is finished before the section changes, so it is read under the section
        // it was written in.
        if (!record_.lines.empty()) finishRecord();
        // Six characters is the length of "!Type:"; any other "!" line, such as an option line,
        // leaves the section as it was.
        if (startsIgnoringCase(line, "!Type:")) {
            sectionType_ = transactionType(line.substr(6));
            section_ = sectionType_ ? Section::Transactions : Section::Other;
        } else if (startsIgnoringCase(line, "!Account")) {
            section_ = Section::Accounts;
        }
    }

    void finishRecord() {
        if (section_ == Section::Accounts) finishAccount();
        else if (section_ == Section::Transactions && !record_.lines.empty()) finishTransaction();
        record_ = Record{};
    }

    void finishAccount() {
        account_ = StatementAccount{"", "", std::string(text::trim(record_.number))};
        // When the block has more than one T line, the last one gives the type.
        for (const std::string& line : record_.lines)
            if (line.front() == 'T') account_.type = text::trim(std::string_view(line).substr(1));
        ++accountNumber_;
    }

    void finishTransaction() {
        // signedRow applies the sign, the limits and the typing; the description falls back to the
        // memo only when the payee is blank after trimming.
        const std::string_view written = record_.amount.empty() ? record_.longAmount : record_.amount;
        const std::string_view description =
            text::trim(text::trim(record_.payee).empty() ? record_.memo : record_.payee);
        SignedRow read = signedRow(qifDate(record_.date), description, tryReadAmount(written), target_, decisions_);
        if (read.row) out_.rows.rows.push_back(std::move(read.row));
        else out_.rows.skipped.push_back({record_.line, read.reason, std::move(record_.lines)});
        // The account is counted even for a skipped record, so skipped transactions also take part
        // in the several-accounts check.
        accountsUsed_.insert(accountNumber_);
        out_.account = account_;
        // sectionType_ is always set here, since the section is Transactions only when the
        // "!Type:" name was recognised.
        if (out_.account.type.empty()) out_.account.type = *sectionType_;
    }

    std::string_view text_;
    const Target& target_;
    const categorise::MerchantDecisions& decisions_;
    Section section_ = Section::None;
    std::optional<std::string_view> sectionType_;
    Record record_;
    StatementAccount account_;      // the last "!Account" block's
    std::size_t accountNumber_ = 0;  // how many "!Account" blocks were read
    std::set<std::size_t> accountsUsed_;
    ReadStatement out_;
};

}  // namespace

Result<ReadStatement> readQifStatement(std::string_view bytes, const Target& target,
                                       const categorise::MerchantDecisions& decisions) {
    // `converted` is kept in this call so the text returned for it stays alive while the Reader
    // reads it.
    std::string converted;
    return Reader(text::fileText(bytes, converted), target, decisions).run();
}

}  // namespace oxbel::import
