#pragma once
// Test ledgers written one record per line, beside the expectation, so a case shows the one
// field that matters:
//   "o1 2024-07-10 sent 50.00 A"                     a transaction: id, date, type, amount, account
//   "o1 2024-07-10 sent 50.00 A {\"upId\":\"u1\"}"   … and any further members as JSON
//   "account A {\"name\":\"Everyday\"}"             an account: its id and any further members
//   "record holdings h1 {\"account\":\"A\"}"         a holding, savings account, loan or pledge
//   "deleted transactions old"                       a tombstone (no stamps)
//   "settings {\"profiles\":[\"Personal\"]}"          members of the settings (lines add up)
// A dash in any of a transaction's five columns leaves that member out ("t - - - a1" is a row with
// only an id and an account); an account with a space in it is written in quotes ("Old Card").
// A transaction's members come out in the order id, date, type, account, amount, then the JSON
// ones, as stored rows hold them.

#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::testing {

// Appends the members of the JSON object that ends the line, if there is one.
inline void addRestOfLine(std::istringstream& in, json::Object& members) {
    std::string rest;
    std::getline(in, rest);
    if (rest.find('{') == std::string::npos) return;
    const json::Value extra = jsonOf(rest);
    for (const auto& member : extra.asObject()) members.push_back(member);
}

inline ledger::TxPtr txLine(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string id, date, type, amount, account;
    in >> id >> date >> type >> amount >> std::quoted(account);
    json::Object members{{"id", id}, {"date", date}, {"type", type}, {"account", account},
                         {"amount", amount == "-" ? json::Value(amount) : std::stod(amount)}};
    std::erase_if(members, [](const auto& member) { return member.second.asString() == "-"; });
    addRestOfLine(in, members);
    return ledger::makeTransaction(json::Value(std::move(members)));
}

inline std::vector<ledger::TxPtr> txLines(std::initializer_list<std::string> lines) {
    std::vector<ledger::TxPtr> list;
    for (const std::string& line : lines) list.push_back(txLine(line));
    return list;
}

inline ledger::Collection<ledger::Transaction> txList(std::initializer_list<std::string> lines) {
    return ledger::makeCollection(txLines(lines));
}

// A ledger from lines of the forms above; blank lines are skipped. Every collection is present,
// empty when no line fills it.
inline ledger::LedgerPtr ledgerFrom(std::string_view text) {
    std::vector<ledger::TxPtr> transactions;
    std::vector<ledger::AccountPtr> accounts;
    std::map<std::string, std::vector<ledger::RecordPtr>> records;
    std::vector<ledger::Tombstone> deleted;
    json::Object settings;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) continue;
        if (first == "settings") {
            addRestOfLine(in, settings);
        } else if (first == "account") {
            std::string id;
            in >> id;
            json::Object members{{"id", id}};
            addRestOfLine(in, members);
            accounts.push_back(ledger::makeAccount(json::Value(std::move(members))));
        } else if (first == "record") {
            std::string collection, id;
            in >> collection >> id;
            json::Object members{{"id", id}};
            addRestOfLine(in, members);
            records[collection].push_back(ledger::makeRecord(json::Value(std::move(members))));
        } else if (first == "deleted") {
            ledger::Tombstone tombstone;
            in >> tombstone.collection >> tombstone.id;
            deleted.push_back(std::move(tombstone));
        } else {
            transactions.push_back(txLine(line));
        }
    }
    auto ledger = std::make_shared<ledger::LedgerData>();
    ledger->transactions = ledger::makeCollection(std::move(transactions));
    ledger->accounts = ledger::makeCollection(std::move(accounts));
    ledger->holdings = ledger::makeCollection(std::move(records["holdings"]));
    ledger->savingsAccounts = ledger::makeCollection(std::move(records["savingsAccounts"]));
    ledger->loans = ledger::makeCollection(std::move(records["loans"]));
    ledger->pledges = ledger::makeCollection(std::move(records["pledges"]));
    if (records.size() > 4) ADD_FAILURE() << "a record line names an unknown collection";
    ledger->deleted = std::make_shared<const std::vector<ledger::Tombstone>>(std::move(deleted));
    ledger->settings = json::Value(std::move(settings));
    return ledger;
}

}  // namespace oxbel::testing
