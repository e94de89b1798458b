#pragma once
// The account card's view model and the password pair's checklist, as the page renders them.

#include <string>

#include "core/cloud/account_card.hpp"
#include "core/json/value.hpp"

namespace oxbel::views {

// {serverConfigured, loading, signedIn, email, unverified, unlocked, passwordLock, mode, busy,
// error:{first, rest}, info, verifying, pendingEmail, codeLength, attempts, changingPassword, signInOffer, toasts}. `signInOffer` is the
// label of the button that switches to signing in, or empty; `authenticators` [{id, label}] and
// `enrolment` ({qrImage, secret} or null) feed the two-factor dialog (`twoFactorOpen`); `deletion` is the
// deletion page's step ("", "confirm" or "code"); `lastSynced` the unlocked row's line ("Last
// synced …" or "Not synced yet") and `progress` the running pass's progress; `reset` {open, email,
// codeAccepted, warning} the forgotten-password section. Toasts are the
// ones not yet shown; no password is ever part of it.
json::Value accountCardJson(const cloud::CardState& card);
// [{id, label, met}] in the rules' order, the confirmation line last.
json::Value passwordRulesJson(const std::string& password, const std::string& confirmation);

}  // namespace oxbel::views
