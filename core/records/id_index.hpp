#pragma once
// Positions of records by id in one flat table.
//
// Why: a merge or a pull indexes every record of a collection by id; a node-based map allocates
// once per entry, which at 100,000 records cost more than the rest of the merge together.
//
// Invariants:
// - The ids are views: the records they come from must outlive the index.
// - An id is stored once, with the first position given for it; later `tryEmplace` calls for it
//   answer that position.
// - The table is sized once for `capacity` ids; more never go in (callers size it for the
//   records they will index).

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace oxbel::records {

class IdIndex {
public:
    explicit IdIndex(std::size_t capacity) {
        std::size_t size = 16;
        while (size < capacity * 2) size *= 2;
        slots_.resize(size);
        mask_ = size - 1;
    }

    // The position held for `id` and false, or `position` (now held for it) and true.
    std::pair<std::size_t, bool> tryEmplace(std::string_view id, std::size_t position) {
        Slot& slot = slots_[slotAt(id)];
        if (slot.position != kEmpty) return {slot.position, false};
        slot = Slot{id, position};
        return {position, true};
    }

    std::optional<std::size_t> find(std::string_view id) const {
        const Slot& slot = slots_[slotAt(id)];
        if (slot.position == kEmpty) return std::nullopt;
        return slot.position;
    }

private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    struct Slot {
        std::string_view id;
        std::size_t position = kEmpty;
    };

    // The slot holding `id`, or the empty one where it would go (linear probing).
    std::size_t slotAt(std::string_view id) const {
        for (std::size_t at = std::hash<std::string_view>{}(id) & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.position == kEmpty || slot.id == id) return at;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace oxbel::records
