#pragma once
// Money as exported files write it.
//
// Invariants:
// - A spreadsheet gets a plain number a formula can use: cents, no grouping, "-" when negative
//   (1234.50, -12.00); a value that rounds to zero cents is "0.00", never "-0.00".
// - A PDF gets the reader's form: grouped, two decimals, the sign only where a report asks for it.

#include <string>

namespace oxbel::exporting {

std::string csvMoney(double value);
// The absolute value, grouped: 1,234.50.
std::string pdfMoney(double value);
// "+1,234.50", "-12.00", or "0.00" when the value rounds to zero cents.
std::string signedPdfMoney(double value);

}  // namespace oxbel::exporting
