/*
 * Turns the account card's state, and a password pair's checks, into the JSON objects the page
 * renders. Most members copy the card's fields as they are; a few are derived here from the
 * signed-in user, the error text and the two-factor data.
 */
#include "core/views/account_card.hpp"

#include "core/cloud/friendly_error.hpp"
#include "core/cloud/password_rules.hpp"
#include "core/sync/sync_pass.hpp"

namespace oxbel::views {

json::Value accountCardJson(const cloud::CardState& card) {
    const cloud::SentenceSplit error = cloud::splitFirstSentence(card.error);
    json::Array toasts(card.toasts.begin(), card.toasts.end());
    json::Array authenticators;
    // Each authenticator is labelled "Authenticator app", with its friendly name added in
    // parentheses when one is set.
    for (const cloud::Authenticator& a : card.authenticators)
        authenticators.push_back(json::Object{
            {"id", a.id},
            {"label", "Authenticator app" + (a.friendlyName.empty() ? std::string() : " (" + a.friendlyName + ")")}});
    // Without an enrolment in progress, this member is JSON null rather than an empty object.
    json::Value enrolment = nullptr;
    if (card.enrolment)
        enrolment = json::Object{{"qrImage", card.enrolment->qrImage}, {"secret", card.enrolment->secret}};
    // A signed-out card sends an empty email and unverified false; a signed-in user with no email
    // confirmation time counts as unverified.
    return json::Object{
        {"serverConfigured", card.serverConfigured},
        {"loading", card.loading},
        {"signedIn", card.user.has_value()},
        {"email", card.user ? card.user->email : ""},
        {"unverified", card.user && card.user->emailConfirmedAt.empty()},
        {"unlocked", card.unlocked},
        {"passwordLock", card.passwordLock},
        {"mode", card.mode},
        {"busy", card.busy},
        {"error", json::Object{{"first", error.first}, {"rest", error.rest}}},
        {"info", card.info},
        {"verifying", card.verifying},
        {"pendingEmail", card.pendingEmail},
        {"codeLength", cloud::kCodeLength},
        {"attempts", card.attempts},
        {"changingPassword", card.changingPassword},
        {"signInOffer", cloud::signInOffer(card)},
        {"twoFactorOpen", card.twoFactorOpen},
        {"deletion", card.deletion},
        {"authenticators", json::Value(std::move(authenticators))},
        {"enrolment", std::move(enrolment)},
        {"lastSynced", sync::lastSyncedText(card.lastSync)},
        {"progress", card.progress},
        {"reset", json::Object{{"open", card.reset.open},
                               {"email", card.reset.email},
                               {"codeAccepted", card.reset.codeAccepted},
                               {"warning", card.reset.warning}}},
        {"toasts", json::Value(std::move(toasts))},
    };
}

json::Value passwordRulesJson(const std::string& password, const std::string& confirmation) {
    json::Array rules;
    // One entry per rule, in the order checkPasswordPair returns them; only each rule's id, label
    // and whether it is met are sent.
    for (const cloud::PasswordRule& rule : cloud::checkPasswordPair(password, confirmation))
        rules.push_back(json::Object{{"id", rule.id}, {"label", rule.label}, {"met", rule.met}});
    return json::Value(std::move(rules));
}

}  // namespace oxbel::views
