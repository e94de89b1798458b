/*
 * Tests the undo-step names. A description is trimmed, put in curly quotes and cut to forty
 * characters with an ellipsis; a blank one falls back to a generic noun. Count-based steps pick
 * singular or plural nouns.
 */
#include "core/owner/undo_steps.hpp"

#include <gtest/gtest.h>

namespace oxbel::owner {
namespace {

TEST(UndoSteps, NamesQuoteTheDescriptionShortEnoughForAToast) {
    struct Row {
        std::string name;
        std::string expected;
    };
    const std::string forty(40, 'a');
    const Row rows[] = {
        {saveStep("Coffee", false), "Add “Coffee”"},
        {saveStep("  Coffee  ", true), "Edit “Coffee”"},
        {deleteStep(""), "Delete transaction"},
        {deleteStep(" \t"), "Delete transaction"},
        {deleteStep(forty), "Delete “" + forty + "”"},
        {deleteStep(forty + "b"), "Delete “" + std::string(39, 'a') + "…”"},
        {deleteStep(std::string(38, 'a') + " ébc"), "Delete “" + std::string(38, 'a') + "…”"},
        {importStep(1), "Import of 1 transaction"},
        {importStep(12), "Import of 12 transactions"},
        {linkTransfersStep(1), "Link 1 transfer"},
        {linkTransfersStep(3), "Link 3 transfers"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.name, row.expected);
}

}  // namespace
}  // namespace oxbel::owner
