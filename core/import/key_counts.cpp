/*
 * Takes one held copy of a key from the first count in order that still has one, so each held copy
 * absorbs only one arriving row.
 */
#include "core/import/key_counts.hpp"

namespace oxbel::import {

bool takeCopy(const std::string& key, std::initializer_list<KeyCounts*> counts) {
    for (KeyCounts* held : counts) {
        auto copies = held->find(key);
        if (copies != held->end() && copies->second > 0) {
            --copies->second;
            return true;
        }
    }
    return false;
}

}  // namespace oxbel::import
