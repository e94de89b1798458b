/*
 * Drives the import dialog's commands through a session whose ledger has two bank accounts, E and
 * S, and one earlier CSV row. import_open takes the file as base64 and answers what it detected.
 * import_preview and import_confirm then take the chosen account, profile and, for CSV, column
 * mapping, and confirm adds the rows as one undoable step. PDFs are read on a worker and polled
 * through import_progress until kind is no longer "reading", while OFX, QFX and QIF are known by
 * content and read at once. transfer_review and transfer_link pair legs across imports, and
 * import_check weighs a file by size and name before it is read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/import/pdf_statement.hpp"
#include "core/text/base64.hpp"
#include "host/pdf_text.hpp"
#include "statement_pdf.hpp"
#include "tests/api/session_rig.hpp"
#include "tests/core/import/import_fixtures.hpp"

namespace oxbel::api {
namespace {

// An owner with two everyday accounts behind the import dialog's commands.
struct ImportRig : testing::SessionRig {

    ImportRig() {
        store.putRecord("accounts", "E", R"({"id":"E","name":"Everyday","short":"EVD","type":"bank"})");
        store.putRecord("accounts", "S", R"({"id":"S","name":"Saver","short":"SAV","type":"bank"})");
        // The "old" row makes every row count start at one and lets the transfer cases name an
        // existing leg.
        store.putRecord("transactions", "old", R"({"id":"old","date":"2025-03-01","type":"expense","amount":4.5,"account":"E","description":"Bakery","importedFrom":"csv"})");
        owner.load();
        addImportCommands(table, session);
    }

    // The file name is passed separately from the bytes, so tests can show that detection goes by
    // content rather than extension.
    Reply open(std::string_view csv, std::string_view name = "statement.csv") {
        return table.invoke("import_open", json::Object{{"name", name}, {"type", "text/csv"},
                                                        {"bytes", text::encodeBase64(csv)}});
    }

    // The argument text is built by hand, so sizes such as 1e300 and -1 reach the command as JSON
    // numbers.
    Reply check(std::string_view name, double size) {
        return table.invokeText("import_check", R"({"type":"","name":")" + std::string(name) + R"(","size":)" +
                                                    json::stringify(json::Value(size)) + "}");
    }

    static json::Value choice(std::string_view account, json::Value columns, bool hasHeader) {
        return json::Object{{"hasHeader", hasHeader}, {"columns", std::move(columns)}, {"account", account},
                            {"profile", "Personal"}};
    }

    // Counts the transactions the owner's state holds now.
    std::size_t rows() const { return ledger::items(owner.state()->transactions).size(); }
};

// Indexes are zero-based file columns. -1 for debit and credit leaves those roles unused.
json::Value columns(int date, int description, int amount) {
    return json::Object{{"date", date}, {"description", description}, {"amount", amount}, {"debit", -1}, {"credit", -1}};
}

TEST(ImportCommands, AColumnDetectionMissesIsMappedByHandAndTheImportIsOneUndoableStep) {
    ImportRig rig;
    // Descriptions that are all numbers leave the description role unfound.
    auto opened = rig.open("Date,Amount,Ref\n01/03/2025,-4.50,1001\n02/03/2025,-20.00,1002\n02/03/2025,-20.00,1002\n");
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ((*opened)["message"].asString(), "Couldn't identify: description. Map the columns below.");
    // Ref, the file's third column, is at index 3 of the choices under a one-based label, so one
    // choice comes before the file's columns.
    EXPECT_EQ((*opened)["choices"].asArray()[3]["label"].asString(), "3. Ref");
    EXPECT_EQ((*opened)["targets"]["accounts"].asArray().size(), 2u);

    auto preview = rig.table.invoke("import_preview", ImportRig::choice("E", columns(0, 2, 1), true));
    ASSERT_TRUE(preview) << preview.error();
    const json::Value& box = (*preview)["preview"];
    EXPECT_EQ(box["fresh"].asNumber(), 3);
    EXPECT_EQ(box["dateRange"].asString(), "01/03/2025 to 02/03/2025");
    // The out total is 4.50 + 20.00 + 20.00 = 44.50.
    EXPECT_EQ(box["out"].asString(), "44.50");
    EXPECT_EQ(box["first"].asArray()[0]["amount"].asString(), "-4.50");
    EXPECT_EQ(box["action"].asString(), "Import 3");

    auto done = rig.table.invoke("import_confirm", ImportRig::choice("E", columns(0, 2, 1), true));
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ((*done)["toast"].asString(), "Imported 3 transactions");
    EXPECT_EQ(rig.rows(), 4u);
    EXPECT_EQ(ledger::items(rig.owner.state()->transactions)[0]->data["importedFrom"].asString(), "csv");
    // Undo answers the step's description and removes all three imported rows, leaving the one
    // earlier row.
    EXPECT_EQ(rig.owner.undo(), "Import of 3 transactions");
    EXPECT_EQ(rig.rows(), 1u) << "one undo takes the whole import back";
}

TEST(ImportCommands, TheSameFileTwiceAddsNothingTheSecondTime) {
    ImportRig rig;
    const std::string csv = "Date,Description,Amount\n01/03/2025,Coffee,-4.50\n01/03/2025,Coffee,-4.50\n";
    ASSERT_TRUE(rig.open(csv));
    ASSERT_TRUE(rig.table.invoke("import_confirm", ImportRig::choice("E", columns(0, 1, 2), true)));
    ASSERT_TRUE(rig.open(csv));
    auto again = rig.table.invoke("import_preview", ImportRig::choice("E", columns(0, 1, 2), true));
    ASSERT_TRUE(again);
    // All rows of the second open are now duplicates. With nothing fresh, the action label drops
    // its count and confirm is refused.
    EXPECT_EQ((*again)["preview"]["fresh"].asNumber(), 0);
    EXPECT_EQ((*again)["preview"]["duplicates"].asNumber(), 2);
    EXPECT_EQ((*again)["preview"]["action"].asString(), "Import");
    EXPECT_FALSE(rig.table.invoke("import_confirm", ImportRig::choice("E", columns(0, 1, 2), true)));
    // The ledger still holds the earlier row plus the two from the first import.
    EXPECT_EQ(rig.rows(), 3u);
}

TEST(ImportCommands, TwoLegsInTwoFilesAreOfferedAsOnePairAndLinkedInOneStep) {
    ImportRig rig;
    ASSERT_TRUE(rig.open("Date,Description,Amount\n03/03/2025,To saver,-120.00\n"));
    auto first = rig.table.invoke("import_confirm", ImportRig::choice("E", columns(0, 1, 2), true));
    ASSERT_TRUE(first);
    // The first leg alone finds no transfer. The second import, 120 in one day later, finds it.
    EXPECT_FALSE((*first)["transfersFound"].asBool());
    ASSERT_TRUE(rig.open("Date,Description,Amount\n04/03/2025,From everyday,120.00\n"));
    auto second = rig.table.invoke("import_confirm", ImportRig::choice("S", columns(0, 1, 2), true));
    ASSERT_TRUE(second);
    ASSERT_TRUE((*second)["transfersFound"].asBool());

    auto review = rig.table.invoke("transfer_review", json::Object{{"window", 3}, {"includeTyped", true},
                                                                   {"newIds", (*second)["newIds"]}});
    ASSERT_TRUE(review) << review.error();
    const auto& candidates = (*review)["candidates"].asArray();
    ASSERT_EQ(candidates.size(), 1u);
    // The out line gives the ISO date and the amount with a minus sign.
    EXPECT_EQ(candidates[0]["outLine"].asString(), "Out: Expense · 2025-03-03 · Everyday · To saver · −$120.00");
    EXPECT_EQ(candidates[0]["gap"].asString(), "1d apart");

    auto linked = rig.table.invoke(
        "transfer_link",
        json::Object{{"pairs", json::Array{json::Object{{"out", candidates[0]["out"]}, {"in", candidates[0]["in"]}}}}});
    ASSERT_TRUE(linked) << linked.error();
    // After linking, both imported legs carry a transferPairId, and one undo clears both.
    EXPECT_EQ(linked->asString(), "Linked 1 transfer · excluded from income and spending");
    for (const auto& tx : ledger::items(rig.owner.state()->transactions))
        if (tx->id != "old") {
            EXPECT_FALSE(tx->transferPairId.empty()) << tx->description;
        }
    EXPECT_EQ(rig.owner.undo(), "Link 1 transfer");
    for (const auto& tx : ledger::items(rig.owner.state()->transactions))
        EXPECT_TRUE(tx->transferPairId.empty()) << "one undo unpairs both legs";
}

TEST(ImportCommands, BadInputGetsAClearMessageAndChangesNothing) {
    ImportRig rig;
    struct Case {
        const char* name;
        const char* command;
        const char* args;
        // A null error means only that the call is refused is checked.
        const char* error;  // null: any message
    };
    ASSERT_TRUE(rig.open("Date,Description,Amount\n01/03/2025,Coffee,-4.50\n"));
    const char* columns = R"("columns":{"date":0,"description":1,"amount":2})";
    // Maps description to column 7 of a three-column file.
    const std::string outside = std::string(R"({"hasHeader":true,"profile":"Personal","account":"E","columns":{"date":0,"description":7}})");
    const std::string unknown = std::string(R"({"hasHeader":true,"profile":"Personal","account":"nope",)") + columns + "}";
    const std::string profile = std::string(R"({"hasHeader":true,"profile":"Nobody","account":"E",)") + columns + "}";
    const Case cases[] = {
        {"column outside the file", "import_preview", outside.c_str(),
         "The description column is not one of this file's columns."},
        {"unknown account", "import_confirm", unknown.c_str(), "Choose the account to import into."},
        {"unknown profile", "import_confirm", profile.c_str(), "Choose a profile from the list."},
        {"bad window", "transfer_review", R"({"window":5,"includeTyped":false})", "Match within 3, 7, 14 or 30 days."},
        {"huge window", "transfer_review", R"({"window":1e300,"includeTyped":false})", "Match within 3, 7, 14 or 30 days."},
        {"huge column", "import_preview", R"({"hasHeader":true,"profile":"Personal","account":"E","columns":{"date":1e300}})",
         "The date column is not one of this file's columns."},
        {"unknown leg", "transfer_link", R"({"pairs":[{"out":"x","in":"old"}]})", "That transaction no longer exists."},
        {"legs no longer pairable", "transfer_link", R"({"pairs":[{"out":"old","in":"old"}]})",
         "Those transactions can no longer be linked."},
        {"not base64", "import_open", R"({"name":"a.csv","type":"","bytes":"%%%"})", nullptr},
        {"empty file", "import_open", R"({"name":"a.csv","type":"","bytes":""})", "File is empty."},
        {"after the open failed", "import_confirm", unknown.c_str(), "Choose a file first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = rig.table.invokeText(c.command, c.args);
        ASSERT_FALSE(reply);
        if (c.error) {
            EXPECT_EQ(reply.error(), c.error);
        }
    }
    // No refused call may have added a row.
    EXPECT_EQ(rig.rows(), 1u);
}

// A chosen file of any size was read by the page and decoded by the host.
TEST(ImportCommands, AFileTooLargeForAStatementIsRefusedBeforeItIsReadOrDecoded) {
    ImportRig rig;
    const std::string refused = "That file is larger than 64 MB, too large for a bank statement.";
    // 64 MB is 64 × 1024 × 1024 = 67,108,864 bytes. A size equal to that passes, and one byte more
    // is refused.
    const double cap = 64.0 * 1024 * 1024;
    struct Case {
        const char* name;
        const char* file;
        double size;
        bool refused;
    };
    const Case cases[] = {
        {"at the cap", "statement.csv", cap, false},
        {"just over", "statement.csv", cap + 1, true},
        {"past any integer", "statement.csv", 1e300, true},
        {"a PDF statement", "statement.pdf", cap + 1, true},
        {"a backup, whatever its size", "oxbel-backup.json", cap + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto checked = rig.check(c.file, c.size);
        ASSERT_TRUE(checked) << checked.error();
        // A pass answers null, and a refusal answers the message text.
        EXPECT_EQ(checked->isNull() ? "" : checked->asString(), c.refused ? refused : "");
    }
    // A negative size fails the call outright instead of answering a refusal message.
    EXPECT_FALSE(rig.check("a.csv", -1));

    // A page that sends the file anyway: refused from the payload's length, before decoding it.
    const std::string overCap((static_cast<std::size_t>(cap) / 3 + 1) * 4, 'A');
    auto opened = rig.table.invokeText("import_open", R"({"name":"statement.csv","type":"text/csv","bytes":")" + overCap + "\"}");
    ASSERT_FALSE(opened);
    // The refusal matches import_check's text, and no rows were added.
    EXPECT_EQ(opened.error(), refused);
    EXPECT_EQ(rig.rows(), 1u);
}

TEST(ImportCommands, ANewAccountIsCheckedAndCreatedWithTheImport) {
    ImportRig rig;
    ASSERT_TRUE(rig.open("Date,Description,Amount\n01/03/2025,Coffee,-4.50\n"));
    // newAccountName takes the place of account for these previews and confirms.
    auto withName = [](std::string_view name) {
        return json::Value(json::Object{{"hasHeader", true}, {"columns", columns(0, 1, 2)},
                                        {"newAccountName", name}, {"profile", "Personal"}});
    };
    // The name check ignores surrounding spaces and letter case, so " everyday " clashes with
    // Everyday. The problem comes back inside a successful preview.
    auto taken = rig.table.invoke("import_preview", withName(" everyday "));
    ASSERT_TRUE(taken);
    EXPECT_EQ((*taken)["accountProblem"].asString(),
              "There is already an account called \"everyday\". Choose it from the list, or name this one differently.");
    const std::size_t before = ledger::items(rig.owner.state()->accounts).size();
    auto fine = rig.table.invoke("import_confirm", withName("CBA Everyday"));
    ASSERT_TRUE(fine) << fine.error();
    const auto& accounts = ledger::items(rig.owner.state()->accounts);
    ASSERT_EQ(accounts.size(), before + 1);
    EXPECT_EQ(accounts.back()->name, "CBA Everyday");
    // The imported row at the front of the transactions is filed under the new account's id.
    EXPECT_EQ(ledger::items(rig.owner.state()->transactions)[0]->account, accounts.back()->id);
}

}  // namespace
}  // namespace oxbel::api

namespace oxbel::api {
namespace {

// Opens a PDF under a name that does not say so and asks import_progress until it has been read,
// checking that the page reached only ever grows.
Reply readPdf(ImportRig& rig, const std::string& pdf) {
    // The .txt name shows that the PDF is recognised by its content.
    auto opened = rig.open(pdf, "statement.txt");
    if (!opened) return opened;
    EXPECT_EQ((*opened)["kind"].asString(), "reading");
    double reached = 0;
    // Polls up to 1000 times, 5 ms apart, and returns the first answer that fails or whose kind is
    // no longer "reading".
    for (int i = 0; i < 1000; ++i) {
        Reply reply = rig.table.invoke("import_progress", json::Object{});
        if (!reply || (*reply)["kind"].asString() != "reading") return reply;
        // The page reported must never go backwards between polls.
        EXPECT_GE((*reply)["page"].asNumber(), reached);
        reached = (*reply)["page"].asNumber();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Reply::failure("still reading");
}

// PDF, OFX and QIF previews take only an account and a profile, with no column mapping.
json::Value into(std::string_view account) { return json::Object{{"account", account}, {"profile", "Personal"}}; }

TEST(ImportCommands, APdfStatementIsReadOnAWorkerPreviewedWithItsReportAndImported) {
    ImportRig rig;
    const std::string pdf = tools::pdfFile(tools::statementPages(12, 5));
    auto read = readPdf(rig, pdf);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ((*read)["kind"].asString(), "pdf");
    EXPECT_EQ((*read)["targets"]["accounts"].asArray().size(), 2u);

    auto preview = rig.table.invoke("import_preview", into("E"));
    ASSERT_TRUE(preview) << preview.error();
    EXPECT_EQ((*preview)["preview"]["fresh"].asNumber(), 12);
    EXPECT_EQ((*preview)["preview"]["first"].asArray()[0]["description"].asString(), "CARD PURCHASE SHOP 0");
    const json::Value& report = (*preview)["report"];
    EXPECT_EQ(report["read"].asNumber(), 12);
    EXPECT_EQ(report["skipped"].asNumber(), 0);
    EXPECT_EQ(report["guessed"].asNumber(), 0);
    EXPECT_TRUE(report["guessedNote"].isNull());
    // The PDF's opening and closing balances agree with the sum of the twelve rows read.
    EXPECT_TRUE(report["balanceCheck"]["addsUp"].asBool());
    EXPECT_EQ(report["balanceCheck"]["text"].asString(),
              "The rows read add up to the change between the opening balance (2,500.00) and the closing balance "
              "(5,009.39).");

    auto done = rig.table.invoke("import_confirm", into("E"));
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ((*done)["toast"].asString(), "Imported 12 transactions");
    EXPECT_EQ(ledger::items(rig.owner.state()->transactions)[0]->data["importedFrom"].asString(), "pdf");

    // Reading the same PDF again finds all twelve rows already in the ledger.
    ASSERT_TRUE(readPdf(rig, pdf));
    auto again = rig.table.invoke("import_preview", into("E"));
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["preview"]["duplicates"].asNumber(), 12);
}

TEST(ImportCommands, APdfThatCannotBeReadSaysWhyAndClosingStopsTheReading) {
    ImportRig rig;
    // Each unreadable PDF ends the reading with its own constant message. Afterwards no file is
    // chosen, so import_progress answers kNoFileChosen.
    EXPECT_EQ(readPdf(rig, tools::pdfFile({tools::PdfPage{{}, true}})).error(), import::kPdfNoText);
    EXPECT_EQ(readPdf(rig, "%PDF-1.7 and nothing more").error(), host::kPdfDamaged);
    EXPECT_EQ(readPdf(rig, tools::pdfFile({tools::PdfPage{{{40, 700, 9, "Nothing to see"}}, false}})).error(),
              import::kPdfNoRows);
    EXPECT_EQ(rig.table.invoke("import_progress", json::Object{}).error(), import::kNoFileChosen);

    ASSERT_TRUE(rig.open(tools::pdfFile(tools::statementPages(400, 40)), "long.pdf"));
    // Closing straight after the open drops the file. Progress and preview then both answer
    // kNoFileChosen, and nothing is imported.
    ASSERT_TRUE(rig.table.invoke("import_close", json::Object{}));
    EXPECT_EQ(rig.table.invoke("import_progress", json::Object{}).error(), import::kNoFileChosen);
    EXPECT_EQ(rig.table.invoke("import_preview", into("E")).error(), import::kNoFileChosen);
    EXPECT_EQ(rig.rows(), 1u);
}

// OFX, QFX and QIF files are told by their content and read whole, as a PDF is but at once: the
// dialog offers only where they go, reports what was read, and imports them as themselves.
TEST(ImportCommands, OfxAndQifStatementsAreReadWholeByTheirContent) {
    struct Case { const char* fixture; const char* format; };
    // Each case builds a fresh rig, so row counts and duplicates do not carry over between
    // fixtures.
    for (const Case c : {Case{"cba_ofx102.ofx", "ofx"}, Case{"anz_savings.qfx", "ofx"}, Case{"nab_bank.qif", "qif"}}) {
        SCOPED_TRACE(c.fixture);
        ImportRig rig;
        // A .csv name on an OFX, QFX or QIF file shows that its content decides the kind.
        auto opened = rig.open(testing::statementFile(c.fixture), "download.csv");
        ASSERT_TRUE(opened) << opened.error();
        EXPECT_EQ((*opened)["kind"].asString(), c.format);
        auto preview = rig.table.invoke("import_preview", into("S"));
        ASSERT_TRUE(preview) << preview.error();
        const json::Value& box = (*preview)["preview"];
        const json::Value& report = (*preview)["report"];
        ASSERT_GT(box["fresh"].asNumber(), 0);
        // Every row read is either fresh or a duplicate, and every skipped row is counted as
        // unreadable. These formats carry no balance check.
        EXPECT_EQ(report["read"].asNumber(), box["fresh"].asNumber() + box["duplicates"].asNumber());
        EXPECT_EQ(report["skipped"].asNumber(), box["unreadable"].asNumber());
        EXPECT_TRUE(report["balanceCheck"].isNull());
        auto done = rig.table.invoke("import_confirm", into("S"));
        ASSERT_TRUE(done) << done.error();
        const auto& rows = ledger::items(rig.owner.state()->transactions);
        // The ledger grows by exactly the fresh count, and the first row is tagged with its format
        // and filed under S.
        EXPECT_EQ(rows.size(), 1 + static_cast<std::size_t>(box["fresh"].asNumber()));
        EXPECT_EQ(rows[0]->data["importedFrom"].asString(), c.format);
        EXPECT_EQ(rows[0]->account, "S");
    }
}

}  // namespace
}  // namespace oxbel::api
