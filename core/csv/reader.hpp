#pragma once
// Reading a CSV file's bytes into rows of cell texts.
//
// Invariants:
// - The reader takes the file's bytes as the page sent them and never a path; it never fails on
//   content it can decode: any text gives rows, quotes that never close included.
// - Text that is not UTF-8 is refused with a message rather than read with replaced characters,
//   so no description is stored garbled.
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
