#pragma once
// Inline fixtures for core tests: records and ledgers written as JSON text beside the expectation.

#include <gtest/gtest.h>

#include <string_view>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"

namespace oxbel::testing {

inline json::Value jsonOf(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed) ADD_FAILURE() << "fixture is not JSON: " << parsed.error << "\n" << text;
    return parsed ? *parsed.value : json::Value();
}

inline ledger::TxPtr txOf(std::string_view text) { return ledger::makeTransaction(jsonOf(text)); }
inline ledger::AccountPtr accountOf(std::string_view text) {
    return ledger::makeAccount(jsonOf(text));
}

}  // namespace oxbel::testing
