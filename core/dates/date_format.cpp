/*
 * Formats dates for display from one fixed table of four formats, which drives the default, the
 * cycle order and the tooltip. The formatters parse the text with parseIsoDate and build the
 * output from day, month and year. Text that does not parse is returned unchanged, and any format
 * id other than "dmy", "mdy" or "slash" takes the "iso" branch.
 */
#include "core/dates/date_format.hpp"

#include <array>
#include <cstdio>

#include "core/dates/dates.hpp"

namespace oxbel::dates {

namespace {

constexpr std::array kFormats{
    DateFormat{"iso", "ISO", "Sorts as text, never ambiguous"},
    DateFormat{"dmy", "Day first", "How dates are written in Australia"},
    DateFormat{"mdy", "Month first", "Month, day, year"},
    DateFormat{"slash", "Numeric", "Short, day first"},
};

// Month 1 to 12 maps to index 0 to 11, and the result is the first three characters of that
// month's name.
std::string shortMonth(int month) { return std::string(monthNames()[month - 1].substr(0, 3)); }

std::string twoDigits(int n) {
    char buf[16];
    // Pads to two digits, so 5 becomes "05".
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The year is written the way monthKey writes it, taken from that key's first four characters.
std::string yearText(int year) { return monthKey(year, 1).substr(0, 4); }

}  // namespace

std::span<const DateFormat> dateFormats() { return kFormats; }

std::string_view dateFormatOrDefault(std::string_view id) {
    for (const DateFormat& f : kFormats)
        if (f.id == id) return f.id;
    return "iso";
}

std::string_view nextDateFormat(std::string_view id) {
    const std::string_view current = dateFormatOrDefault(id);
    for (std::size_t i = 0; i < kFormats.size(); ++i)
        if (kFormats[i].id == current) return kFormats[(i + 1) % kFormats.size()].id;
    // Never reached, because dateFormatOrDefault always returns an id from the table.
    return kFormats.front().id;
}

std::string dateFormatTooltip(std::string_view id) {
    const std::string_view current = dateFormatOrDefault(id);
    for (const DateFormat& f : kFormats)
        if (f.id == current)
            return "Date format: " + std::string(f.label) + " (" + std::string(f.hint) + "). Click to change.";
    return {};
}

std::string formatDate(std::string_view text, std::string_view format) {
    auto d = parseIsoDate(text);
    if (!d) return std::string(text);
    std::string year = yearText(d->year);
    if (format == "dmy") return std::to_string(d->day) + " " + shortMonth(d->month) + " " + year;
    if (format == "mdy") return shortMonth(d->month) + " " + std::to_string(d->day) + ", " + year;
    if (format == "slash") return twoDigits(d->day) + "/" + twoDigits(d->month) + "/" + year;
    // "iso" returns the original text rather than a rebuilt date.
    return std::string(text);
}

std::string formatShortDate(std::string_view text, std::string_view format) {
    auto d = parseIsoDate(text);
    if (!d) return std::string(text);
    if (format == "dmy") return std::to_string(d->day) + " " + shortMonth(d->month);
    if (format == "mdy") return shortMonth(d->month) + " " + std::to_string(d->day);
    if (format == "slash") return twoDigits(d->day) + "/" + twoDigits(d->month);
    // The "iso" short form is month then day: 2024-07-05 gives "07-05".
    return twoDigits(d->month) + "-" + twoDigits(d->day);
}

std::string formatMonth(std::string_view text, std::string_view format) {
    auto d = parseIsoDate(text);
    if (!d) return std::string(text);
    if (format == "iso") return monthKey(d->year, d->month);
    // Every format but "iso" gets the full month name and the year.
    return std::string(monthNames()[d->month - 1]) + " " + yearText(d->year);
}

std::string monthKeyOf(std::string_view text) {
    auto d = parseIsoDate(text);
    // Text that is not a date gives an empty key.
    return d ? monthKey(d->year, d->month) : std::string();
}

}  // namespace oxbel::dates
