#pragma once
// The device's secret store: the desktop keyring through libsecret (the Secret Service over
// D-Bus), holding the remembered data key and the account session.
//
// Invariants:
// - Nothing secret is ever written to a file by this program: without a keyring, `available()`
//   is false and every write fails.
// - libsecret (with GLib, GIO and D-Bus) is loaded at the store's first use, never linked: without
//   it the keyring is unavailable as above, and writes fail saying libsecret is missing.
// - OXBEL_TEST_MEMORY_SECRETS=1, set only by the test rigs, swaps in a store held in this
//   process's memory (lost at exit), for machines without a keyring daemon.

#include <memory>

#include "core/ports/secret_store.hpp"

namespace oxbel::host {

std::unique_ptr<ports::SecretStore> deviceSecretStore();

}  // namespace oxbel::host
