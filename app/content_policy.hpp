#pragma once
// The page's content-security policy: the same on every oxbel:// response in the window and on
// every HTTP response in browser mode.
//
// connect-src is 'self' alone. The page reaches the host through the bridge, which needs no origin
// of its own (a script message in the window, the page's own origin in browser mode), and every
// outside service (backend, bank, quotes, updates) through the host's HTTP client, never with a
// fetch of its own.

namespace oxbel::app {

inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "connect-src 'self'";

}  // namespace oxbel::app
