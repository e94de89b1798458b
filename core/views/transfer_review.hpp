#pragma once
// The transfer review as the page draws it (ui/src/viewmodels.ts, `TransferReviewView`): the
// candidates for the window and the box, each with its two lines; when none is offered but some
// would be with typed rows, the note saying how many.

#include <string_view>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/pairing/transfer_review.hpp"

namespace oxbel::views {

json::Value transferReviewJson(const ledger::LedgerData& ledger, const pairing::ReviewOptions& options,
                               std::string_view dateFormat);

}  // namespace oxbel::views
