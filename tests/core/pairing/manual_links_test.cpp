/*
 * Tests the two guards for hand-made transfer links. manualLinkProblem returns a refusal text, or
 * no value, for a proposed pair of rows. unlinkProblem refuses a row that carries no pair id.
 */
#include "core/pairing/manual_links.hpp"

#include <gtest/gtest.h>

#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::pairing {
namespace {

using testing::txLine;

// The same message is expected for every refused pair, whichever rule failed.
constexpr std::string_view kNotOneTransfer =
    "These two cannot be one transfer: they need the same amount, in different accounts, one in and one out.";

TEST(ManualLinks, TwoRowsMayBeLinkedOnlyWhenTheyCouldBeOneTransfer) {
    struct Row {
        const char* name;
        const char* a;
        const char* b;
        bool refused;
    };
    // Each refused row breaks one rule: the amounts differ by a cent, both rows are in account A,
    // both rows are money out, or one row already has a transferPairId.
    const Row rows[] = {
        {"out and in of equal cents in two accounts", "o 2024-07-10 sent 50.00 A", "i 2024-07-11 received 50.00 B", false},
        {"a cent apart", "o 2024-07-10 sent 50.00 A", "i 2024-07-11 received 50.01 B", true},
        {"one account", "o 2024-07-10 sent 50.00 A", "i 2024-07-11 received 50.00 A", true},
        {"both out", "o 2024-07-10 sent 50.00 A", "i 2024-07-11 expense 50.00 B", true},
        {"already paired", R"(o 2024-07-10 sent 50.00 A {"transferPairId":"tp_o_x"})", "i 2024-07-11 received 50.00 B",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> problem = manualLinkProblem(*txLine(row.a), *txLine(row.b));
        if (row.refused)
            EXPECT_EQ(problem, std::string(kNotOneTransfer));
        else
            EXPECT_EQ(problem, std::nullopt);
    }
}

TEST(ManualLinks, OnlyOneSideOfAPairMayBeUnlinked) {
    // A row that carries a transferPairId may be unlinked, so no problem comes back.
    EXPECT_EQ(unlinkProblem(*txLine(R"(o 2024-07-10 sent 50.00 A {"transferPairId":"tp_o_i"})")), std::nullopt);
    EXPECT_EQ(unlinkProblem(*txLine("o 2024-07-10 sent 50.00 A")), "This transaction is not linked as a transfer.");
}

}  // namespace
}  // namespace oxbel::pairing
