#pragma once
// Reading a CSV file's bytes into rows of cell texts.
//
// Invariants:
// - The reader takes the file's bytes as the page sent them and never a path; it never fails on
//   content it can decode: any text gives rows, quotes that never close included.
// - A file is UTF-8 when all of it is valid UTF-8, and Windows-1252 otherwise (banks' exports from
//   Windows often are): decided once for the whole file from its bytes alone, so importing it
//   again reads the same texts and finds the same duplicates. No statement is refused for its
//   encoding.
// - Rows whose cells are all blank are dropped; cells keep their text as written (untrimmed).

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace oxbel::csv {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// The rows of the file; the error is the message the import shows.
Result<Rows> readRows(std::string_view bytes);

}  // namespace oxbel::csv
