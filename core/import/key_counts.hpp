#pragma once
// Duplicates counted as a multiset of keys: a key held j times absorbs the first j copies that
// arrive, and every copy beyond those is new. Statement import and trade-file import both count
// this way, so two real identical rows (two coffees, two fills of one order) are both kept.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>

namespace oxbel::import {

// How many copies of each key are held and may still be matched.
using KeyCounts = std::unordered_map<std::string, std::size_t>;

// Takes one copy of `key` from the first of `counts` that holds one; false when none does.
bool takeCopy(const std::string& key, std::initializer_list<KeyCounts*> counts);

}  // namespace oxbel::import
