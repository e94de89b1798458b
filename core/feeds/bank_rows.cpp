/*
 * Turns rows from Up's API and from a bank feed into ordered ledger row objects. Both paths begin
 * with lockedRow, which rejects a row that has no bank id, no real date, or an amount outside (0,
 * kLargestAmount], and adds it to dropped. A kept row is then extended in a fixed member order:
 * description, amount, type, category, categorySource "auto" and the filing account. Incoming rows
 * take their type from categorise::incomingType with the user's merchant decisions. Outgoing Up
 * rows get a category by keyword search of Up's category id. upBalance sums balances given in base
 * units and divides by 100.
 */
#include "core/feeds/bank_rows.hpp"

#include <array>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/dates/dates.hpp"
#include "core/ledger/types.hpp"

namespace oxbel::feeds {

namespace {

struct CategoryWords {
    std::string_view category;
    std::array<std::string_view, 8> words;
};

// Entries are searched in table order and the first word found anywhere in the id wins, so an
// earlier entry's word takes precedence. Unused slots in the eight-word arrays are empty views,
// which upCategory skips. For example, "restaurants and cafes" passes Groceries and matches
// Dining's "restaurant".
constexpr std::array<CategoryWords, 10> kUpCategories{{
    {"Groceries", {"grocer", "supermarket", "fruit", "vegeta"}},
    {"Dining", {"restaurant", "dining", "cafe", "coffee", "takeaway", "food delivery"}},
    {"Transport", {"transport", "taxi", "uber", "lyft", "train", "bus", "fuel", "petrol"}},
    {"Entertainment", {"entertain", "cinema", "streaming", "gaming", "sport"}},
    {"Health", {"health", "medical", "pharmacy", "dental", "gym", "fitness"}},
    {"Bills & Utilities", {"utilities", "electricity", "gas", "water", "internet", "phone", "bill"}},
    {"Travel", {"travel", "holiday", "flight", "hotel", "accomm"}},
    {"Shopping", {"clothing", "fashion", "shopping", "retail"}},
    {"Education", {"education", "school", "course", "tuition"}},
    {"Savings", {"saving"}},
}};

// Empty text returns false, so a missing hour or minute field never passes as digits.
bool digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// Expects at least two characters, both digits. Every caller checks with digits first, and
// short-circuiting keeps this from running otherwise.
int number(std::string_view two) { return (two[0] - '0') * 10 + (two[1] - '0'); }

// "+10:00", "+1000", "+10" or "Z" as "+HH:MM"; "" when it does not read or is out of range.
std::string normalisedOffset(std::string_view offset) {
    // Any text that does not read, or is out of range, gives "", and splitCreatedAt then leaves
    // tzOffset empty.
    if (offset == "Z" || offset == "z") return "+00:00";
    if (offset.size() < 3 || (offset[0] != '+' && offset[0] != '-')) return "";
    // The size check above guarantees two characters after the sign. Minutes default to "00" when
    // only hours are given.
    std::string_view hh = offset.substr(1, 2), mm = "00";
    std::string_view rest = offset.substr(3);
    if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
    // After an optional colon exactly two characters must remain, so "+10:0" and "+10000" are
    // rejected.
    if (!rest.empty()) {
        if (rest.size() != 2) return "";
        mm = rest;
    }
    if (!digits(hh) || !digits(mm) || number(hh) > 14 || number(mm) > 59) return "";
    // A zero offset always takes "+", so "-00:00" becomes "+00:00". "+1000" reads as hh "10" and
    // mm "00", giving "+10:00".
    const char sign = number(hh) == 0 && number(mm) == 0 ? '+' : offset[0];
    return std::string(1, sign) + std::string(hh) + ":" + std::string(mm);
}

// NaN and infinities fail isfinite, and zero fails the positive test. Up amounts are passed in as
// absolute values.
bool amountInRange(double amount) { return std::isfinite(amount) && amount > 0 && amount <= kLargestAmount; }

// The members every bank row starts with, or none when the row cannot stand.
std::optional<json::Object> lockedRow(std::string_view bankIdName, std::string_view bankId, std::string_view date,
                                      double amount) {
    // The date is checked here, not in splitCreatedAt, and the bank id is stored under whichever
    // member name the caller passes.
    if (bankId.empty() || !dates::readRealDate(date) || !amountInRange(amount)) return std::nullopt;
    return json::Object{{"date", std::string(date)}, {std::string(bankIdName), std::string(bankId)}};
}

// Outgoing rows are always expenses. Only incoming rows consult the merchant decisions.
std::string_view directedType(bool incoming, std::string_view description, const Filing& filing) {
    return incoming ? categorise::incomingType(description, filing.decisions) : ledger::kExpense;
}

// Members are appended in call order, so the rows built here keep the same member order.
void fileRow(json::Object& row, std::string_view type, std::string_view category, const Filing& filing) {
    row.emplace_back("type", std::string(type));
    row.emplace_back("category", std::string(category));
    row.emplace_back("categorySource", "auto");
    row.emplace_back("account", filing.accountId);
}

}  // namespace

std::string_view upCategory(std::string_view categoryId) {
    std::string id(categoryId);
    // Hyphens become spaces and letters are lowercased, so matching ignores case. An empty or
    // unmatched id falls through to "Personal Care".
    for (char& c : id) c = c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const CategoryWords& entry : kUpCategories)
        for (std::string_view word : entry.words)
            if (!word.empty() && id.find(word) != std::string::npos) return entry.category;
    return "Personal Care";
}

