#pragma once
// The current time reaches the core only through this interface, so every rule that stamps a
// change or picks today's backup is repeatable in tests.

#include <cstdint>
#include <string>

namespace oxbel::ports {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01T00:00:00Z.
    virtual std::int64_t nowMs() = 0;
    // The local calendar day, YYYY-MM-DD.
    virtual std::string today() = 0;
};

}  // namespace oxbel::ports
