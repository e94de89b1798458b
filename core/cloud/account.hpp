#pragma once
// The account's operations as the account card uses them: creating it with an e-mailed code,
// signing in, resetting and changing the password, two-factor, signing out and deletion.
//
// Invariants:
// - The typed password never reaches the server, except once at sign-in when the derived secret
//   is refused (an account made before secrets were derived); that account is then moved over to
//   the derived secret. Neither is ever logged.
// - E-mailed codes are 6 to 10 digits after trimming; messages speak of 8.
// - Creating an account never replaces the password of an account that already has one.
// - Every failure carries the server's message and status, or one of the texts below.

#include <string>

#include "core/cloud/backend_client.hpp"

namespace oxbel::cloud {

inline constexpr int kCodeLength = 8;

bool isEmailCode(std::string_view code);
std::string codeFormatMessage();  // "Enter the 8-digit code from your email."

class Account {
public:
    explicit Account(BackendClient& backend) : backend_(backend) {}

    Done signUp(const std::string& email);
    Done verifySignUp(const std::string& email, const std::string& code, const std::string& password);
    Done resendSignUpCode(const std::string& email);
    Done signIn(const std::string& email, const std::string& password);
    Done requestPasswordReset(const std::string& email);
    Done verifyPasswordReset(const std::string& email, const std::string& code, const std::string& newPassword);
    Done setPassword(const std::string& newPassword, const std::string& email);
    Done signOut();
    // Ends the session on this device only; other devices stay signed in.
    Done signOutThisDevice();

    struct Verified {
        std::string email;
        std::string authSecret;
    };
    Outcome<Verified> verifyPassword(const std::string& email, const std::string& password);
    Outcome<json::Value> requestAccountDeletion(const std::string& email, const std::string& password);
    Outcome<json::Value> confirmAccountDeletion(const std::string& email, const std::string& password,
                                                const std::string& code);

    Outcome<json::Value> listAuthenticators() { return backend_.listFactors(); }
    Outcome<json::Value> startAuthenticator() { return backend_.enrolTotp(); }
    Done confirmAuthenticator(const std::string& factorId, const std::string& code) {
        return backend_.verifyFactor(factorId, code);
    }
    Done removeAuthenticator(const std::string& factorId) { return backend_.removeFactor(factorId); }

private:
    Done verifyAs(const std::vector<std::string>& types, const std::string& email, const std::string& code);
    Outcome<json::Value> callDeletion(const std::string& action, const Verified& verified, const std::string& code);

    BackendClient& backend_;
};

}  // namespace oxbel::cloud
