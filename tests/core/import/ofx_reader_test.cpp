/*
 * Checks how OFX and QFX bank statements are read into importable rows, and the duplicate checks
 * that follow. Test files come from statementFile. Small statements are built by bankOfx around
 * transaction aggregates and read through readOfx, which names the target account and passes empty
 * merchant decisions. Each read gives rows, skipped rows with their line and reason, and the
 * statement's own account; a failed read carries one of the k* messages. The duplicate tests
 * continue through previewRows, importStatement and withoutDuplicates, comparing which rows are
 * fresh and how many are already held.
 */
#include "core/import/ofx_reader.hpp"

#include <gtest/gtest.h>

#include "core/import/duplicates.hpp"
#include "core/ledger/transactions.hpp"
#include "core/ledger/types.hpp"
#include "tests/core/import/import_fixtures.hpp"

namespace oxbel::import {
namespace {

using testing::countingIds;
using testing::ledgerWith;
using testing::rowLines;
using testing::statementFile;

// Merchant decisions built from an empty JSON object, shared by every read in these tests.
const categorise::MerchantDecisions kNoDecisions{json::Value(json::Object{})};

Result<ReadStatement> readOfx(std::string_view bytes, std::string account = "everyday") {
    return readOfxStatement(bytes, Target{std::move(account)}, kNoDecisions);
}

// An OFX 1.x bank statement around `transactions` (STMTTRN aggregates), account `accountId`.
std::string bankOfx(std::string_view transactions, std::string_view accountId = "123") {
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
           "<BANKACCTFROM><BANKID>062000<ACCTID>" + std::string(accountId) +
           "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>" + std::string(transactions) +
           "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

// Builds one STMTTRN of type OTHER. NAME and MEMO are left out when they are empty, and fitId
// defaults to "1", so two calls that give no FITID share one.
std::string transaction(std::string_view posted, std::string_view amount, std::string_view name,
                        std::string_view memo = "", std::string_view fitId = "1") {
    std::string t = "<STMTTRN><TRNTYPE>OTHER<DTPOSTED>" + std::string(posted) + "<TRNAMT>" + std::string(amount) +
                    "<FITID>" + std::string(fitId);
    if (!name.empty()) t += "<NAME>" + std::string(name);
    if (!memo.empty()) t += "<MEMO>" + std::string(memo);
    return t + "</STMTTRN>";
}

// A skipped row reduced to its line and reason. The defaulted == lets whole lists of skips be
// compared at once.
struct Skip {
    std::size_t line;
    std::string_view reason;
    bool operator==(const Skip&) const = default;
};

std::vector<Skip> skipsOf(const StatementRows& rows) {
    std::vector<Skip> out;
    for (const SkippedRow& s : rows.skipped) out.push_back({s.line, s.reason});
    return out;
}

TEST(OfxFiles, BankLayoutsReadAsTheBankMeantThem) {
    struct Row {
        const char* file;
        std::vector<std::string> rows;
        std::vector<Skip> skipped;
        StatementAccount account;
    };
    const Row rows[] = {
        {"cba_ofx102.ofx",  // SGML, CRLF, unclosed elements, an empty MEMO, zones and entities
         {"2024-07-01 expense 4.5 BEAN & LEAF CAFE", "2024-07-01 expense 4.5 BEAN & LEAF CAFE",
          "2024-07-02 income 2500 SALARY ACME PTY LTD",
          "2024-07-03 expense 123.45 WOOLWORTHS 1234 SYDNEY NSW AUS Card xx1234 Value Date: 02/07/2024",
          "2024-07-06 expense 0.95 PAYPAL *SMALL <REF> & CO"},
         {{70, kUnreadableDate}, {77, kUnreadableAmount}},  // 31 February; a thousands comma
         {"06200012345678", "CHECKING", ""}},
        {"westpac_card_ofx211.ofx",  // XML, a credit card: purchases negative, PAYEE's NAME
         {"2024-07-15 expense 89.9 Coles Online", "2024-07-16 received 25 Refund Kmart",
          "2024-07-20 income 500 Payment Thank You"},
         {{43, kUnreadableAmount}},  // above the largest recordable amount
         {"4564xxxxxxxx1234", "CREDITCARD", ""}},
        {"anz_savings.qfx",  // QFX: Intuit's tags among the sign-on, all on one line
         {"2024-05-31 income 12.34 CREDIT INTEREST", "2024-05-15 expense 60 TRANSFER TO 987654"},
         {},
         {"123456789", "SAVINGS", ""}},
    };
    // Rows are compared as "date type amount description" lines, and skipped lines are counted in
    // the fixture file. Every row must land in the account the read was given, whatever account
    // the file names.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        auto read = readOfx(statementFile(row.file));
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(rowLines(read->rows.rows), row.rows);
        EXPECT_EQ(skipsOf(read->rows), row.skipped);
        // The statement's own account id, type and name are reported apart from the target
        // account.
        EXPECT_EQ(read->account.id, row.account.id);
        EXPECT_EQ(read->account.type, row.account.type);
        EXPECT_EQ(read->account.name, row.account.name);
        for (const auto& tx : read->rows.rows) EXPECT_EQ(tx->account, "everyday");
    }
}

TEST(OfxFiles, DatesAreTheLocalDayAsWrittenInEveryForm) {
    struct Row { const char* posted; const char* date; };
    // Every written form keeps the calendar day as written: the time, the fraction and the
    // bracketed zone are dropped, so 23:59:59 at -5 stays 2024-07-15. A date that does not exist,
    // a wrong digit count, a dot with no digits, an unclosed or nameless zone and other separators
    // are each skipped as unreadable.
    const Row rows[] = {
        {"20240715", "2024-07-15"},
        {"202407152359", "2024-07-15"},
        {"20240715235959", "2024-07-15"},
        {"20240715235959.999", "2024-07-15"},
        {"20240715235959.999[-5:EST]", "2024-07-15"},  // never moved to the next day in Sydney
        {"20240715000000.000[+10:AEST]", "2024-07-15"},
        {"20240715[+10:AEST]", "2024-07-15"},
        {"20240715 [-3.30:NST]", "2024-07-15"},
        {"20240715000000[0:GMT]", "2024-07-15"},
        {"20240715120000[+10]", "2024-07-15"},
        {"20240229", "2024-02-29"},
        {"20230229", nullptr},
        {"20241301", nullptr},
        {"2024071", nullptr},
        {"2024071512", nullptr},
        {"20240715.123", nullptr},
        {"20240715235959.", nullptr},
        {"20240715[+10:AEST", nullptr},
        {"20240715[AEST]", nullptr},
        {"20240715x", nullptr},
        {"15/07/2024", nullptr},
        {"2024-07-15", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.posted);
        auto read = readOfx(bankOfx(transaction(row.posted, "-1.00", "SHOP")));
        ASSERT_TRUE(read.ok()) << read.error();
        if (row.date) {
            ASSERT_EQ(read->rows.rows.size(), 1u);
            EXPECT_EQ(read->rows.rows[0]->date, row.date);
        } else {
            EXPECT_EQ(skipsOf(read->rows), (std::vector<Skip>{{5, kUnreadableDate}}));
        }
    }
}

TEST(OfxFiles, AmountsAreSignedAndStrict) {
    struct Row { const char* amount; const char* row; };
    // Amounts keep their sign as income or expense. They may use a decimal comma, may drop the
    // leading zero and may reach 999999999999.99. A value one cent over, 0.00, -0.004, thousands
    // grouping, currency signs, a trailing dot, exponents, doubled signs, empty text and a very
    // long run of digits are each skipped.
    const Row rows[] = {
        {"-12.34", "expense 12.34"},
        {"12.34", "income 12.34"},
        {"+12.34", "income 12.34"},
        {"-12,34", "expense 12.34"},  // a decimal comma
        {"-.95", "expense 0.95"},
        {"-7", "expense 7"},
        {"999999999999.99", "income 999999999999.99"},
        {"1000000000000.01", nullptr},
        {"0.00", nullptr},
        {"-0.004", nullptr},
        {"1,000.00", nullptr},
        {"$12.00", nullptr},
        {"12.", nullptr},
        {"1e5", nullptr},
        {"--5", nullptr},
        {"", nullptr},
        {"99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999",
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.amount);
        auto read = readOfx(bankOfx(transaction("20240715", row.amount, "SHOP")));
        ASSERT_TRUE(read.ok()) << read.error();
        if (row.row) {
            ASSERT_EQ(read->rows.rows.size(), 1u);
            EXPECT_EQ(rowLines(read->rows.rows)[0], std::string("2024-07-15 ") + row.row + " SHOP");
        } else {
            EXPECT_EQ(skipsOf(read->rows), (std::vector<Skip>{{5, kUnreadableAmount}}));
        }
    }
}

TEST(OfxFiles, DescriptionIsTheNameOrTheMemoItWasCutFrom) {
    struct Row { const char* name; const char* memo; const char* description; };
    // NAME is used when present. An empty NAME gives the MEMO, and so does a NAME that the longer
    // MEMO begins with. Text is trimmed, entities and decimal or hex character references are
    // decoded, and unknown or invalid references stay as written.
    const Row rows[] = {
        {"COLES 0456", "", "COLES 0456"},
        {"", "Direct credit", "Direct credit"},
        {"COLES 0456", "Groceries for the week", "COLES 0456"},
        {"EFTPOS WOOLWORTHS 1234 SYDNEY N", "EFTPOS WOOLWORTHS 1234 SYDNEY NSW", "EFTPOS WOOLWORTHS 1234 SYDNEY NSW"},
        {"SAME", "SAME", "SAME"},
        {"  PADDED   ", "", "PADDED"},
        {"A &amp; B", "", "A & B"},
        {"&lt;x&gt; &quot;q&quot; &apos;a&apos;", "", "<x> \"q\" 'a'"},
        {"CAF&#233; &#xE9;&#XE9;", "", "CAF\xC3\xA9 \xC3\xA9\xC3\xA9"},
        {"AT&T", "", "AT&T"},
        {"&bogus; &#0; &#xD800; &#x110000; &#;", "", "&bogus; &#0; &#xD800; &#x110000; &#;"},
        {"CAF\xC9", "", "CAF\xC3\x89"},  // not UTF-8: read as Windows-1252
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto read = readOfx(bankOfx(transaction("20240715", "-1", row.name, row.memo)));
        ASSERT_TRUE(read.ok()) << read.error();
        ASSERT_EQ(read->rows.rows.size(), 1u);
        EXPECT_EQ(read->rows.rows[0]->description, row.description);
    }
    // A memo longer than any bank sends marks a damaged file: the row is skipped, as in CSV.
    auto tooLong = readOfx(bankOfx(transaction("20240715", "-1", "SHOP", "SHOP" + std::string(1000, 'x'))));
    ASSERT_TRUE(tooLong.ok());
    EXPECT_EQ(skipsOf(tooLong->rows), (std::vector<Skip>{{5, kDescriptionTooLong}}));
}

TEST(OfxFiles, FilesThatCannotBeReadWholeAreRefusedWithAMessage) {
    // Two transactions with FITIDs 1 and 2; the second statement added below carries FITID 3.
    const std::string two = transaction("20240715", "-1", "A") + transaction("20240716", "-2", "B", "", "2");
    std::string sameAccountTwice = bankOfx(two);
    // Adds a second STMTTRNRS just before the closing message set, naming ACCTID 123 again but
    // with no BANKID.
    sameAccountTwice.insert(sameAccountTwice.find("</BANKMSGSRSV1>"),
                            "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>123</BANKACCTFROM><BANKTRANLIST>" +
                                transaction("20240717", "-3", "C", "", "3") + "</BANKTRANLIST></STMTRS></STMTTRNRS>");
    std::string twoAccounts = sameAccountTwice;
    // Rewrites the last "<ACCTID>123", which is 11 characters, so the second statement names
    // account 456.
    twoAccounts.replace(twoAccounts.rfind("<ACCTID>123"), 11, "<ACCTID>456");
    // 100000 unclosed <A> tags followed by 100000 </B> tags, which the table expects to be refused
    // as not OFX.
    std::string deeplyNested = "<OFX>";
    for (int i = 0; i < 100000; ++i) deeplyNested += "<A>";
    for (int i = 0; i < 100000; ++i) deeplyNested += "</B>";
    struct Row { std::string bytes; std::string_view error; };
    // Text without OFX markup, or a header with no body, is not OFX. A sign-on alone, or a
    // statement response holding only an error STATUS, has no statement. Two accounts are refused.
    // A file cut inside a transaction, inside a comment or inside a tag name reads as truncated.
    const Row rows[] = {
        {"Date,Amount\n01/01/2024,-5\n", kNotOfx},
        {"OFXHEADER:100\r\n\r\n", kNotOfx},
        {"<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</STATUS></SONRS></SIGNONMSGSRSV1></OFX>", kOfxNoStatement},
        {"<OFX><BANKMSGSRSV1><STMTTRNRS><STATUS><CODE>2000<SEVERITY>ERROR</STATUS></STMTTRNRS></BANKMSGSRSV1></OFX>",
         kOfxNoStatement},
        {twoAccounts, kOfxSeveralStatements},
        {bankOfx(two).substr(0, bankOfx(two).find("<NAME>B")), kOfxTruncated},
        {"<OFX><BANKMSGSRSV1><STMTRS><BANKTRANLIST><STMTTRN><TRNAMT>-1</STMTTRN><!-- cut", kOfxTruncated},
        {"<OFX><BANKMSGSRSV1><STMTRS><BANKTRANLIST><STMTTRN><TRNAMT", kOfxTruncated},
        {deeplyNested, kNotOfx},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        auto read = readOfx(row.bytes);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), row.error);
    }
    // Several statements of one account read as one.
    auto same = readOfx(sameAccountTwice);
    ASSERT_TRUE(same.ok()) << same.error();
    // The statements of one account are joined in file order.
    EXPECT_EQ(rowLines(same->rows.rows),
              (std::vector<std::string>{"2024-07-15 expense 1 A", "2024-07-16 expense 2 B", "2024-07-17 expense 3 C"}));
}

