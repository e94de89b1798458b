#pragma once
// Delivery of the e-mails that carry one-time codes.
//
// Invariants:
// - A mail command is run directly (no shell): its words are the argument vector, the whole
//   message (headers, a blank line, the body) goes to its standard input, and exit status 0 means
//   sent. No text from a request ever becomes an argument.
// - An outbox writes each message to its own file `<sequence>.eml` in a folder, atomically (a
//   temporary name, then a rename), in the order sent; tests read codes from there.

#include <functional>
#include <string>
#include <vector>

#include "core/base/result.hpp"

namespace oxbel::sync {

struct Mail {
    std::string to;
    std::string subject;
    std::string body;
};

std::string mailText(const Mail& mail);

using Mailer = std::function<Status(const Mail&)>;

Mailer commandMailer(std::vector<std::string> argv);
Mailer outboxMailer(std::string folder);

}  // namespace oxbel::sync
