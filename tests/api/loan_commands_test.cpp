/*
 * Tests for the loan commands over a rig holding one 30-year mortgage, L1. Saving a form with no
 * id adds a loan, and saving one with an id edits the stored loan in place. Each save and delete
 * is one undo step, labelled with the loan's name. Refused requests leave the ledger state pointer
 * unchanged. The schedule, form and calculator commands answer views without changing anything.
 */
#include <gtest/gtest.h>

#include "core/records/tombstones.hpp"
#include "tests/api/session_rig.hpp"

namespace oxbel::api {
namespace {

struct LoanRig : testing::SessionRig {
    LoanRig() {
        // L1 keeps its figures as text and carries a note member that the form never sends, so the
        // edit test can show unsent members survive.
        store.putRecord("loans", "L1",
                        R"({"id":"L1","name":"Home","kind":"mortgage","principal":"500000","annualRate":"6","freq":"monthly","termYears":"30","startDate":"2025-01-02","repayment":"","fv":"","note":"kept"})");
        owner.load();
        addLoanCommands(table, session);
    }

    json::Value call(std::string_view name, std::string_view args) {
        Reply reply = table.invokeText(name, args);
        EXPECT_TRUE(reply) << name << ": " << (reply ? "" : reply.error());
        return reply ? *reply : json::Value();
    }
    // Reads a loan by its position in the loans collection: L1 is at 0, and an added loan follows
    // it.
    const json::Value& loan(std::size_t i) const { return (*owner.state()->loans)[i]->data; }
};

TEST(LoanCommands, SavingAddsAndEditsAsTypedAndUndoTakesEachBack) {
    LoanRig rig;
    // A form with no id adds a new loan. An empty name falls back to a title from the kind, here
    // "Car loan".
    json::Value view = rig.call("loan_save",
                                R"({"form":{"name":"","kind":"car","principal":"12000","annualRate":"0","freq":"monthly","termYears":"1","startDate":"2024-12-02","extra":"","upfrontFees":"","periodicFees":""}})");
    ASSERT_EQ(view["loans"].asArray().size(), 2u);
    EXPECT_EQ(view["loans"].asArray()[1]["title"].asString(), "Car loan");
    // 12,000 at 0% over one year of monthly payments is 1,000 a payment. After one payment, 11,000
    // is owed, plus L1's 500,000, giving 511,000.
    EXPECT_EQ(view["subtitle"].asString(), "2 loans · $511,000 still owing") << "the car loan has made one payment";
    EXPECT_EQ(rig.loan(1)["principal"].asString(), "12000");
    EXPECT_FALSE(rig.loan(1)["id"].asString().empty());

    // The edit sends only the id, name and principal. Every member it omits keeps its stored
    // value.
    rig.call("loan_save", R"({"form":{"id":"L1","name":"Home loan","principal":"450000"}})");
    EXPECT_EQ(rig.loan(0)["name"].asString(), "Home loan");
    EXPECT_EQ(rig.loan(0)["note"].asString(), "kept") << "members the form does not show survive an edit";
    EXPECT_EQ(rig.loan(0)["termYears"].asString(), "30");

    // Undo labels name the loan as it stood in that step. The edit is undone first, then the add.
    EXPECT_EQ(rig.owner.undo(), "Edit loan “Home loan”");
    EXPECT_EQ(rig.loan(0)["name"].asString(), "Home");
    EXPECT_EQ(rig.owner.undo(), "Add loan “Car loan”");
    EXPECT_EQ(rig.owner.state()->loans->size(), 1u);
}

TEST(LoanCommands, DeletingLeavesATombstoneThatUndoRemoves) {
    LoanRig rig;
    json::Value view = rig.call("loan_delete", R"({"id":"L1"})");
    EXPECT_TRUE(view["loans"].asArray().empty());
    EXPECT_EQ(view["empty"]["title"].asString(), "No loans tracked yet.");
    // Deleting records a tombstone naming the loans collection. Undo restores the loan and clears
    // the tombstone.
    const auto& deleted = *rig.owner.state()->deleted;
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].collection, "loans");
    EXPECT_EQ(rig.owner.undo(), "Delete loan “Home”");
    EXPECT_EQ(rig.owner.state()->loans->size(), 1u);
    EXPECT_TRUE(rig.owner.state()->deleted->empty());
}

TEST(LoanCommands, BadRequestsAreRefusedAndChangeNothing) {
    LoanRig rig;
    const auto before = rig.owner.state();
    // A principal sent as a number is refused, because form values must be text. A form that is
    // not an object is refused too.
    const Reply notText = rig.table.invokeText("loan_save", R"({"form":{"id":"L1","principal":450000}})");
    ASSERT_FALSE(notText);
    EXPECT_EQ(notText.error(), "The loan's principal must be text.");
    EXPECT_FALSE(rig.table.invokeText("loan_save", R"({"form":"L1"})"));
    EXPECT_EQ(rig.table.invokeText("loan_schedule", R"({"id":"gone"})").error(), "That loan no longer exists.");
    EXPECT_FALSE(rig.table.invokeText("loan_delete", R"({"id":"gone"})"));
    // The same state pointer shows that none of the refused requests replaced the ledger.
    EXPECT_EQ(rig.owner.state(), before);
}

TEST(LoanCommands, ScheduleFormAndCalculatorAnswerTheirViews) {
    LoanRig rig;
    const json::Value schedule = rig.call("loan_schedule", R"({"id":"L1"})");
    // 30 years of monthly payments is 360. The view shows 24 at the head, gives 334 as the gap,
    // and ends with a tail of two, the last numbered 360.
    EXPECT_EQ(schedule["head"].asArray().size(), 24u);
    EXPECT_EQ(schedule["gap"].asString(), "… 334 more payments …");
    EXPECT_EQ(schedule["tail"].asArray()[1]["n"].asString(), "360");

    const json::Value fresh = rig.call("loan_form", "{}");
    EXPECT_EQ(fresh["title"].asString(), "Add loan");
    EXPECT_EQ(fresh["values"]["startDate"].asString(), "2025-01-02");
    EXPECT_EQ(fresh["values"]["kind"].asString(), "mortgage");
    // A fresh form has no preview.
    EXPECT_TRUE(fresh["preview"].isNull());
    const json::Value stored = rig.call("loan_form", R"({"id":"L1"})");
    EXPECT_EQ(stored["title"].asString(), "Edit loan");
    EXPECT_EQ(stored["values"]["name"].asString(), "Home");

    const json::Value calculator = rig.call("loan_calculator", "{}");
    // The calculator's default is 10,000 at 6% a year compounded monthly for 10 years: 10,000 ×
    // 1.005^120 ≈ 18,193.97.
    EXPECT_EQ(calculator["value"].asString(), "$18,193.97");
    EXPECT_EQ(calculator["note"].asString(), "$10,000 compounding at 6% for 10 years.");
}

}  // namespace
}  // namespace oxbel::api
