/*
 * Writes JSON values as spreadsheet cells and joins them into rows and a file. A value that reads
 * as a plain number is written bare; anything else is quoted with inner quotes doubled, and an
 * apostrophe goes before a formula-like first character. unguardCell undoes only that apostrophe.
 */
#include "core/csv/cells.hpp"

namespace oxbel::csv {

namespace {

bool isGuarded(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional "-", digits, and optionally a point and digits.
bool isPlainNumber(std::string_view s) {
    // "-12.50" and "7" pass; "12.", ".5", "-", "+3" and "1e5" fail and are quoted as text.
    if (s.starts_with('-')) s.remove_prefix(1);
    std::size_t i = 0;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == 0) return false;
    if (i == s.size()) return true;
    if (s[i] != '.' || i + 1 == s.size()) return false;
    for (++i; i < s.size(); ++i)
        if (!isDigit(s[i])) return false;
    return true;
}

std::string valueText(const json::Value& value) {
    switch (value.kind()) {
        case json::Kind::String: return std::string(value.asString());
        // Numbers use json::numberToString and may still be quoted afterwards, for example
        // "1e+21", which isPlainNumber rejects.
        case json::Kind::Number: return json::numberToString(value.asNumber());
        case json::Kind::Bool: return value.asBool() ? "true" : "false";
        case json::Kind::Null: return "";
        default: return json::stringify(value);
    }
}

}  // namespace

std::string cellText(const json::Value& value) {
    std::string text = valueText(value);
    if (isPlainNumber(text)) return text;
    std::string cell = "\"";
    // Only the first character is tested: "-abc" becomes "'-abc" inside quotes, while "-12"
    // already returned bare.
    if (!text.empty() && isGuarded(text.front())) cell += '\'';
    for (char c : text) {
        if (c == '"') cell += '"';
        cell += c;
    }
    return cell + '"';
}

std::string rowsText(const std::vector<ValueRow>& rows) {
    std::string out;
    for (const ValueRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += ',';
            out += cellText(row[i]);
        }
        out += "\r\n";
    }
    return out;
}

// The UTF-8 byte-order mark comes before the first row.
std::string fileText(const std::vector<ValueRow>& rows) { return "\xEF\xBB\xBF" + rowsText(rows); }

std::string_view unguardCell(std::string_view cell) {
    // "'=SUM(A1)" reads as "=SUM(A1)", while "'abc" keeps its apostrophe because "a" is not
    // guarded.
    if (cell.size() >= 2 && cell.front() == '\'' && isGuarded(cell[1])) cell.remove_prefix(1);
    return cell;
}

}  // namespace oxbel::csv
