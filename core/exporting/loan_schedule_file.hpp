#pragma once
// A loan's whole schedule as a spreadsheet, for a broker or the user's own sums.
//
// Invariants:
// - Every row of the schedule is written, never the cut the screen shows; money as plain numbers
//   with two decimals (the export's cell rule), so a spreadsheet can add them up.
// - The file name holds only "oxbel-loan-schedule" and the loan's title as a slug.

#include <string>

#include "core/json/value.hpp"

namespace oxbel::exporting {

struct LoanScheduleFile {
    std::string content;
    std::string fileName;
    std::string label;
};

// The file of the stored loan `loan` (its schedule worked out afresh).
LoanScheduleFile loanScheduleFile(const json::Value& loan);

}  // namespace oxbel::exporting
