#pragma once
// Shrinking a picked receipt image: a JPEG or PNG read from its bytes, scaled so its longer side
// is at most `longestSide` pixels (never enlarged; width and height rounded), and written as a
// JPEG. The one place libjpeg and libpng are used.
//
// Invariants:
// - Bytes that are not a whole JPEG or PNG fail with "Could not read image"; nothing else is
//   decoded, and a picture larger than 100 megapixels is refused before it is allocated.
// - Thread-safe: no state outside the call.

#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::host {

inline constexpr const char* kUnreadableImage = "Could not read image";

struct ScaledSize {
    int width = 0;
    int height = 0;
};

// The size an image of `width` by `height` is drawn at.
ScaledSize scaledSize(int width, int height, int longestSide = 1600);

// The JPEG bytes of the image in `bytes`, scaled; `quality` from 0 to 1.
Result<std::string> downscaleImage(std::string_view bytes, int longestSide = 1600, double quality = 0.8);

}  // namespace oxbel::host