TEST(OfxFiles, NoStartOfAFileIsReadAsAStatement) {
    // A download cut anywhere before the end of the document gives no rows at all, never some.
    for (const char* file : {"cba_ofx102.ofx", "westpac_card_ofx211.ofx", "anz_savings.qfx"}) {
        const std::string bytes = statementFile(file);
        // end is just past "</OFX>", which is six characters long. Every shorter prefix, from zero
        // bytes up, must fail, and the prefix of exactly end bytes must read.
        const std::size_t end = bytes.find("</OFX>") + 6;
        for (std::size_t size = 0; size < end; ++size) {
            auto read = readOfx(std::string_view(bytes).substr(0, size));
            ASSERT_FALSE(read.ok()) << file << " cut at " << size;
            EXPECT_TRUE(read.error() == kOfxTruncated || read.error() == kNotOfx) << read.error();
        }
        EXPECT_TRUE(readOfx(std::string_view(bytes).substr(0, end)).ok());
    }
}

// The preview of an OFX file's rows against `ledger`, into `account`.
Preview previewOfx(std::string_view bytes, const ledger::LedgerData& ledger, std::string account = "everyday") {
    // A failed read is recorded and an empty preview is returned, so later checks see an empty
    // preview.
    auto read = readOfx(bytes, std::move(account));
    EXPECT_TRUE(read.ok()) << read.error();
    return read.ok() ? previewRows(read->rows, ledger) : Preview{};
}

