/*
 * Tests how a single transaction is shown and edited: the time and zone text, the detail view's
 * label and value pairs, the editor's choices for a bank-locked row, and the date format cycle.
 * Ledgers are built with ledgerFrom, where each transaction line reads as id, date, type, amount
 * and account, followed by optional JSON fields. Views are then built from that ledger and one of
 * its rows.
 */
#include <gtest/gtest.h>

#include "core/dates/date_format.hpp"
#include "core/views/transaction_detail.hpp"
#include "core/views/transaction_editor.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::views {
namespace {

using testing::ledgerFrom;

// Hours become 12-hour with am or pm, so 00 is 12am and 12 is 12pm, and seconds are dropped. The
// zone is trimmed first; Z and -00:00 both mean UTC, and the colon is optional. Named offsets get
// an abbreviation and a tooltip, other offsets show as UTC plus the offset, and an offset out of
// range or without a sign is dropped. A time that does not read blanks both fields, even when the
// zone is good.
TEST(TimeText, ReadsTwelveHourTimesAndKnownZones) {
    struct Row { std::string time, zone, text, tooltip; };
    const std::vector<Row> rows{
        {"9:05", "", "9:05am", ""},
        {"00:30:12", "+10:00", "12:30am AEST", "Australian Eastern Standard Time (Sydney, Melbourne, Brisbane)"},
        {"12:00", " Z ", "12:00pm UTC", "Coordinated Universal Time"},
        {"23:59", "-00:00", "11:59pm UTC", "Coordinated Universal Time"},
        {"13:15", "+0930", "1:15pm ACST", "Australian Central Standard Time (Adelaide, Darwin)"},
        {"13:15", "+05:30", "1:15pm UTC+05:30", "UTC offset +05:30"},
        {"13:15", "-03:00", "1:15pm UTC-03:00", "UTC offset -03:00"},
        {"13:15", "+15:00", "1:15pm", ""},
        {"13:15", "+10:60", "1:15pm", ""},
        {"13:15", "10:00", "1:15pm", ""},
        {"24:00", "+10:00", "", ""},
        {"9:60", "", "", ""},
        {"9h05", "", "", ""},
        {"", "+10:00", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time + " " + row.zone);
        const TimeText t = timeText(row.time, row.zone);
        EXPECT_EQ(t.text, row.text);
        EXPECT_EQ(t.tooltip, row.tooltip);
    }
}

// Flattens the detail's pairs into label=value strings, so a whole view compares as one vector.
std::vector<std::string> labels(const json::Value& detail) {
    std::vector<std::string> out;
    for (const json::Value& p : detail["pairs"].asArray())
        out.push_back(std::string(p["label"].asString()) + "=" + std::string(p["value"].asString()));
    return out;
}

// Only the fields a row has appear, always in a fixed order. Its account carries a connection id,
// so the fed row is bank-synced: it may not be deleted and gets the lock note. The transfer has a
// from account but no to account, which shows as a dash after the arrow.
TEST(DetailView, ShowsOnlyWhatTheRowHasInOrder) {
    auto ledger = ledgerFrom(R"(
        account a1 {"name": "Everyday", "connectionId": "c"}
        account a2 {"name": "Saver"}
        settings {"merchants": {"woolworths": "Woolies"}}
        fed  2025-02-01 expense  5 a1 {"deductible": true, "description": "WOOLWORTHS 123", "notes": "milk", "time": "18:40", "tzOffset": "+11:00", "card": "1234", "bankTxId": "b1"}
        move 2025-02-01 transfer 5 a2 {"fromAccount": "a2", "description": "Sweep"})");
    const json::Value fed = detailView(*ledger, *(*ledger->transactions)[0]);
    EXPECT_EQ(labels(fed), (std::vector<std::string>{"Note=milk", "To=WOOLWORTHS 123", "Merchant alias=Woolies",
                                                      "Time=6:40pm AEDT", "Bank=Everyday", "Card=\u2022\u2022\u2022\u2022 1234",
                                                      "Type=Expense \u00b7 deductible"}));
    EXPECT_FALSE(fed["mayDelete"].asBool());
    EXPECT_EQ(fed["lockNote"].asString(), "Synced from your bank. Remove the account in Settings to remove it.");
    const json::Value move = detailView(*ledger, *(*ledger->transactions)[1]);
    EXPECT_EQ(labels(move), (std::vector<std::string>{"To=Sweep", "Account=Saver \u2192 \u2014", "Type=Transfer"}));
    EXPECT_TRUE(move["mayDelete"].asBool());
}

// The bank-locked income may only switch between the two inflow types. Its account stays fixed,
// yet every account is still listed. The lock note ends by naming the fields that can still be
// edited.
TEST(EditorView, BankLockedIncomeOffersItsDirectionAndItsOwnAccount) {
    auto ledger = ledgerFrom(R"(
        account a1 {"name": "Everyday", "connectionId": "c"}
        account a2 {"name": "Saver"}
        fed 2025-02-01 income 5 a1 {"description": "Pay", "upId": "u1"})");
    const json::Value view = editorView(*ledger, *transactions::editForm(*ledger, "fed"));
    std::vector<std::string> types;
    for (const json::Value& t : view["types"].asArray()) types.emplace_back(t["label"].asString());
    EXPECT_EQ(types, (std::vector<std::string>{"Income", "Received"}));
    EXPECT_TRUE(view["accounts"]["fixed"].asBool());
    EXPECT_EQ(view["accounts"]["accounts"].asArray().size(), 2u) << "a locked row shows every account";
    EXPECT_TRUE(view["lockNote"].asString().ends_with("You can still reclassify the category, profile, notes, deductible and receipt."));
    EXPECT_EQ(view["saveLabel"].asString(), "Save changes");
}

// The cycle wraps from slash back to ISO. An unknown format is read as ISO, so it steps to
// day-month-year.
TEST(DateFormatCycle, GoesRoundTheFourFormats) {
    EXPECT_EQ(dates::nextDateFormat("iso"), "dmy");
    EXPECT_EQ(dates::nextDateFormat("slash"), "iso");
    EXPECT_EQ(dates::nextDateFormat("unknown"), "dmy") << "an unknown format reads as ISO";
}

}  // namespace
}  // namespace oxbel::views
