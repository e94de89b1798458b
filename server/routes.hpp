#pragma once
// The HTTP face of the server: paths, the anon key, bearer tokens and CORS, onto the services.
//
// Invariants:
// - Every request but a CORS preflight must carry the anon key in `apikey`; it is compared in
//   constant time.
// - Only the sign-in endpoints (code, verify, token, recover, resend) work without a session;
//   everything else resolves the bearer token to a Caller first and acts only as that caller.

#include <httplib.h>

#include <string>

#include "server/auth.hpp"
#include "server/functions.hpp"
#include "server/rest.hpp"
#include "server/storage.hpp"

namespace oxbel::sync {

struct Services {
    std::string anonKey;
    Auth& auth;
    Rest& rest;
    Storage& storage;
    Functions& functions;
};

void installRoutes(httplib::Server& server, Services& services);

}  // namespace oxbel::sync