CreatedAt splitCreatedAt(std::string_view createdAt) {
    CreatedAt out;
    // The first ten characters are taken as the date without any check; lockedRow rejects it later
    // if it is not a real date.
    out.date = std::string(createdAt.substr(0, 10));
    // Hours and minutes sit at positions 11 to 15 and are kept only when they form a valid HH:MM.
    const std::string_view clock = createdAt.size() >= 16 ? createdAt.substr(11, 5) : std::string_view();
    if (clock.size() == 5 && clock[2] == ':' && digits(clock.substr(0, 2)) && digits(clock.substr(3, 2)) &&
        number(clock.substr(0, 2)) < 24 && number(clock.substr(3, 2)) < 60)
        out.time = std::string(clock);
    // The zone is searched for after the seconds, so "2024-07-10T08:05:00.123Z" finds "Z" in
    // ".123Z" and gives "+00:00".
    if (createdAt.size() > 19) {
        const std::string_view tail = createdAt.substr(19);
        const auto sign = tail.find_first_of("+-Zz");
        if (sign != std::string_view::npos) out.tzOffset = normalisedOffset(tail.substr(sign));
    }
    return out;
}

BankRows upRows(std::span<const json::Value> resources, const Filing& filing) {
    BankRows out;
    for (const json::Value& item : resources) {
        const json::Value& attributes = item["attributes"];
        // Up's value is signed and in cents. -1250 becomes an expense of 12.50, while 1250 is
        // incoming.
        const double cents = attributes["amount"]["valueInBaseUnits"].asNumber();
        const CreatedAt created = splitCreatedAt(attributes["createdAt"].asString());
        auto row = lockedRow("upId", item["id"].asString(), created.date, std::abs(cents) / 100);
        if (!row) {
            ++out.dropped;
            continue;
        }
        const std::string_view description = attributes["description"].asString();
        if (!created.time.empty()) row->emplace_back("time", created.time);
        if (!created.tzOffset.empty()) row->emplace_back("tzOffset", created.tzOffset);
        row->emplace_back("description", std::string(description));
        row->emplace_back("amount", std::abs(cents) / 100);
        // Zero never reaches this point because lockedRow has already rejected it, so "not
        // incoming" here means the amount was negative.
        const bool incoming = cents > 0;
        const std::string_view type = directedType(incoming, description, filing);
        fileRow(*row, type,
                incoming ? ledger::defaultCategoryOf(type)
                         : upCategory(item["relationships"]["category"]["data"]["id"].asString()),
                filing);
        row->emplace_back("profile", "Personal");
        row->emplace_back("deductible", false);
        row->emplace_back("notes", "");
        row->emplace_back("receipt", json::Value());
        // The card suffix is kept only when it is a non-empty string.
        const json::Value& card = attributes["cardPurchaseMethod"]["cardNumberSuffix"];
        if (card.isString() && !card.asString().empty()) row->emplace_back("card", card);
        out.rows.emplace_back(std::move(*row));
    }
    return out;
}

BankRows feedRows(std::span<const json::Value> provided, const Filing& filing) {
    BankRows out;
    for (const json::Value& given : provided) {
        // A type with no known direction drops the row without reading anything else from it.
        const ledger::Direction direction = ledger::directionOf(given["type"].asString());
        auto row = direction == ledger::Direction::None
                       ? std::nullopt
                       : lockedRow("bankTxId", given["bankTxId"].asString(), given["date"].asString(),
                                   json::lenientNumber(given["amount"]).value_or(0));
        if (!row) {
            ++out.dropped;
            continue;
        }
        const std::string_view description = given["description"].asString();
        row->emplace_back("description", std::string(description));
        // The optional holds a value here, because a missing number became 0 above and the row was
        // rejected.
        row->emplace_back("amount", *json::lenientNumber(given["amount"]));
        // Incoming types are derived again from the merchant decisions. Outgoing rows keep the
        // provider's type string.
        const std::string_view type = direction == ledger::Direction::In
                                          ? directedType(true, description, filing)
                                          : given["type"].asString();
        fileRow(*row, type, ledger::defaultCategoryOf(type), filing);
        if (given["status"].isString()) row->emplace_back("status", given["status"]);
        out.rows.emplace_back(std::move(*row));
    }
    return out;
}

double upBalance(std::span<const json::Value> accounts) {
    double cents = 0;
    // Balances are summed in cents before the single division by 100.
    for (const json::Value& account : accounts) cents += account["attributes"]["balance"]["valueInBaseUnits"].asNumber();
    return cents / 100;
}

}  // namespace oxbel::feeds
