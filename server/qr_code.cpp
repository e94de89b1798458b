/*
 * Encodes text as a QR code with libqrencode in 8-bit mode at level M, then draws each dark module
 * as a unit square in a single SVG path. A 4-module quiet zone surrounds the code. The result is
 * returned as a data URL, or as an empty string when encoding fails.
 */
#include "server/qr_code.hpp"

#include <qrencode.h>

#include <memory>

namespace oxbel::sync {

std::string qrCodeSvgDataUrl(std::string_view text) {
    std::string input(text);
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(input.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return "";
    const int quiet = 4;
    const int size = code->width + 2 * quiet;
    std::string path;
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit of each module byte marks it dark; the other bits are ignored.
            if (code->data[y * code->width + x] & 1) {
                // Squares are offset by the quiet zone: the module at x 0, y 2 becomes "M4
                // 6h1v1h-1z".
                path += "M" + std::to_string(x + quiet) + " " + std::to_string(y + quiet) + "h1v1h-1z";
            }
        }
    }
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(size) + " " +
                      std::to_string(size) + "\" shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" "
                      "fill=\"#fff\"/><path fill=\"#000\" d=\"" + path + "\"/></svg>";
    // The URL form must escape what would end or confuse it.
    std::string url = "data:image/svg+xml;utf-8,";
    // Only these two characters are escaped, because "#" would start a URL fragment and "%" would
    // begin an escape.
    for (char c : svg) {
        if (c == '#') url += "%23";
        else if (c == '%') url += "%25";
        else url.push_back(c);
    }
    return url;
}

}  // namespace oxbel::sync
