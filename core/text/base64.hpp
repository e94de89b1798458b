#pragma once
// Standard base64 (RFC 4648 section 4: A-Z, a-z, 0-9, "+", "/", "=" fill), as receipt images
// travel between the page, the disk and the cloud.
//
// Invariants:
// - Decoding accepts exactly the texts that encoding produces: length a multiple of four, fill
//   only at the end, no white space, unused bits zero. One image has one text, so two devices
//   comparing texts compare images.

#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::text {

std::string encodeBase64(std::string_view bytes);

// The length of the bytes `text` decodes to, from its length and fill alone, so a caller can refuse
// a text too long before decoding it. For a text that does not decode, at least what it could hold.
std::size_t decodedLength(std::string_view text);

// The bytes, or a message naming the first fault and its position.
Result<std::string> decodeBase64(std::string_view text);

}  // namespace oxbel::text
