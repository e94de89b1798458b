#pragma once
// Banks: how accounts are grouped on the Accounts screen, the overview and the exports.
//
// Invariants:
// - Explicit banks live in the settings list `banks`; an account belongs to one through its
//   `bankId`. Every other account falls into an implied group, keyed by its connection or its
//   short code, so no account is ever left out of the grouping.
// - Group ids are "bank:" + a record id (explicit) or "bank:" + the implied key; an implied group
//   becomes explicit under the same id when the user edits it or moves an account into it.
// - A bank with accounts is never removed; its accounts would lose their group.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"

namespace oxbel::ledger {

inline constexpr std::string_view kDefaultBankColor = "#94a3b8";

struct KnownBank {
    std::string_view shortCode;
    std::string_view name;
    std::string_view color;
};
std::span<const KnownBank> knownBanks();
const KnownBank* findKnownBank(std::string_view shortCode);

// The settings list `banks` as records (entries that are not objects are skipped).
std::vector<BankPtr> banksOf(const LedgerData& ledger);

struct BankGroup {
    std::string id;
    std::string name;
    std::string shortCode;
    std::string color;
    bool isExplicit = false;
    std::vector<AccountPtr> accounts;
};
// Explicit banks in list order, then implied groups in order of first appearance.
std::vector<BankGroup> bankGroups(const LedgerData& ledger);

// The letters and digits of the typed code, the first five, in capitals.
std::string bubbleCode(std::string_view typed);

// The user's message, or none when the bank may be saved; `except` is the id of the group being
// edited.
std::optional<std::string> validateBank(std::string_view name, std::string_view typedBubble,
                                        const std::vector<BankGroup>& groups,
                                        std::string_view except = {});

// Each answers `ledger` itself when the group or account is not found or nothing changes.
LedgerPtr addBank(const LedgerPtr& ledger, std::string_view id, std::string_view name,
                  std::string_view typedBubble, std::string_view color);
LedgerPtr makeBankReal(const LedgerPtr& ledger, std::string_view groupId);
LedgerPtr editBank(const LedgerPtr& ledger, std::string_view groupId, std::string_view name,
                   std::string_view typedBubble, std::string_view color);
LedgerPtr removeBank(const LedgerPtr& ledger, std::string_view groupId);
LedgerPtr moveAccountToBank(const LedgerPtr& ledger, std::string_view accountId,
                            std::string_view groupId);

}  // namespace oxbel::ledger
