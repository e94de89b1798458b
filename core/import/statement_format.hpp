#pragma once
// Telling a statement file's kind from its bytes, and what the readers of OFX, QFX and QIF files
// give back.
//
// Invariants:
// - The kind is decided from the content alone, never the file's name or type: banks name their
//   downloads freely (a QFX saved as .ofx, an OFX as .txt).
// - Only the file's start is looked at, after an optional byte-order mark and blanks: "%PDF-" is
//   a PDF; "OFXHEADER:" (OFX 1.x, SGML), XML whose prolog holds the "<?OFX" processing
//   instruction or whose first element is OFX (OFX 2.x), or a bare "<OFX>" is OFX (QFX is OFX
//   with Intuit's extra tags and reads the same); "!Type:", "!Account" or "!Option:" (any case)
//   is QIF. Anything else is CSV text, whose reader decides for itself whether it holds a
//   statement.

#include <string>
#include <string_view>

#include "core/import/row_reader.hpp"

namespace oxbel::import {

enum class StatementFormat { Csv, Pdf, Ofx, Qif };

StatementFormat sniffStatementFormat(std::string_view bytes);

// The account a statement file says it is for, so the caller can suggest or check the target.
// Every member is "" when the file does not say.
struct StatementAccount {
    std::string id;    // OFX ACCTID (an account or card number as the bank writes it)
    std::string type;  // OFX ACCTTYPE ("CHECKING", "SAVINGS", ...) or "CREDITCARD"; QIF's type ("Bank", "CCard", "Cash")
    std::string name;  // QIF !Account N; OFX files carry no name
};

// A statement file read: the rows to preview and import (made by importedRow, skipped rows with
// their reason, as the CSV path gives them) and the account it is for.
struct ReadStatement {
    StatementRows rows;
    StatementAccount account;
};

}  // namespace oxbel::import
