/*
 * Lists the four legal documents and builds the address to open for a document id or the contact
 * id. Any result that isOpenableAddress rejects is refused.
 */
#include "core/legal/documents.hpp"

#include <array>

namespace oxbel::legal {

std::span<const Document> documents() {
    static constexpr std::array<Document, 4> kDocuments{{
        {"privacy", "Privacy Policy", "/privacy"},
        {"terms", "Terms of Service", "/terms"},
        {"cookies", "Cookies & tracking", "/cookies"},
        {"cdr", "Consumer Data Right", "/cdr"},
    }};
    return kDocuments;
}

Result<std::string> addressOf(const Publisher& publisher, std::string_view id) {
    std::string address;
    if (id == kContactId) address = "mailto:" + std::string(publisher.contact);
    std::string_view site = publisher.site;
    while (site.ends_with('/')) site.remove_suffix(1);
    for (const Document& document : documents())
        if (document.id == id) address = std::string(site) + std::string(document.path);
    // An unknown id leaves the address empty. An empty site gives a bare path like "/privacy", and
    // an empty contact gives "mailto:" alone; the check below refuses both.
    if (address.empty()) return Result<std::string>::failure("there is no page called " + std::string(id));
    if (!isOpenableAddress(address))
        return Result<std::string>::failure("only http, https and mail addresses are opened");
    return address;
}

bool isOpenableAddress(std::string_view address) {
    for (char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    for (std::string_view scheme : {"https://", "http://", "mailto:"})
        if (address.starts_with(scheme) && address.size() > scheme.size()) return true;
    return false;
}

}  // namespace oxbel::legal
