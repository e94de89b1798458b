#pragma once
// Inline fixtures for core tests: records and ledgers written as JSON text beside the expectation.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "core/ledger/records.hpp"
#include "core/ports/random_source.hpp"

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

// Bytes counting up from `start`, wrapping: predictable ids in tests.
class CountingRandom : public ports::RandomSource {
public:
    explicit CountingRandom(std::uint8_t start = 0) : next_(start) {}
    void fill(std::span<std::uint8_t> out) override {
        for (auto& b : out) b = next_++;
    }

private:
    std::uint8_t next_;
};

}  // namespace oxbel::testing
