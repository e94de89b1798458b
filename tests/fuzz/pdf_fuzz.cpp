// libFuzzer target for the PDF statement reader past the PDF library: any bytes become pages of
// text runs, which go through the line builder and the statement parser, and the results must
// keep their promises: every row has a real date and an amount of at least a cent and at most the
// largest recordable amount; every skipped line is one of the statement's lines; no more rows are
// guessed than were read; and every row read is made ready to import or skipped, never lost.
//
// The bytes are read as records ended by a newline; a record beginning with a form feed starts a
// new page. A record's first four bytes place the run (x, y, width and height, each scaled from
// 0 to 255) and the rest is its text.
//
// Built by scripts/fuzz (clang++ with -fsanitize=fuzzer,address,undefined).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/categorise/decisions.hpp"
#include "core/dates/dates.hpp"
#include "core/import/pdf_statement.hpp"
#include "core/money/format.hpp"

namespace {

using namespace oxbel;

void require(bool holds) {
    if (!holds) std::abort();
}

double scaled(char byte, double unit) { return static_cast<double>(static_cast<unsigned char>(byte)) * unit; }

std::vector<std::vector<import::TextRun>> pagesOf(std::string_view bytes) {
    std::vector<std::vector<import::TextRun>> pages(1);
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view record = bytes.substr(0, end);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (!record.empty() && record.front() == '\f') {
            pages.emplace_back();
            record.remove_prefix(1);
        }
        if (record.size() < 4) continue;
        pages.back().push_back({std::string(record.substr(4)), scaled(record[0], 2.5), scaled(record[1], 3.5),
                                scaled(record[2], 1.5), scaled(record[3], 0.1)});
    }
    return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto money = import::readMoney(bytes)) require(money->cents >= 0 && money->sign >= -1 && money->sign <= 1);
    if (auto date = import::leadingDate(bytes)) {
        require(date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= 31);
        if (date->year) require(dates::isRealDate({*date->year, date->month, date->day}));
    }

    std::vector<import::Line> lines;
    const auto pages = pagesOf(bytes);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto pageLines = import::linesFromItems(pages[i], static_cast<int>(i + 1));
        for (const import::Line& line : pageLines) require(!line.cells.empty() && !line.text.empty());
        lines.insert(lines.end(), pageLines.begin(), pageLines.end());
    }
    const import::PdfStatement read = import::parseStatement(lines, {2025, 3, 10});
    require(read.guessed <= read.rows.size());
    for (const import::PdfRow& row : read.rows) {
        require(dates::readRealDate(row.date).has_value());
        require(row.cents > 0 && money::isRecordableAmount(static_cast<double>(row.cents) / 100));
    }
    for (const import::SkippedRow& skipped : read.skipped) require(skipped.line >= 1 && skipped.line <= lines.size());
    const import::StatementRows rows =
        import::pdfStatementRows(read, {"everyday"}, categorise::MerchantDecisions(json::Value()));
    require(rows.rows.size() + rows.skipped.size() == read.rows.size() + read.skipped.size());
    return 0;
}
