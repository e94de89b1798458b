#pragma once
// The merchant key: a bank description reduced to a short, stable text.
//
// Invariants:
// - Keys are stored (`merchantCategories`, `merchants`) and synchronised between devices, so the
//   reduction must never drift: the same description gives the same key here, on another device
//   and in data written by earlier versions.
// - A key holds only a-z, 0-9 and single blanks and is at most 60 characters; it may end in a
//   blank when the cut falls on one. An empty key means "no merchant": such a row is never
//   pending and never learns a category.

#include <string>
#include <string_view>

namespace oxbel::categorise {

// WOOLWORTHS 1234 SYDNEY AUS gives "woolworths sydney"; Pty Ltd gives "".
std::string merchantKey(std::string_view description);

}  // namespace oxbel::categorise
