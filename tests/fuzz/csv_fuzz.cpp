// libFuzzer target for the statement reader: any bytes go through the CSV reader, the column
// detection, the row reader and the duplicate count, and the results must keep their promises:
// every row to import has a real date and an amount above zero, at most the largest recordable
// amount, in whole cents; every data row is either fresh, a duplicate or unreadable; and the
// same file previewed against a ledger that holds its rows adds nothing.
//
// Built by scripts/fuzz (clang++ with -fsanitize=fuzzer,address,undefined).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/import/amount_reader.hpp"
#include "core/import/date_reader.hpp"
#include "core/import/detection.hpp"
#include "tests/fuzz/statement_checks.hpp"

using namespace oxbel;
using fuzzing::checkRow;
using fuzzing::ledgerHolding;
using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto date = import::tryReadDate(bytes)) require(dates::readRealDate(*date).has_value());
    if (auto amount = import::tryReadAmount(bytes)) require(std::isfinite(*amount));

    auto rows = csv::readRows(bytes);
    if (!rows.ok()) return 0;
    auto detected = import::detectStatement(*rows);
    if (!detected.ok()) return 0;
    const import::Target target{"everyday"};
    const auto dataRows = import::dataRows(*rows, detected->hasHeader);

    const auto first = import::previewCsv(*rows, detected->hasHeader, detected->columns, target,
                                          *ledgerHolding({}));
    require(first.fresh.size() + first.duplicates + first.unreadable == dataRows.size());
    require(first.duplicates == 0);
    for (const auto& tx : first.fresh) checkRow(*tx);

    const auto again = import::previewCsv(*rows, detected->hasHeader, detected->columns, target,
                                          *ledgerHolding(first.fresh));
    require(again.fresh.empty() && again.duplicates == first.fresh.size());
    return 0;
}
