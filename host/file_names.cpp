/*
 * Checks names sent by the page against character rules before the host joins them to a folder.
 * Each check is a pure test on the name's bytes.
 */
#include "host/file_names.hpp"

#include <algorithm>

#include "core/text/utf8.hpp"

namespace oxbel::host {

namespace {
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Covers the C0 controls, DEL and the C1 range. The test runs on decoded code points, so a C1
// character, which takes two bytes in UTF-8, is still caught.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
}  // namespace

bool isValidReceiptName(std::string_view name) {
    // "a.b" passes, but "a..b" fails on the ".." test even though every byte in it is allowed.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_';
    });
}

bool isValidExportFileName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    if (name.find_first_of("/\\:") != std::string_view::npos) return false;
    auto codePoints = text::decodeUtf8(name);
    return codePoints && std::none_of(codePoints->begin(), codePoints->end(), isControl);
}

bool isValidBackupDate(std::string_view date) {
    return date.size() == 10 &&
           std::all_of(date.begin(), date.end(), [](char c) { return isAsciiDigit(c) || c == '-'; });
}

}  // namespace oxbel::host
