/*
 * Builds the CSV of a stored loan by amortising its terms again. Each schedule row becomes a row
 * of plain two-decimal money after a header row, and the loan's title goes into the file name as a
 * slug.
 */
#include "core/exporting/loan_schedule_file.hpp"

#include <vector>

#include "core/csv/cells.hpp"
#include "core/exporting/export_money.hpp"
#include "core/exporting/report_kinds.hpp"
#include "core/loans/loan.hpp"
#include "core/loans/loan_edits.hpp"

namespace oxbel::exporting {

LoanScheduleFile loanScheduleFile(const json::Value& loan) {
    const loans::Amortisation plan = loans::amortise(loans::termsOf(loan));
    std::vector<csv::ValueRow> rows{{"#", "Payment", "Interest", "Principal", "Balance"}};
    rows.reserve(plan.schedule.rows.size() + 1);
    for (const loans::ScheduleRow& r : plan.schedule.rows)
        rows.push_back({r.n, csvMoney(r.payment), csvMoney(r.interest), csvMoney(r.principal), csvMoney(r.balance)});
    const std::string name = slug(loans::loanTitle(loan));
    // An empty slug leaves the name as oxbel-loan-schedule.csv, without a trailing dash.
    return {csv::fileText(rows), "oxbel-loan-schedule" + (name.empty() ? "" : "-" + name) + ".csv", "Loan schedule"};
}

}  // namespace oxbel::exporting
