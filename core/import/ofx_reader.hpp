#pragma once
// Reading OFX 1.x (SGML), OFX 2.x (XML) and QFX statement files into rows to import.
//
// A strict reader of our own rather than LibOFX: LibOFX parses through OpenSP from a file on disk,
// while imports here are pure functions of the bytes the page sends; it would add a C library
// and a DTD lookup to the core for the few dozen tags a statement uses; and a reader this small
// is fuzzed whole (tests/fuzz/ofx_fuzz.cpp).
//
// Invariants:
// - Both OFX markups read alike: a tag followed by text is an element whose value is that text up
//   to the next tag (its closing tag optional, as in SGML); any other tag opens an aggregate, which
//   its closing tag, or the closing tag of an aggregate around it, ends. Tag names ignore case;
//   processing instructions, comments and the OFX 1.x header lines are passed over. Aggregates
//   nested deeper than any statement nests (64) mark a file that is not OFX.
// - One statement per file: a bank statement (STMTRS, account from BANKACCTFROM) or a
//   credit-card statement (CCSTMTRS, account from CCACCTFROM). Every STMTTRN in its BANKTRANLIST
//   is one row, in file order. A file with no statement, with statements for several accounts, or
//   that ends inside the OFX document is refused whole with a message: nothing half-read is kept.
// - The date is DTPOSTED's local date as written: YYYYMMDD, optionally followed by HHMMSS, by
//   .XXX milliseconds and by a zone such as [+10:AEST] or [-5:EST]; the time and zone never move
//   the day. A day that does not exist is an unreadable date.
// - TRNAMT is signed: negative is money out (an expense) for bank and card statements alike;
//   money in is typed by the incoming-type rule. A point or a comma may mark the decimals; no
//   other marking is read. Amounts that round to zero or exceed the largest recordable amount are
//   unreadable, as in CSV.
// - The description is NAME (or PAYEE's NAME), except that MEMO is taken when there is no name or
//   when the name is the start of the memo: OFX 1.x limits NAME to 32 characters, so banks cut it
//   there and write the whole text in MEMO. Entities (&amp; &lt; &gt; &quot; &apos; &nbsp; and
//   &#NN; / &#xNN;) are decoded, the text trimmed.
// - A file that is not valid UTF-8 is read as Windows-1252, the CHARSET most OFX 1.x files name.
// - FITID, the bank's id of the transaction, is kept as the row's "fitId" member (not as a bank
//   identity: the row stays editable, as every imported row is). The duplicate check matches
//   rows that carry one by it, within the target account (see duplicates.hpp).
// - A skipped row's `line` is the file's line where its STMTTRN starts; its cells are the
//   DTPOSTED, TRNAMT, description and FITID texts as read.

#include <string_view>

#include "core/base/result.hpp"
#include "core/categorise/decisions.hpp"
#include "core/import/row_reader.hpp"
#include "core/import/statement_format.hpp"

namespace oxbel::import {

inline constexpr std::string_view kNotOfx = "This file is not an OFX or QFX statement.";
inline constexpr std::string_view kOfxNoStatement =
    "This OFX file holds no bank or credit-card statement, so there is nothing to import.";
inline constexpr std::string_view kOfxSeveralStatements =
    "This OFX file holds statements for more than one account. Download each account on its own "
    "from your internet banking and import them one at a time.";
inline constexpr std::string_view kOfxTruncated =
    "This OFX file ends part-way through, so nothing was imported from it. Download it again from "
    "your internet banking.";

// The statement in an OFX or QFX file's bytes, its rows going to `target`; or why none can be read.
Result<ReadStatement> readOfxStatement(std::string_view bytes, const Target& target,
                                       const categorise::MerchantDecisions& decisions);

}  // namespace oxbel::import
