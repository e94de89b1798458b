/*
 * Checks that sniffStatementFormat tells PDF, OFX, QIF and CSV apart from a statement's bytes
 * alone. Inline rows cover byte-order marks, leading whitespace and line breaks, both the XML and
 * the SGML header forms of OFX, and QIF headers in either case. Fixture files cover real bank
 * exports. Anything not recognised falls back to CSV, including empty input, JSON, unrelated XML
 * and marker words that appear partway through a line.
 */
#include "core/import/statement_format.hpp"

#include <gtest/gtest.h>

#include "tests/core/import/import_fixtures.hpp"

namespace oxbel::import {
namespace {

TEST(StatementFormat, TheContentNotTheNameTellsTheKind) {
    // Each row pairs the raw bytes of a file's start with the format expected for them.
    struct Row { std::string bytes; StatementFormat format; };
    // The Notes row holds all three markers, yet it is expected as CSV because none of them opens
    // the content. In the same way, an OFX instruction inside an XML comment does not make the
    // file OFX.
    const Row rows[] = {
        {"%PDF-1.7\n", StatementFormat::Pdf},
        {"\xEF\xBB\xBF \r\n%PDF-1.4", StatementFormat::Pdf},
        {"OFXHEADER:100\r\nDATA:OFXSGML\r\n", StatementFormat::Ofx},
        {"\xEF\xBB\xBFOFXHEADER:100", StatementFormat::Ofx},
        {"<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n<OFX>", StatementFormat::Ofx},
        {"<OFX>\n<SIGNONMSGSRSV1>", StatementFormat::Ofx},
        {"!Type:Bank\n", StatementFormat::Qif},
        {"!type:ccard\r\n", StatementFormat::Qif},
        {"  !Account\nNEveryday\n", StatementFormat::Qif},
        {"!Option:AutoSwitch\n", StatementFormat::Qif},
        {"Date,Description,Amount\n", StatementFormat::Csv},
        {"<?xml version=\"1.0\"?>\n<html><!-- <?OFX --></html>", StatementFormat::Csv},
        {"<?xml version=\"1.0\"?>\n<statement/>", StatementFormat::Csv},
        {"Notes: OFXHEADER:100, %PDF-, !Type:Bank\n", StatementFormat::Csv},
        {"{\"transactions\":[]}", StatementFormat::Csv},
        {"", StatementFormat::Csv},
    };
    for (const Row& row : rows) {
        // SCOPED_TRACE adds the input bytes to any failure message, so a failing row can be told
        // apart inside the loop.
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(sniffStatementFormat(row.bytes), row.format);
    }
    // The .qfx fixture is expected as Ofx like the .ofx ones, so the result comes from what the
    // file holds, not from its extension.
    for (const char* file : {"cba_ofx102.ofx", "westpac_card_ofx211.ofx", "anz_savings.qfx"})
        EXPECT_EQ(sniffStatementFormat(testing::statementFile(file)), StatementFormat::Ofx) << file;
    for (const char* file : {"nab_bank.qif", "card.qif"})
        EXPECT_EQ(sniffStatementFormat(testing::statementFile(file)), StatementFormat::Qif) << file;
    for (const char* file : {"cba_no_header.csv", "nab_bom_named_months.csv", "own_export.csv"})
        EXPECT_EQ(sniffStatementFormat(testing::statementFile(file)), StatementFormat::Csv) << file;
}

}  // namespace
}  // namespace oxbel::import
