#pragma once
// Version times: `updatedAt`, `deletedAt` and `settingsUpdatedAt` are ISO 8601 UTC texts with
// milliseconds ("2024-05-01T09:30:00.000Z"), so comparing two of them as text compares the times.

#include <cstdint>
#include <string>

namespace oxbel::records {

// The time `ms` milliseconds after 1970-01-01T00:00:00Z, in the form above.
std::string isoTime(std::int64_t ms);

}  // namespace oxbel::records
