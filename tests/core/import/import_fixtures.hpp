#pragma once
// Statement files for the import tests (fixtures/), and a small ledger to import into.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/import/detection.hpp"
#include "core/import/statement_import.hpp"
#include "core/ledger/defaults.hpp"
#include "tests/core/support/fixtures.hpp"

namespace oxbel::testing {

inline std::string statementFile(std::string_view name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everyday and Card are manual everyday accounts; Trading is not, and Feed is connected.
inline ledger::LedgerPtr ledgerWith(std::vector<ledger::TxPtr> transactions,
                                    std::string_view merchantCategories = "{}") {
    auto data = std::make_shared<ledger::LedgerData>();
    data->transactions = ledger::makeCollection(std::move(transactions));
    data->accounts = ledger::makeCollection<ledger::Account>({
        accountOf(R"({"id":"everyday","name":"Everyday","type":"bank","kind":"debit"})"),
        accountOf(R"({"id":"card","name":"Card","type":"bank","kind":"credit"})"),
        accountOf(R"({"id":"trading","name":"Trading","type":"investment"})"),
        accountOf(R"({"id":"feed","name":"Feed","type":"bank","connectionId":"c1"})"),
    });
    data->settings = json::withMember(ledger::defaultSettings(), "merchantCategories",
                                      jsonOf(merchantCategories));
    return data;
}

// The preview of a statement's text as detected, into `account`.
inline import::Preview previewOf(std::string_view csv, const ledger::LedgerData& ledger,
                                 std::string account = "everyday") {
    auto rows = csv::readRows(csv);
    EXPECT_TRUE(rows.ok()) << rows.error();
    auto detected = import::detectStatement(*rows);
    EXPECT_TRUE(detected.ok()) << detected.error();
    if (!detected.ok()) return {};
    EXPECT_EQ(detected->missing, std::vector<std::string>{});
    return import::previewCsv(*rows, detected->hasHeader, detected->columns,
                              import::Target{std::move(account)}, ledger);
}

// Rows as "date type amount description", for comparing with a table.
inline std::vector<std::string> rowLines(const std::vector<ledger::TxPtr>& rows) {
    std::vector<std::string> out;
    for (const auto& tx : rows)
        out.push_back(std::string(tx->date) + " " + std::string(tx->type) + " " + json::numberToString(tx->amount) +
                      " " + std::string(tx->description));
    return out;
}

// Ids new-1, new-2, … in order.
inline import::IdSource countingIds() {
    return [n = 0]() mutable { return "new-" + std::to_string(++n); };
}

}  // namespace oxbel::testing
