/*
 * Finds a header with a linear, case-insensitive scan and returns the first match found.
 */
#include "core/ports/http_client.hpp"

#include "core/text/text.hpp"

namespace oxbel::ports {

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& h : headers) {
        if (text::equalsIgnoringCase(h.name, name)) return h.value;
    }
    return std::nullopt;
}

}  // namespace oxbel::ports
