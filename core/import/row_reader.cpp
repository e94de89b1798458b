/*
 * Turns a statement's cells into rows ready to import, or into reasons for skipping them. For a
 * CSV row, readStatementRows finds the date and description through the column map and calls
 * readMoney to get a signed amount and a type, which come from a single amount column or from
 * debit and credit columns. checkedRow then makes the amount positive and rounds it to cents
 * through recordableAmount, picks the first failing reason with unreadableBecause, and builds the
 * row with importedRow. signedRow leads into the same checkedRow for readers whose amounts carry
 * their own sign, so every format is held to the same limits.
 */
#include "core/import/row_reader.hpp"

#include <array>
#include <cmath>
#include <optional>

#include "core/csv/cells.hpp"
#include "core/import/amount_reader.hpp"
#include "core/import/date_reader.hpp"
#include "core/ledger/types.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/text/text.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::import {

namespace {

// Types a statement's type column may give: those with a direction ("transfer" has none).
constexpr std::array<std::string_view, 6> kStatementTypes = {
    ledger::kExpense, ledger::kIncome, ledger::kReceived, ledger::kSent, ledger::kInvest, ledger::kSave};

// A column of -1 (not mapped) or one past the end of the row gives an empty view, which then reads
// as an unreadable date or amount, or as an empty description.
std::string_view cellAt(const csv::Row& row, int column) {
    return column >= 0 && static_cast<std::size_t>(column) < row.size() ? std::string_view(row[column])
                                                                         : std::string_view();
}

std::optional<std::string_view> typeOfCell(std::string_view cell) {
    // Matched after lowercasing and trimming; "transfer" and unknown words give none, and the
    // amount's sign then decides.
    const std::string type = text::lower(text::trim(cell));
    for (std::string_view known : kStatementTypes)
        if (known == type) return known;
    return std::nullopt;
}

// Money out is an expense; money in is typed by the incoming-type rule.
std::string_view typeOfSigned(double amount, std::string_view description,
                              const categorise::MerchantDecisions& decisions) {
    // Zero is not below zero, so it goes to the incoming rule, but recordableAmount refuses a zero
    // amount later anyway.
    return amount < 0 ? ledger::kExpense : categorise::incomingType(description, decisions);
}

struct Money {
    // None when the cell was unreadable; `type` is then empty and never used.
    std::optional<double> read;  // signed, as written
    std::string_view type;
};

// The amount and type the row's cells give, before any limit is applied.
Money readMoney(const csv::Row& row, const ColumnMap& columns, std::string_view description,
                const categorise::MerchantDecisions& decisions) {
    // A mapped amount column wins over debit and credit; an unreadable amount gives an empty
    // Money, which is reported as an unreadable amount.
    if (columns.amount >= 0) {
        const std::optional<double> read = tryReadAmount(cellAt(row, columns.amount));
        if (!read) return {};
        if (columns.type >= 0)
            if (auto type = typeOfCell(cellAt(row, columns.type))) return {read, *type};
        return {read, typeOfSigned(*read, description, decisions)};
    }
    const std::optional<double> debit = columns.debit >= 0 ? tryReadAmount(cellAt(row, columns.debit))
                                                           : std::nullopt;
    // Debit is tried first, so a row with both a nonzero debit and a nonzero credit is an expense;
    // a debit of 0 or an unreadable one falls through to the credit.
    if (debit && *debit != 0) return {debit, ledger::kExpense};
    const std::optional<double> credit =
        columns.credit >= 0 ? tryReadAmount(cellAt(row, columns.credit)) : std::nullopt;
    if (credit && *credit != 0) return {credit, categorise::incomingType(description, decisions)};
    // Both sides empty, zero or unreadable give no amount.
    return {};
}

// The amount to store: positive, rounded to cents, and no larger than the editor accepts.
std::optional<double> recordableAmount(const Money& found) {
    if (!found.read) return std::nullopt;
    // Rounding happens after the sign is dropped; 0.004 rounds to 0 and is refused, just as a
    // figure above the recordable limit is.
    const double amount = money::roundCents(std::fabs(*found.read));
    if (amount == 0 || !money::isRecordableAmount(amount)) return std::nullopt;
    return amount;
}

// Why a row cannot be imported, or nothing.
std::string_view unreadableBecause(const std::optional<std::string>& date, const std::optional<double>& amount,
                                   std::string_view description) {
    // Reasons are checked in order, so a row with both a bad date and a bad amount is reported as
    // an unreadable date.
    if (!date) return kUnreadableDate;
    if (!amount) return kUnreadableAmount;
    // A character is at least one byte, so only a longer text needs counting.
    if (description.size() > kMaxDescriptionCharacters &&
        text::firstCharacters(description, kMaxDescriptionCharacters).size() < description.size())
        return kDescriptionTooLong;
    return {};
}

}  // namespace

ledger::TxPtr importedRow(std::string_view date, std::string_view description, double amount,
                          std::string_view type, const Target& target, std::string_view fitId) {
    json::Object members{
        {"date", json::Value(date)},
        {"description", json::Value(description)},
        {"amount", json::Value(amount)},
        {"type", json::Value(type)},
        {"category", json::Value(ledger::defaultCategoryOf(type))},
        {"categorySource", json::Value("auto")},
        {"account", json::Value(target.account)},
        {"profile", json::Value(target.profile)},
        {"deductible", json::Value(false)},
        {"notes", json::Value("")},
        {"receipt", json::Value()},
    };
    // A row with no bank id carries no fitId member at all, rather than an empty one.
    if (!fitId.empty()) members.emplace_back("fitId", json::Value(fitId));
    return ledger::makeTransaction(json::Value(std::move(members)));
}

namespace {

SignedRow checkedRow(const std::optional<std::string>& date, std::string_view description, const Money& found,
                     const Target& target, std::string_view fitId) {
    // Limits are applied before the reason is chosen, so an amount that is zero or too large is
    // reported as unreadable.
    const std::optional<double> amount = recordableAmount(found);
    if (const std::string_view reason = unreadableBecause(date, amount, description); !reason.empty())
        return {nullptr, reason};
    return {importedRow(*date, description, *amount, found.type, target, fitId), {}};
}

}  // namespace

SignedRow signedRow(const std::optional<std::string>& date, std::string_view description,
                    std::optional<double> amount, const Target& target,
                    const categorise::MerchantDecisions& decisions, std::string_view fitId) {
    // The type is chosen from the signed amount before any limit is applied; when there is no
    // amount it is left empty, and checkedRow then returns the reason without using it.
    const Money found{amount, amount ? typeOfSigned(*amount, description, decisions) : std::string_view()};
    return checkedRow(date, description, found, target, fitId);
}

StatementRows readStatementRows(std::span<const csv::Row> data, const ColumnMap& columns,
                                const Target& target,
                                const categorise::MerchantDecisions& decisions) {
    StatementRows out;
    out.rows.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const csv::Row& row = data[i];
        const std::optional<std::string> date = tryReadDate(cellAt(row, columns.date));
        const std::string_view description =
            text::trim(csv::unguardCell(cellAt(row, columns.description)));
        SignedRow read = checkedRow(date, description, readMoney(row, columns, description, decisions), target, {});
        if (!read.row) {
            // The line is 1-based among the data rows passed in, and the skipped entry keeps a
            // copy of the whole row.
            out.skipped.push_back({i + 1, read.reason, row});
            continue;
        }
        out.rows.push_back(std::move(read.row));
    }
    return out;
}

}  // namespace oxbel::import