ledger::LedgerPtr imported(const ledger::LedgerPtr& ledger, Preview preview) {
    // Imports the whole preview with source "ofx" into everyday, with ids new-1, new-2 and so on.
    // On failure the ledger passed in is returned unchanged.
    auto done = importStatement(ledger, std::move(preview), {"ofx", "everyday", std::nullopt}, countingIds());
    EXPECT_TRUE(done.ok()) << done.error();
    return done.ok() ? done->ledger : ledger;
}

TEST(OfxDuplicates, TheBanksIdDecidesWhichRowsAreAlreadyHeld) {
    const std::string file = statementFile("cba_ofx102.ofx");
    auto empty = ledgerWith({});
    Preview first = previewOfx(file, *empty);
    EXPECT_EQ(first.fresh.size(), 5u);  // two coffees alike in all but their FITID both count
    EXPECT_EQ(first.duplicates, 0u);
    auto ledger = imported(empty, first);
    // The first imported row stores its FITID and "ofx" as its source in its data.
    EXPECT_EQ(ledger::items(ledger->transactions)[0]->data["fitId"].asString(), "202407010001");
    EXPECT_EQ(ledger::items(ledger->transactions)[0]->data["importedFrom"].asString(), "ofx");
    EXPECT_FALSE(ledger::bankIdentity(*ledger::items(ledger->transactions)[0]).has_value());  // stays editable

    Preview again = previewOfx(file, *ledger);
    // Read again over the ledger it was imported into, all five rows are held by FITID.
    EXPECT_TRUE(again.fresh.empty());
    EXPECT_EQ(again.duplicates, 5u);

    // A third coffee that day, alike in everything but its FITID, is new; a row whose
    // description the user has since changed is still the one held.
    auto edited = ledger::with(ledger::items(ledger->transactions)[2], "description", json::Value("Payday"));
    auto editedLedger = std::make_shared<ledger::LedgerData>(*ledger);
    auto rows = ledger::items(ledger->transactions);
    rows[2] = edited;
    editedLedger->transactions = ledger::makeCollection(std::move(rows));
    // A later file for the same account number as the cba fixture, with one new FITID and one that
    // is already held.
    const std::string next = bankOfx(
        transaction("20240701", "-4.50", "BEAN &amp; LEAF CAFE", "", "202407010003") +
            transaction("20240702", "2500.00", "SALARY ACME PTY LTD", "", "202407020001"),
        "06200012345678");
    Preview later = previewOfx(next, *editedLedger);
    EXPECT_EQ(rowLines(later.fresh), (std::vector<std::string>{"2024-07-01 expense 4.5 BEAN & LEAF CAFE"}));
    // Only the row with the held FITID 202407020001 counts as a duplicate.
    EXPECT_EQ(later.duplicates, 1u);

    // FITIDs are the bank's per account: the same file into another account is all new.
    EXPECT_EQ(previewOfx(file, *ledger, "card").fresh.size(), 5u);
}

