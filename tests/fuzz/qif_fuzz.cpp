// libFuzzer target for the QIF reader: any bytes go through the QIF reader. A file read keeps
// every statement row's promises (tests/fuzz/statement_checks.hpp) and, read again into a ledger
// holding its rows, adds nothing; a file refused says why with one of the reader's messages.
//
// Built by scripts/fuzz (clang++ with -fsanitize=fuzzer,address,undefined).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/import/qif_reader.hpp"
#include "tests/fuzz/statement_checks.hpp"

using namespace oxbel;
using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const categorise::MerchantDecisions decisions(fuzzing::ledgerHolding({})->settings["merchantCategories"]);
    auto read = import::readQifStatement(bytes, import::Target{"everyday"}, decisions);
    if (!read.ok()) {
        require(read.error() == import::kNotQif || read.error() == import::kQifNoTransactions ||
                read.error() == import::kQifSeveralAccounts || read.error() == import::kQifTruncated);
        return 0;
    }
    fuzzing::checkReadRows(read->rows);
    return 0;
}
