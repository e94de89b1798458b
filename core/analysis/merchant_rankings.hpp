#pragma once
// The merchants the user paid most: spending grouped by merchant key, largest total first.
//
// Invariants:
// - Only spending counts (the flow summary's rule); a row whose description reduces to an empty
//   key has no merchant and is left out.
// - A merchant's label is the description of its latest row (a later or equal date replaces it),
//   unless the user gave the key an alias. Ties on the total go by label in locale order.
// - Its account and profile are the ones met most often, the first met on a tie; `accountMixed`
//   and `profileMixed` say more than one occurred. A row without a profile is a "Personal" row.
// - `share` is the merchant's part of all the spending handed in, in percent.
// - Sums are whole cents.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::analysis {

struct MerchantRank {
    std::string key;
    std::string label;
    std::int64_t total = 0;  // cents
    std::size_t count = 0;
    std::string latestDate;
    std::string firstDescription;  // the description of the first row met
    std::string account;
    bool accountMixed = false;
    std::string profile;
    bool profileMixed = false;
    double avg = 0;    // dollars per row
    double share = 0;  // percent of the spending handed in
};

// `aliases` is the settings' `merchants` object (null for none).
std::vector<MerchantRank> topMerchants(std::span<const ledger::TxPtr> transactions, std::size_t limit,
                                       const json::Value& aliases);
// The same over rows held by pointer (a category report's).
std::vector<MerchantRank> topMerchants(std::span<const ledger::Transaction* const> transactions, std::size_t limit,
                                       const json::Value& aliases);

}  // namespace oxbel::analysis
