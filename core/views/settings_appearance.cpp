/*
 * Builds the Appearance section: every date format the date library lists is shown on today's date
 * so the choices compare, the stored format is resolved to a known id, and the toast after
 * resetting widgets depends only on how many saved orders were removed.
 */
#include "core/views/settings_appearance.hpp"

#include "core/dates/date_format.hpp"

namespace oxbel::views {

json::Value appearanceSectionJson(std::string_view today, std::string_view current) {
    json::Array formats;
    for (const dates::DateFormat& format : dates::dateFormats())
        formats.push_back(json::Object{{"id", format.id},
                                       {"label", format.label},
                                       {"hint", format.hint},
                                       {"example", dates::formatDate(today, format.id)}});
    return json::Object{{"dateFormat", dates::dateFormatOrDefault(current)}, {"dateFormats", std::move(formats)}};
}

// Any positive count means at least one saved order went; zero means there was nothing to reset.
std::string_view widgetResetToast(std::size_t removed) {
    return removed > 0 ? "Widgets put back in their original order. Reopen Overview to see it."
                       : "Nothing to reset. The widgets are in their original order.";
}

}  // namespace oxbel::views
