#pragma once
// Finding a statement's columns: which column holds the date, the description and the amount
// (or debit and credit), and the balance and type where a header names them.
//
// Invariants:
// - A header names columns first; content fills in only the roles still open, and never takes a
//   column a role already holds.
// - Content is judged on the first 20 data rows only, so detection costs the same for any file
//   length.
// - Detection never fails on a file with data rows: roles it cannot find are listed as missing
//   and the user maps them by hand.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/csv/reader.hpp"

namespace oxbel::import {

// Column index per role; -1 for none.
struct ColumnMap {
    int date = -1;
    int description = -1;
    int amount = -1;
    int debit = -1;
    int credit = -1;
    int balance = -1;
    int type = -1;

    bool hasAmounts() const { return amount >= 0 || debit >= 0 || credit >= 0; }
};

struct Detection {
    ColumnMap columns;
    bool hasHeader = false;
    csv::Row header;                   // empty without a header
    std::vector<std::string> missing;  // of "date", "description", "amount"
};

// True when the row reads as a header: it names a statement column and holds no amount in cents.
bool isHeaderRow(const csv::Row& row);

// The columns of `rows`; "File is empty." or "No data rows found." when there is nothing to read.
Result<Detection> detectStatement(const csv::Rows& rows);

// The rows holding data: all of them, or all after the first when the first is a header.
std::span<const csv::Row> dataRows(const csv::Rows& rows, bool hasHeader);

// "Couldn't identify: date, amount. Map the columns below.", or "" when nothing is missing.
std::string missingRolesMessage(const Detection& detection);

// As missingRolesMessage, for a terminal: says to map the columns with the headless import's
// --columns, as there is nothing below to map them in.
std::string missingRolesCommandMessage(const Detection& detection);

// The columns `roles` names in order, as the headless import's --columns gives them:
// "date,skip,description,amount" reads the date from the first column, leaves the second out and
// so on; columns past the list are left out. A role is date, description, amount, debit, credit,
// balance, type or skip; each but skip is named at most once, and date, description and an amount
// (amount, debit or credit) always.
Result<ColumnMap> columnsFromRoles(std::string_view roles);

}  // namespace oxbel::import