TEST(OfxDuplicates, RowsWithAndWithoutTheBanksIdMeetByTheirKey) {
    const std::string coffee = transaction("20240701", "-4.50", "COFFEE", "", "A");
    // The same FITID twice in one file is one transaction.
    Preview twice = previewOfx(bankOfx(coffee + coffee), *ledgerWith({}));
    // The second copy of FITID A is counted as a duplicate of the first within the same file.
    EXPECT_EQ(twice.fresh.size(), 1u);
    EXPECT_EQ(twice.duplicates, 1u);

    // Rows typed or imported from a CSV carry no FITID; an OFX row like one of them is that row.
    auto typed = ledgerWith({testing::txOf(
        R"({"id":"t","date":"2024-07-01","type":"expense","amount":4.5,"description":"coffee","account":"everyday"})")});
    // Of the two COFFEE rows, one matches the typed "coffee" despite the difference in case, and
    // the other is new.
    Preview overTyped = previewOfx(bankOfx(coffee + transaction("20240701", "-4.50", "COFFEE", "", "B")), *typed);
    EXPECT_EQ(overTyped.fresh.size(), 1u);
    EXPECT_EQ(overTyped.duplicates, 1u);

    // And a CSV row like one imported from OFX is held already.
    auto fromOfx = imported(ledgerWith({}), previewOfx(bankOfx(coffee), *ledgerWith({})));
    Preview csv = testing::previewOf("Date,Description,Amount\n01/07/2024,Coffee,-4.50\n01/07/2024,Coffee,-4.50\n",
                                     *fromOfx);
    // Each held row takes at most one incoming row: of the two identical CSV coffees, one meets
    // the OFX row and the other is fresh.
    EXPECT_EQ(csv.fresh.size(), 1u);
    EXPECT_EQ(csv.duplicates, 1u);
}

