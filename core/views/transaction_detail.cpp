/*
 * Builds a transaction's detail pairs for the transactions screen, and the time text shown in
 * them. detailView reads the row's notes, description, accounts and its data fields time, tzOffset
 * and card, and emits a pair only for what has something to show. timeText passes the zone through
 * normalisedOffset so that kKnownZones, keyed by the normalised form, can name it.
 */
#include "core/views/transaction_detail.hpp"

#include <array>

#include "core/categorise/aliases.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/classify.hpp"
#include "core/ledger/transactions.hpp"
#include "core/text/text.hpp"
#include "core/transactions/deletion.hpp"

namespace oxbel::views {

namespace {

struct KnownZone {
    std::string_view offset;
    std::string_view abbreviation;
    std::string_view name;
};

// Offsets match as exact "+HH:MM" strings, so they can only match after normalisedOffset. An
// offset not listed here is shown as a bare UTC offset.
constexpr std::array<KnownZone, 6> kKnownZones{{
    {"+10:00", "AEST", "Australian Eastern Standard Time (Sydney, Melbourne, Brisbane)"},
    {"+11:00", "AEDT", "Australian Eastern Daylight Time (Sydney, Melbourne)"},
    {"+09:30", "ACST", "Australian Central Standard Time (Adelaide, Darwin)"},
    {"+10:30", "ACDT", "Australian Central Daylight Time (Adelaide)"},
    {"+08:00", "AWST", "Australian Western Standard Time (Perth)"},
    {"+00:00", "UTC", "Coordinated Universal Time"},
}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int twoDigits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

constexpr std::string_view kDash = "\u2014";

std::string orDash(std::string text) { return text.empty() ? std::string(kDash) : text; }

json::Value pair(std::string_view label, std::string_view value, bool code = false, std::string_view title = {}) {
    return json::Object{{"label", json::Value(label)}, {"value", json::Value(value)}, {"code", json::Value(code)},
                        {"title", json::Value(title)}};
}

std::string accountText(const ledger::Transaction& tx, const ledger::Accounts& accounts) {
    auto name = [&](std::string_view ref) { return ref.empty() ? std::string() : ledger::displayName(accounts, ref); };
    // A transfer shows from and to sides, taking fromAccount and falling back to account when
    // fromAccount is empty. Invest shows account to toAccount. Save shows toAccount as stored,
    // with no display-name lookup. A side with nothing reads as an em dash.
    if (tx.type == ledger::kTransfer)
        return orDash(name(tx.fromAccount.empty() ? tx.account : tx.fromAccount)) + " \u2192 " + orDash(name(tx.toAccount));
    if (tx.type == ledger::kInvest) return orDash(name(tx.account)) + " \u2192 " + orDash(name(tx.toAccount));
    if (tx.type == ledger::kSave) return orDash(name(tx.account)) + " \u2192 " + orDash(std::string(tx.toAccount));
    return orDash(name(tx.account));
}

// Only three or four ASCII digits count as a card; anything else leaves the Card pair out.
bool isCardDigits(std::string_view card) {
    if (card.size() != 3 && card.size() != 4) return false;
    for (char c : card)
        if (!isDigit(c)) return false;
    return true;
}

// Only an ASCII lowercase first letter is raised.
std::string capitalised(std::string_view word) {
    std::string s(word);
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

}  // namespace

std::string normalisedOffset(std::string_view tzOffset) {
    const std::string_view s = text::trim(tzOffset);
    if (s == "Z" || s == "z") return "+00:00";
    // Six characters means the "+HH:MM" form and five the "+HHMM" form, so the minutes start at
    // index 4 or 3 accordingly.
    const bool colon = s.size() == 6;
    if ((s.size() != 5 && !colon) || (s[0] != '+' && s[0] != '-')) return {};
    const std::string_view hours = s.substr(1, 2), minutes = s.substr(colon ? 4 : 3, 2);
    if (colon && s[3] != ':') return {};
    if (!isDigit(hours[0]) || !isDigit(hours[1]) || !isDigit(minutes[0]) || !isDigit(minutes[1])) return {};
    if (twoDigits(hours) > 14 || twoDigits(minutes) > 59) return {};
    // A zero offset always gets "+", so "-00:00" and "+0000" both become "+00:00". A non-zero
    // offset keeps its sign: "+1030" becomes "+10:30".
    const char sign = hours == "00" && minutes == "00" ? '+' : s[0];
    return std::string(1, sign) + std::string(hours) + ":" + std::string(minutes);
}

TimeText timeText(std::string_view time, std::string_view tzOffset) {
    // The hour has one digit unless the first two characters are both digits. Characters after the
    // minutes are ignored, so "13:07:22" still reads.
    const std::size_t hourDigits = time.size() >= 2 && isDigit(time[0]) && isDigit(time[1]) ? 2 : 1;
    if (time.size() < hourDigits + 3 || !isDigit(time[0]) || time[hourDigits] != ':' ||
        !isDigit(time[hourDigits + 1]) || !isDigit(time[hourDigits + 2]))
        return {};
    const int hour = hourDigits == 2 ? twoDigits(time) : time[0] - '0';
    const int minute = twoDigits(time.substr(hourDigits + 1));
    if (hour > 23 || minute > 59) return {};
    TimeText out;
    // This gives 12-hour form: "13:07" becomes "1:07pm", "00:30" becomes "12:30am" and "9:05"
    // becomes "9:05am".
    out.text = std::to_string(hour % 12 == 0 ? 12 : hour % 12) + ":" + std::string(time.substr(hourDigits + 1, 2)) +
               (hour < 12 ? "am" : "pm");
    const std::string offset = normalisedOffset(tzOffset);
    if (offset.empty()) return out;
    for (const KnownZone& zone : kKnownZones)
        if (zone.offset == offset) {
            out.text += " " + std::string(zone.abbreviation);
            out.tooltip = zone.name;
            return out;
        }
    // An unlisted offset such as "+05:30" appends " UTC+05:30" to the time, with the tooltip "UTC
    // offset +05:30".
    out.text += " UTC" + offset;
    out.tooltip = "UTC offset " + offset;
    return out;
}

json::Value detailView(const ledger::LedgerData& ledger, const ledger::Transaction& tx) {
    const auto& accounts = ledger::items(ledger.accounts);
    json::Array pairs;
    if (!tx.notes.empty()) pairs.push_back(pair("Note", tx.notes));
    // The description is labelled From for money in and To otherwise, and is flagged as code.
    pairs.push_back(pair(ledger::isMoneyIn(tx) ? "From" : "To", tx.description, true));
    const std::string alias = categorise::aliasByContainment(tx.description, ledger.settings["merchants"]);
    // The alias pair appears only when the merchant lookup returns something other than the
    // description itself.
    if (alias != tx.description) pairs.push_back(pair("Merchant alias", alias));
    if (const TimeText time = timeText(tx.data["time"].asString(), tx.data["tzOffset"].asString()); !time.text.empty())
        pairs.push_back(pair("Time", time.text, false, time.tooltip));
    pairs.push_back(pair(ledger::bankIdentity(tx) ? "Bank" : "Account", accountText(tx, accounts)));
    if (std::string_view card = tx.data["card"].asString(); isCardDigits(card))
        pairs.push_back(pair("Card", "\u2022\u2022\u2022\u2022 " + std::string(card)));
    pairs.push_back(pair("Type", capitalised(ledger::effectiveType(tx)) +
                                     (ledger::isDeductibleExpense(tx) ? " \u00b7 deductible" : "")));
    // lockNote is empty whenever the row may be deleted.
    const bool deletable = transactions::mayDelete(ledger, tx);
    return json::Object{
        {"pairs", json::Value(std::move(pairs))},
        {"mayDelete", json::Value(deletable)},
        {"lockNote", json::Value(deletable ? "" : "Synced from your bank. Remove the account in Settings to remove it.")},
    };
}

}  // namespace oxbel::views
