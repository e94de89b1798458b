#pragma once
// The rules that every name coming from the page passes before it becomes part of a path. The
// host builds every path itself from a fixed folder and a name that passed its rule, so no name
// can reach outside its folder ("..", separators) or hide control characters.

#include <string_view>

namespace oxbel::host {

// Receipt ids and file names: not empty, no "..", only ASCII letters, digits, "-", "." and "_".
bool isValidReceiptName(std::string_view name);

// Export file names: not empty; no "/", "\", ":" or ".."; no control character (below U+0020 or
// U+007F to U+009F); valid UTF-8.
bool isValidExportFileName(std::string_view name);

// Backup dates: exactly 10 bytes, each a digit or "-" (the page sends YYYY-MM-DD).
bool isValidBackupDate(std::string_view date);

}  // namespace oxbel::host
