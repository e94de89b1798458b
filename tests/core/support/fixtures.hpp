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

// A ledger from a document written as JSON text: the six collections, `_deleted`, and every other
// member as settings. A member that is not a list leaves its collection missing.
inline ledger::LedgerPtr ledgerOf(std::string_view text) {
    json::Value doc = jsonOf(text);
    auto ledger = std::make_shared<ledger::LedgerData>();
    json::Object settings;
    auto records = [](const json::Value& list, auto make) {
        using Ptr = decltype(make(json::Value()));
        std::vector<Ptr> out;
        for (const json::Value& v : list.asArray()) out.push_back(make(v));
        return ledger::makeCollection(std::move(out));
    };
    for (const auto& [key, value] : doc.asObject()) {
        if (key == "transactions") ledger->transactions = records(value, ledger::makeTransaction);
        else if (key == "accounts") ledger->accounts = records(value, ledger::makeAccount);
        else if (key == "holdings") ledger->holdings = records(value, ledger::makeRecord);
        else if (key == "pledges") ledger->pledges = records(value, ledger::makeRecord);
        else if (key == "_deleted") {
            std::vector<ledger::Tombstone> tombstones;
            for (const json::Value& t : value.asArray())
                tombstones.push_back({std::string(t["collection"].asString()), std::string(t["id"].asString()),
                                      std::string(t["updatedAt"].asString()),
                                      std::string(t["deletedAt"].asString())});
            ledger->deleted = std::make_shared<const std::vector<ledger::Tombstone>>(tombstones);
        } else settings.emplace_back(key, value);
    }
    ledger->settings = json::Value(std::move(settings));
    return ledger;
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
