// libFuzzer target for the OFX reader: any bytes go through the content sniff and the OFX reader.
// A file read keeps every statement row's promises (tests/fuzz/statement_checks.hpp) and, read
// again into a ledger holding its rows, adds nothing; a file refused says why with one of the
// reader's messages.
//
// Built by scripts/fuzz (clang++ with -fsanitize=fuzzer,address,undefined).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/import/ofx_reader.hpp"
#include "tests/fuzz/statement_checks.hpp"

using namespace oxbel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    import::sniffStatementFormat(bytes);
    fuzzing::checkStatement(import::readOfxStatement(bytes, import::Target{"everyday"}, fuzzing::taughtDecisions()),
                            {import::kNotOfx, import::kOfxNoStatement, import::kOfxSeveralStatements,
                             import::kOfxTruncated});
    return 0;
}
