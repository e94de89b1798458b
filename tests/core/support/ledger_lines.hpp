#pragma once
// Transactions written one per line, beside the expectation:
//   "o1 2024-07-10 sent 50.00 A"                     id, date, type, amount, account
//   "o1 2024-07-10 sent 50.00 A {\"upId\":\"u1\"}"   … and any further members as JSON
// A dash for the date or account leaves that member out.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/records.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::testing {

inline ledger::TxPtr txLine(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string id, date, type, amount, account;
    in >> id >> date >> type >> amount >> account;
    std::string rest;
    std::getline(in, rest);
    json::Object members{{"id", id}, {"type", type}, {"amount", std::stod(amount)}};
    if (date != "-") members.emplace_back("date", date);
    if (account != "-") members.emplace_back("account", account);
    if (rest.find('{') != std::string::npos) {
        json::Value extra = jsonOf(rest);
        for (const auto& member : extra.asObject()) members.push_back(member);
    }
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

}  // namespace oxbel::testing
