#pragma once
// This program's own modules: shared libraries it loads at their first use rather than links, so
// that a process that never needs them (a headless report) never maps the libraries they bring.
//
// Invariants:
// - A module is looked for beside the executable (the build tree, and scripts/start), then in the
//   installed library folder found from the executable's (bin/../lib/oxbel), then in the build
//   tree's executable folder (for the tests and benchmarks, which live elsewhere in it); the
//   first that loads is used.
// - A module takes every symbol it does not define from the process that loads it.
// - Libraries of others loaded the same way (libcurl, libsecret) have their few functions bound
//   with bindSymbol, and a missing library or function is the caller's failure value.

#include <dlfcn.h>

#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::host {

// A loaded module's handle (never closed), or why no candidate loaded.
Result<void*> openModule(std::string_view fileName);

// Points `function` at the library's symbol `name`; false when it has none.
template <typename F>
bool bindSymbol(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace oxbel::host
