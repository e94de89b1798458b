#pragma once
// The names the undo history gives its steps, so undo and redo can say what they took back or
// did again ("Undone: Delete “Coffee”").
//
// Invariants:
// - Every undoable change is named here and nowhere else; a name is short enough for a toast:
//   a quoted description longer than kQuotedLength characters is cut with "…".

#include <cstddef>
#include <string>
#include <string_view>

namespace oxbel::owner {

inline constexpr std::size_t kQuotedLength = 40;
inline constexpr std::string_view kUndonePrefix = "Undone: ";
inline constexpr std::string_view kRedonePrefix = "Redone: ";
inline constexpr std::string_view kLinkStep = "Link transfer";
inline constexpr std::string_view kUnlinkStep = "Unlink transfer";
inline constexpr std::string_view kCategoriseStep = "Categorise by merchant";
inline constexpr std::string_view kFileStep = "File into accounts";
inline constexpr std::string_view kAssignStep = "Assign profiles";
inline constexpr std::string_view kRemoveConnectionStep = "Remove connection";
inline constexpr std::string_view kSortRecurringStep = "Sort a recurring payment";
inline constexpr std::string_view kAnswerStoppedStep = "Answer about a stopped payment";

// "Add “Coffee”", or "Edit “Coffee”" for a change to a row that existed; "transaction" without a
// description.
std::string saveStep(std::string_view description, bool edited);
std::string deleteStep(std::string_view description);
std::string importStep(std::size_t rows);
std::string linkTransfersStep(std::size_t pairs);
// "Add account “Spending”", "Edit account …", "Add bank …", "Edit bank …", "Remove bank …".
std::string accountStep(std::string_view name, bool edited);
std::string bankStep(std::string_view verb, std::string_view name);

// Changes to the Settings lists: "Add profile “Work”", "Delete category “Pets”", "Remove alias “COLES”".
std::string listStep(std::string_view action, std::string_view list, std::string_view name);
inline constexpr std::string_view kHospitalCoverOnStep = "Tick hospital cover";
inline constexpr std::string_view kHospitalCoverOffStep = "Untick hospital cover";

}  // namespace oxbel::owner
