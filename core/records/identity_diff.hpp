#pragma once
// What changed between two versions of a shared list, found by identity.
//
// Why: a document's lists are immutable and an edit hands on every untouched record as the same
// object, so comparing pointers finds the few records an edit made without looking inside any
// record or hashing the whole list. An edit of one record in 100,000 costs a walk of pointers.
//
// Invariants:
// - Entries outside the reported positions are the same objects at the same places in both.
// - A reported previous entry may reappear among the reported next entries (a list that was
//   reordered); callers compare by identity before doing any work for it.

#include <cstddef>
#include <functional>
#include <vector>

namespace oxbel::records {

// Calls `removed(i)` for each position i of `previous` and `added(j)` for each position j of
// `next` that may hold a different entry, each in increasing order; nothing when the two lists
// hold the same entries in the same order. Entries are compared with `same` (identity for
// pointers).
template <typename T, typename Removed, typename Added, typename Same = std::equal_to<T>>
void forEachChange(const std::vector<T>& previous, const std::vector<T>& next, Removed&& removed,
                   Added&& added, Same same = {}) {
    std::size_t from = 0;
    std::size_t previousEnd = previous.size();
    std::size_t nextEnd = next.size();
    while (from < previousEnd && from < nextEnd && same(previous[from], next[from])) ++from;
    while (previousEnd > from && nextEnd > from && same(previous[previousEnd - 1], next[nextEnd - 1])) {
        --previousEnd;
        --nextEnd;
    }
    if (previousEnd - from == nextEnd - from) {
        // Same length: entries replaced in place. Only the differing positions count.
        for (std::size_t i = from; i < previousEnd; ++i) {
            if (same(previous[i], next[i])) continue;
            removed(i);
            added(i);
        }
        return;
    }
    for (std::size_t i = from; i < previousEnd; ++i) removed(i);
    for (std::size_t j = from; j < nextEnd; ++j) added(j);
}

}  // namespace oxbel::records
