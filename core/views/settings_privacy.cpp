#include "core/views/settings_privacy.hpp"

namespace oxbel::views {

json::Value privacySectionJson(const legal::Publisher& publisher) {
    json::Array documents;
    for (const legal::Document& document : legal::documents())
        documents.push_back(json::Object{{"id", document.id}, {"label", document.label}});
    return json::Object{{"documents", std::move(documents)},
                        {"disclaimer", legal::kDisclaimer},
                        {"publisher", publisher.name},
                        {"contact", publisher.contact}};
}

}  // namespace oxbel::views
