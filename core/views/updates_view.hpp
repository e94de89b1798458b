#pragma once
// What the page shows of updates: the pill and the update dialog, the "What's new" dialog, and the
// question asked after a reinstall.
//
// Invariants:
// - Every text comes from here; the page only places them.
// - The reinstall question's counts name only what is there ("12 transactions, 1 account"), with
//   the en-AU digit grouping, and the question is never asked of an empty ledger.

#include <optional>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/updates/versions.hpp"

namespace oxbel::views {

// The pill, the Settings dot and the update dialog for `offered`; `running` "" when unknown.
json::Value updateOfferJson(std::string_view offered, std::string_view running);

// After a verified download that could not replace the executable: where it is and what to do.
std::string manualInstallText(std::string_view version, std::string_view file);

json::Value releaseNotesJson(const std::vector<updates::ReleaseNotes>& notes);

// "12 transactions, 1 account, 3 receipts"; "" for an empty ledger.
std::string reinstallCounts(const ledger::LedgerData& ledger);
// The question's texts, or null when there is nothing to ask about.
json::Value reinstallQuestionJson(const ledger::LedgerData& ledger, bool signedOut);

}  // namespace oxbel::views
