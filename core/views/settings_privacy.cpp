/*
 * Builds the Privacy & legal section from the legal documents' ids and labels, the disclaimer and
 * the given publisher's name and contact. It also words the two toasts after the error log is
 * exported.
 */
#include "core/views/settings_privacy.hpp"

#include "core/exporting/save_for_user.hpp"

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

std::string errorLogSaved(std::string_view path) {
    // Only the folder name from `savedFolderName` is shown, not the full path.
    return "Error log · oxbel-error-log.txt saved to " + exporting::savedFolderName(path);
}

// The error text is shown as given, after "Export failed: ".
std::string errorLogFailed(std::string_view error) { return "Export failed: " + std::string(error); }

}  // namespace oxbel::views
