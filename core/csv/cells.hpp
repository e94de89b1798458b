#pragma once
// Spreadsheet cells of every CSV the application writes.
//
// Invariants:
// - A cell a spreadsheet could run as a formula (it starts with =, +, -, @, a tab or a carriage
//   return) gets an apostrophe in front; plain numbers (-12.50) are written bare so they stay
//   numbers. The statement reader takes the apostrophe off again (`unguardCell`).
// - Every other cell is quoted with inner quotes doubled, so commas and line breaks stay inside.
// - A file starts with a byte-order mark and every row, the last included, ends with CR LF, so
//   spreadsheets read it as UTF-8 on every platform.

#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"

namespace oxbel::csv {

// The cell text of a value: texts as they are, numbers as JavaScript writes them, null as empty.
std::string cellText(const json::Value& value);

using ValueRow = std::vector<json::Value>;
// The rows as lines ending in CR LF, without the byte-order mark (a report written to a pipe).
std::string rowsText(const std::vector<ValueRow>& rows);
// A file: the byte-order mark and the rows.
std::string fileText(const std::vector<ValueRow>& rows);

// A cell read back without the formula guard.
std::string_view unguardCell(std::string_view cell);

}  // namespace oxbel::csv
