#pragma once
// The legal texts Oxbel shows and the documents it links to: the disclaimer (Settings, and the tax
// screen), the four documents under the publisher's web site, and which addresses the
// application may hand to the system to open.
//
// Invariants:
// - The web site, the publisher's name and the contact address are build settings, never written
//   here; this file knows only each document's path under the site.
// - Only http, https and mailto addresses are ever opened; anything else (a file, a script, a
//   custom scheme) is refused.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::legal {

inline constexpr std::string_view kDisclaimer =
    "Oxbel does not hold an Australian Financial Services Licence and is not a registered tax agent. Nothing it "
    "shows is financial, tax or legal advice. Every figure is calculated from the information you have entered and "
    "knows nothing about tax already withheld, HELP or HECS, offsets or private cover. Verify against your own "
    "records and consult a registered tax agent before lodging anything.";

struct Document {
    std::string_view id;
    std::string_view label;
    std::string_view path;  // under the publisher's web site
};

// Privacy Policy, Terms of Service, Cookies & tracking, Consumer Data Right, in that order.
std::span<const Document> documents();

// Who publishes Oxbel: the web site the documents live under, the publisher's name and the
// address for questions (build settings).
struct Publisher {
    std::string_view site;
    std::string_view name;
    std::string_view contact;
};

inline constexpr std::string_view kContactId = "contact";
inline constexpr std::string_view kCouldNotOpen = "Could not open the page: ";

// The address behind `id`: a document's page under the site, or "mailto:" and the contact address
// for "contact". Fails for an unknown id, or an address the system must not be asked to open.
Result<std::string> addressOf(const Publisher& publisher, std::string_view id);

// Whether `address` may be opened by the system: http://, https:// or mailto: with something after,
// and no blank or control character anywhere.
bool isOpenableAddress(std::string_view address);

}  // namespace oxbel::legal
