#pragma once
// Randomness reaches the core only through this interface, so every rule that makes ids is
// repeatable in tests. The host's implementation draws from the operating system's cryptographic
// generator.

#include <cstdint>
#include <span>

namespace oxbel::ports {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Fills `out` with uniformly random bytes.
    virtual void fill(std::span<std::uint8_t> out) = 0;
};

}  // namespace oxbel::ports
