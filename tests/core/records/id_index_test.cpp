#include "core/records/id_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oxbel::records {
namespace {

// Holding as many ids as it was sized for: every id keeps the first position given, and an id never
// stored is not found (nor mistaken for one it shares a slot with).
TEST(IdIndex, KeepsTheFirstPositionOfEachIdWhenFull) {
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i) ids.push_back("id-" + std::to_string(i));
    IdIndex index(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(index.tryEmplace(ids[i], i * 10), std::make_pair(i * 10, true));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(index.tryEmplace(ids[i], 999), std::make_pair(i * 10, false));
        EXPECT_EQ(index.find(ids[i]), i * 10);
    }
    for (const char* absent : {"id-8", "", "id-0 ", "ID-0"}) EXPECT_EQ(index.find(absent), std::nullopt) << absent;
}

}  // namespace
}  // namespace oxbel::records
