#pragma once
// The profile tree: which accounts feed each profile, and how much moved along each link.
//
// Invariants:
// - Only money that counts and has a direction moves along a link (transfers between own
//   accounts do not); "Unassigned" rows are left out until the user assigns them.
// - An account reference resolves by id, then by name or short code (older data), else stays the
//   text it is; a row without one is "No account".
// - The tree keeps the 8 accounts and the 8 profiles that moved the most (gross), so it stays
//   readable; it says when links were left out.
// - Sums are whole cents.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/categories.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::views {

struct TreeLink {
    std::string accountId;  // "" when the reference names no account of the ledger
    std::string accountName;
    std::string tag;        // the account's short code
    std::int64_t inCents = 0;
    std::int64_t outCents = 0;
    std::string net;        // in − out, signed with cents
    bool negative = false;
    std::string flow;       // "$120.00 in · $80.00 out"
};

struct TreeBranch {
    std::string profile;
    std::string color;
    std::int64_t netCents = 0;
    std::string net;   // short signed form: "+$1.2k", "-$15k", "+$950"
    bool negative = false;
    std::string kept;  // "kept · 2 accounts"
    std::vector<TreeLink> links;
};

struct ProfileTree {
    std::string period;  // "month", "fy" or "all"
    std::vector<TreeBranch> branches;
    std::size_t trimmed = 0;
    std::string note;    // "Nothing moved in this period." / "Showing the largest 8 accounts per profile." / ""
};

// The tree over `rows`, the transactions of the window `period` ("month", "fy" or "all") that the
// caller chose; accounts and profiles come from `ledger`.
ProfileTree profileTree(std::span<const ledger::TxPtr> rows, const ledger::LedgerData& ledger,
                        std::string_view period);

// The tree's short signed amount: a sign, "$", and thousands as "k" (one decimal below 10,000).
std::string shortSignedMoney(std::int64_t cents);

}  // namespace oxbel::views
