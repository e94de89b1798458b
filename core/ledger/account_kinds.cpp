/*
 * Tables the four account kinds with their page value, label and the stored type and kind each
 * writes, and reads a stored account back into a kind, a balance role and a description. Enum
 * lookups index the table directly, so its rows must stay in enum order; badge colours are handed
 * out by account count.
 */
#include "core/ledger/account_kinds.hpp"

#include <array>

namespace oxbel::ledger {

namespace {

constexpr std::array kKinds{
    AccountKindInfo{AccountKind::Debit, "debit", "Debit", "bank", "debit"},
    AccountKindInfo{AccountKind::Credit, "credit", "Credit card", "bank", "credit"},
    AccountKindInfo{AccountKind::Save, "save", "Savings", "save", ""},
    AccountKindInfo{AccountKind::Invest, "invest", "Investing", "investment", ""},
};

constexpr std::array<std::string_view, 7> kPalette{"#fbbf24", "#a78bfa", "#4ade80", "#60a5fa",
                                                   "#f472b6", "#2dd4bf", "#fb923c"};

}  // namespace

std::span<const AccountKindInfo> accountKinds() { return kKinds; }

// Indexes by enum value, which holds only while kKinds keeps the order Debit, Credit, Save,
// Invest.
const AccountKindInfo& kindInfo(AccountKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

AccountKind kindFromValue(std::string_view value) {
    for (const AccountKindInfo& k : kKinds)
        if (k.value == value) return k.kind;
    return AccountKind::Debit;
}

bool isTradingType(std::string_view type) { return type == "investment" || type == "invest"; }

// The type decides first, so a savings row whose kind says credit still reads as Save; only rows
// neither savings nor trading consult kind.
AccountKind kindOf(const Account& account) {
    if (account.type == "save") return AccountKind::Save;
    if (isTradingType(account.type)) return AccountKind::Invest;
    return account.kind == "credit" ? AccountKind::Credit : AccountKind::Debit;
}

bool isEveryday(const Account& account) {
    return !isTradingType(account.type) && account.type != "save";
}

bool isConnected(const Account& account) {
    return !account.connectionId.empty() || !account.bankAccountId.empty();
}

std::string_view accountDescription(const Account& account) {
    if (isTradingType(account.type))
        return "Trading account. Deposits show as invested, excluded from total balance.";
    if (account.type == "save")
        return "Savings account. Deposits show as saved, excluded from total balance.";
    return "Everyday account, included in total balance.";
}

std::span<const std::string_view> accountPalette() { return kPalette; }

// Cycles through the seven colours: with 9 accounts already, 9 % 7 = 2 picks the third.
std::string_view paletteColor(std::size_t existingAccounts) {
    return kPalette[existingAccounts % kPalette.size()];
}

}  // namespace oxbel::ledger
