#pragma once
// QR codes (libqrencode) drawn as SVG, for authenticator enrolment.

#include <string>
#include <string_view>

namespace oxbel::sync {

// `data:image/svg+xml;utf-8,<svg…>` showing `text` as a QR code with a quiet zone of 4 modules.
std::string qrCodeSvgDataUrl(std::string_view text);

}  // namespace oxbel::sync
