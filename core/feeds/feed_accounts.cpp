/*
 * Prepares a new bank-feed connection. bankAccountsOf reads the provider's account list, and
 * matchFeedAccounts proposes one-to-one pairings between the chosen bank accounts and ledger
 * accounts not yet linked to any bank. finishFeedConnection then writes the outcome: bank accounts
 * listed in connection.joins take over their existing ledger account, the rest become new
 * accounts, and a bankfeed record is appended to apiConnections. Other helpers check the consent
 * page address and work out the history start date.
 */
#include "core/feeds/feed_accounts.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "core/feeds/connections.hpp"
#include "core/ledger/accounts.hpp"
#include "core/periods/periods.hpp"
#include "core/text/url.hpp"

namespace oxbel::feeds {

namespace {

// New accounts take these colours in turn, by account count modulo six.
constexpr std::array<std::string_view, 6> kFeedColours{"#fbbf24", "#a78bfa", "#4ade80", "#22d3ee", "#f97316", "#60a5fa"};

// Keeps only letters and digits, lowercased, so "Everyday Account!" becomes "everydayaccount".
std::string reduced(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The last four digits of the last run of four or more digits; "" when there is none.
std::string lastFour(std::string_view text) {
    // "Card 1234 5678" gives "5678", "acct 123456" gives "3456" and "ab 12" gives "".
    std::string found;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end - i >= 4) found = std::string(text.substr(end - 4, 4));
        // A non-digit character moves on by one; a run of digits jumps to its end.
        i = end == i ? i + 1 : end;
    }
    return found;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<AccountPair> pairOf(const BankAccount& bank, const ledger::AccountPtr& account) {
    // The bank side looks at its masked number first and then its name. The ledger side looks at
    // its name first and then its note.
    std::string bankFour = lastFour(bank.masked);
    if (bankFour.empty()) bankFour = lastFour(bank.name);
    std::string ownFour = lastFour(account->name);
    if (ownFour.empty()) ownFour = lastFour(account->note);
    const std::string bankName = reduced(bank.name), ownName = reduced(account->name);
    // The tests run from strongest to weakest and the first to match sets the confidence. A bank
    // masked "•••• 4821" and an account noted "ends 4821" pair as Exact with "both end in 4821".
    if (!bankFour.empty() && bankFour == ownFour) return AccountPair{bank, account, "both end in " + bankFour, Confidence::Exact};
    if (!bankName.empty() && bankName == ownName) return AccountPair{bank, account, "same name", Confidence::Exact};
    // Containment needs a reduced bank name of at least three characters, so very short names do
    // not match broadly.
    if (bankName.size() >= 3 && !ownName.empty() &&
        (bankName.find(ownName) != std::string::npos || ownName.find(bankName) != std::string::npos))
        return AccountPair{bank, account, quoted(account->name) + " looks like " + quoted(bank.name), Confidence::Likely};
    const std::string bubble = reduced(account->shortCode);
    // The account's short code, reduced, must begin the reduced bank name.
    if (!bubble.empty() && bankName.starts_with(bubble))
        return AccountPair{bank, account, quoted(account->shortCode) + " matches " + bank.name, Confidence::Possible};
    return std::nullopt;
}

bool isSaver(const BankAccount& bank) {
    for (const std::string& text : {bank.type, bank.name}) {
        std::string lower = text;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Substring tests, so a type or name containing "sav", such as "Savings", marks a saver.
        for (std::string_view word : {"sav", "save", "saver", "saving"})
            if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

std::string feedNote(const BankAccount& bank) {
    return bank.masked.empty() ? std::string("Synced from your bank") : "Synced · " + bank.masked;
}

// An empty wanted name becomes "Account". When "Everyday" is taken, "Everyday 2" is tried, then
// "Everyday 3".
std::string freeName(std::string_view wanted, const std::vector<ledger::AccountPtr>& accounts) {
    const std::string base = wanted.empty() ? std::string("Account") : std::string(wanted);
    const auto taken = [&](const std::string& name) {
        return std::any_of(accounts.begin(), accounts.end(), [&](const auto& a) { return a->name == name; });
    };
    std::string name = base;
    for (int n = 2; taken(name); ++n) name = base + " " + std::to_string(n);
    return name;
}

}  // namespace

std::vector<BankAccount> bankAccountsOf(std::span<const json::Value> provided) {
    std::vector<BankAccount> out;
    for (const json::Value& a : provided) {
        // Accounts with no bankAccountId are skipped. A balance is kept only when it reads as a
        // finite number.
        if (a["bankAccountId"].asString().empty()) continue;
        const auto balance = json::lenientNumber(a["balance"]);
        out.push_back({std::string(a["bankAccountId"].asString()), std::string(a["name"].asString()),
                       std::string(a["masked"].asString()), std::string(a["type"].asString()),
                       balance && std::isfinite(*balance) ? balance : std::nullopt});
    }
    return out;
}

Matches matchFeedAccounts(std::span<const BankAccount> chosen, std::span<const ledger::AccountPtr> accounts) {
    std::vector<AccountPair> candidates;
    for (const BankAccount& bank : chosen)
        for (const ledger::AccountPtr& account : accounts)
            if (account->connectionId.empty() && account->bankAccountId.empty())
                if (auto pair = pairOf(bank, account)) candidates.push_back(std::move(*pair));
    // Candidates sort by their Confidence value. The stable sort keeps ties in bank-then-account
    // order, and the greedy loop below then uses each ledger account and each bank key at most
    // once.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const AccountPair& a, const AccountPair& b) { return a.confidence < b.confidence; });
    // The name stands in for the key when a bank account has no id.
    const auto bankKey = [](const BankAccount& b) { return b.bankAccountId.empty() ? b.name : b.bankAccountId; };
    Matches out;
    std::vector<std::string> takenAccounts, takenBanks;
    for (AccountPair& pair : candidates) {
        const auto has = [](const std::vector<std::string>& list, const std::string& v) {
            return std::find(list.begin(), list.end(), v) != list.end();
        };
        if (has(takenAccounts, pair.account->id) || has(takenBanks, bankKey(pair.bank))) continue;
        takenAccounts.push_back(pair.account->id);
        takenBanks.push_back(bankKey(pair.bank));
        out.pairs.push_back(std::move(pair));
    }
    // A chosen bank account that ends up in no pair is offered as a fresh account.
    for (const BankAccount& bank : chosen)
        if (std::find(takenBanks.begin(), takenBanks.end(), bankKey(bank)) == takenBanks.end()) out.fresh.push_back(bank);
    return out;
}

std::optional<std::string> consentPageProblem(std::string_view url) {
    if (url.empty()) return "The provider did not return a page to open.";
    const auto parsed = text::parseUrl(url);
    // An address that does not parse is refused with the same message as one that is not https.
    if (!parsed || parsed->scheme != "https") return "The provider's page is not a secure (https) address, so it was not opened.";
    return std::nullopt;
}

std::optional<std::string> historyStart(std::string_view option, std::string_view today, std::string_view todayUtc) {
    // "today" uses the UTC date. "fy" uses the year financialYearOf gives for the local date, with
    // "-07-01". Any other option gives none.
    if (option == "today") return std::string(todayUtc);
    if (option == "fy") {
        if (const auto year = periods::financialYearOf(today)) return std::to_string(*year) + "-07-01";
    }
    return std::nullopt;
}

Finished finishFeedConnection(const ledger::LedgerPtr& ledger, const FeedConnection& connection,
                              const std::function<std::string()>& nextId) {
    std::vector<ledger::AccountPtr> accounts = ledger::items(ledger->accounts);
    const std::size_t existing = accounts.size();
    const json::Value since = connection.syncSince ? json::Value(*connection.syncSince) : json::Value();
    std::size_t joined = 0, made = 0;
    for (const BankAccount& bank : connection.chosen) {
        // A bank account joins only when joins lists it and the named ledger account exists. A
        // join naming a missing account falls through and creates a new one.
        const auto join = std::find_if(connection.joins.begin(), connection.joins.end(),
                                       [&](const auto& j) { return j.first == bank.bankAccountId; });
        const auto target = join == connection.joins.end()
                                ? accounts.end()
                                : std::find_if(accounts.begin(), accounts.end(), [&](const auto& a) { return a->id == join->second; });
        if (target != accounts.end()) {
            ledger::AccountPtr a = *target;
            // A joined account keeps its name unless the name is empty. Its type becomes "save"
            // for a saver, and otherwise keeps its own type or falls back to "bank".
            if (a->name.empty()) a = ledger::with(a, "name", bank.name.empty() ? "Account" : bank.name);
            a = ledger::with(a, "type", isSaver(bank) ? "save" : (a->type.empty() ? "bank" : a->type));
            for (auto& [key, value] : std::vector<std::pair<std::string_view, json::Value>>{
                     {"note", feedNote(bank)}, {"connectionId", connection.id}, {"bankAccountId", bank.bankAccountId},
                     {"syncSince", since}, {"adoptedFromManual", true}})
                a = ledger::with(a, key, value);
            *target = a;
            ++joined;
            continue;
        }
        // New accounts are named against the growing list, so two bank accounts with the same name
        // get distinct names.
        const std::string name = freeName(bank.name, accounts);
        ledger::AccountPtr a = ledger::newAccount(nextId(), name, accounts, isSaver(bank) ? "save" : "bank", connection.id);
        for (auto& [key, value] : std::vector<std::pair<std::string_view, json::Value>>{
                 {"short", ledger::shortCodeOfName(name, "ACCT")},
                 {"color", kFeedColours[(existing + made + joined) % kFeedColours.size()]},
                 {"note", feedNote(bank)}, {"bankAccountId", bank.bankAccountId}, {"syncSince", since}})
            a = ledger::with(a, key, value);
        accounts.push_back(a);
        ++made;
    }
    auto next = std::make_shared<ledger::LedgerData>(*ledger);
    next->accounts = ledger::makeCollection(std::move(accounts));
    next->settings = withConnectionAdded(
        ledger->settings, json::Object{{"id", connection.id}, {"type", "bankfeed"}, {"label", "Bank"},
                                       {"createdAt", connection.now}, {"consent", connection.consent}});
    const std::size_t n = made + joined;
    const std::string s = n > 1 ? "s" : "";
    // Two made and one joined read as "Connected · 3 accounts syncing, 1 joined to what you
    // already had."
    std::string toast = joined ? "Connected · " + std::to_string(n) + " account" + s + " syncing, " + std::to_string(joined) +
                                     " joined to what you already had."
                               : "Connected · " + std::to_string(n) + " account" + s + " now syncing.";
    return {next, std::move(toast)};
}

}  // namespace oxbel::feeds
