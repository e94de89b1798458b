#include <gtest/gtest.h>

#include "core/owner/ledger_owner.hpp"
#include "core/pairing/manual_links.hpp"
#include "core/pairing/transfer_review.hpp"
#include "core/records/versions.hpp"
#include "tests/api/session_rig.hpp"

namespace oxbel::api {
namespace {

// Two manual accounts and a transfer's two legs not yet linked, behind the transactions screen's
// and the import dialog's commands.
struct LinkRig : testing::SessionRig {
    LinkRig() {
        clock.day = "2025-01-20";
        store.putRecord("accounts", "A", R"({"id":"A","name":"Everyday","short":"EVD"})");
        store.putRecord("accounts", "S", R"({"id":"S","name":"Saver","short":"SAV"})");
        store.putRecord("transactions", "sent", R"({"id":"sent","date":"2025-01-08","type":"sent","amount":60,"account":"A","description":"To saver"})");
        store.putRecord("transactions", "loose", R"({"id":"loose","date":"2025-01-09","type":"received","amount":60,"account":"S","description":"From everyday"})");
        owner.load();
        store.writes = 0;
        addTransactionCommands(table, session);
        addImportCommands(table, session);
    }
};

// A refused save was announced as a success ("Linked as a transfer…"), replacing the owner's
// warning on the page. The change still stands in memory; only its announcement changes.
TEST(LedgerSession, AChangeTheStoreRefusedIsAnnouncedAsTheSaveFailure) {
    const json::Value link = json::Object{{"id", "sent"}, {"other", "loose"}};
    const json::Value pairs = json::Object{{"pairs", json::Array{json::Object{{"out", "sent"}, {"in", "loose"}}}}};
    struct Row {
        std::string_view command;
        json::Value args;
        std::string savedAnnouncement;
        // The announcement: the reply's text, or its "toast".
        std::string (*announced)(const json::Value& reply);
    };
    auto toastMember = [](const json::Value& reply) { return std::string(reply["toast"].asString()); };
    auto text = [](const json::Value& reply) { return std::string(reply.asString()); };
    const std::vector<Row> rows = {
        {"transaction_delete", json::Object{{"id", "loose"}}, "", toastMember},
        {"transaction_link", link, std::string(pairing::kLinkedByHand), toastMember},
        {"transfer_link", pairs, pairing::linkToast(1), text},
    };
    for (const Row& row : rows) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(row.command) + (refused ? ", refused" : ", saved"));
            LinkRig rig;
            if (refused) rig.store.failingWrites = {1};
            const ledger::LedgerPtr before = rig.owner.state();
            Reply reply = rig.table.invoke(row.command, row.args);
            ASSERT_TRUE(reply) << reply.error();
            EXPECT_EQ(row.announced(*reply), refused ? std::string(owner::kSaveFailed) : row.savedAnnouncement);
            EXPECT_NE(rig.owner.state(), before) << "the change stands either way";
            EXPECT_EQ(rig.notices.toasts.size(), refused ? 1u : 0u);
        }
    }
}

// One import's rows took the clock afresh each, so rows made in one step carried different
// creation times and a day's rows were listed in neither the file's order nor its reverse.
TEST(LedgerSession, IdsMadeTogetherShareOneCreationTime) {
    testing::SessionRig rig;
    const LedgerSession::Moment moment = rig.session->oneMoment();
    const std::string first = moment.nextId();
    rig.clock.ms += 5;
    const std::string second = moment.nextId();
    EXPECT_EQ(first.substr(0, 11), second.substr(0, 11));
    EXPECT_EQ(moment.at, records::isoTime(rig.clock.ms - 5)) << "the stamp is the ids' moment";
    EXPECT_NE(first, second);
    EXPECT_NE(rig.session->newId().substr(0, 11), first.substr(0, 11)) << "an id made later carries the later time";
}

}  // namespace
}  // namespace oxbel::api
