#pragma once
// The transactions report: every row of the selection in one list, oldest first, as a
// spreadsheet or as a printable table.
//
// Invariants:
// - Rows arrive as the display copy (account references already replaced by display names).
// - Transfer legs and type-transfer rows are listed so nothing is missing, but never totalled:
//   the totals agree with every other screen's money in and out.
// - Equal dates keep the order they came in (a stable sort on the date text).

#include <span>
#include <string>

#include "core/exporting/pdf_pages.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::exporting {

std::string transactionsCsv(std::span<const ledger::TxPtr> rows);

// A4 portrait: 41 rows on the first page (with three heading lines), 46 on each later page.
std::string transactionsPdf(std::span<const ledger::TxPtr> rows, const DocumentHead& head);

}  // namespace oxbel::exporting