TEST(OfxDuplicates, WithoutDuplicatesMatchesTheBanksIdWithinItsAccount) {
    // Builds an imported 4.50 expense on 2024-07-01. An empty fitId gives a row without a FITID,
    // like the held TEA.
    auto row = [](std::string_view account, std::string_view fitId, std::string_view description) {
        return importedRow("2024-07-01", description, 4.5, ledger::kExpense, Target{std::string(account)}, fitId);
    };
    const std::vector<ledger::TxPtr> held = {row("everyday", "A", "COFFEE"), row("card", "B", "COFFEE"),
                                             row("everyday", "", "TEA")};
    FreshRows fresh = withoutDuplicates(held, {
        row("everyday", "A", "RENAMED"),  // held, by its FITID
        row("everyday", "B", "COFFEE"),   // new: rows with FITIDs never meet by key
        row("card", "B", "COFFEE"),       // held
        row("everyday", "", "COFFEE"),    // new: the held COFFEE is A, matched already
        row("everyday", "C", "TEA"),      // held, by key: the TEA held has no FITID
    });
    // Three rows are held: A by FITID in everyday, B by FITID in card, and TEA by key, because the
    // held TEA has no FITID, even though the incoming TEA carries C.
    EXPECT_EQ(fresh.duplicates, 3u);
    std::vector<std::string> kept;
    for (const auto& tx : fresh.rows)
        kept.push_back(std::string(tx->account) + " " + std::string(tx->data["fitId"].asString()) + " " +
                       std::string(tx->description));
    // Fresh rows keep their input order. The empty FITID prints as nothing, which leaves the
    // double space.
    EXPECT_EQ(kept, (std::vector<std::string>{"everyday B COFFEE", "everyday  COFFEE"}));
}

}  // namespace
}  // namespace oxbel::import
