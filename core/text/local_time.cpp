/*
 * Parses a UTC ISO timestamp into epoch milliseconds and formats it with an ICU date formatter in
 * the en-AU locale. Text that fails to parse, or a formatter that failed to build, returns the
 * input unchanged.
 */
#include "core/text/local_time.hpp"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <charconv>
#include <memory>
#include <optional>

#include "core/dates/day_numbers.hpp"

namespace oxbel::text {

namespace {

std::optional<int> twoDigits(std::string_view text, std::size_t at, int most) {
    int n = -1;
    // Exactly two decimal digits at `at`, at most `most`; a short text or a non-digit gives none.
    if (text.size() < at + 2) return std::nullopt;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, n);
    if (error != std::errc() || end != text.data() + at + 2 || n < 0 || n > most) return std::nullopt;
    return n;
}

// Milliseconds since 1970 of "YYYY-MM-DDTHH:MM[:SS[.fff]]Z".
std::optional<double> utcMs(std::string_view iso) {
    // 17 is the shortest form, "YYYY-MM-DDTHH:MMZ".
    if (iso.size() < 17 || iso[10] != 'T' || iso[13] != ':' || !iso.ends_with('Z')) return std::nullopt;
    auto day = dates::dayNumberOf(iso.substr(0, 10));
    auto hour = twoDigits(iso, 11, 23), minute = twoDigits(iso, 14, 59);
    if (!day || !hour || !minute) return std::nullopt;
    int second = 0;
    if (iso.size() > 17) {
        // Anything after the minutes must begin ":SS". A fraction after the seconds is not added,
        // so the result is whole seconds.
        auto s = iso[16] == ':' ? twoDigits(iso, 17, 59) : std::nullopt;
        if (!s) return std::nullopt;
        second = *s;
    }
    return ((static_cast<double>(*day) * 24 + *hour) * 60 + *minute) * 60000.0 + second * 1000.0;
}

std::string shownIn(std::string_view isoTime, std::unique_ptr<icu::DateFormat> format) {
    auto ms = utcMs(isoTime);
    // An unparsed time or a missing formatter shows the stored text rather than nothing.
    if (!ms || !format) return std::string(isoTime);
    icu::UnicodeString shown;
    format->format(*ms, shown);
    std::string out;
    shown.toUTF8String(out);
    return out;
}

}  // namespace

std::string localDateTime(std::string_view isoTime) {
    return shownIn(isoTime, std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
                                icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale("en", "AU"))));
}

std::string localDayTime(std::string_view isoTime) {
    UErrorCode status = U_ZERO_ERROR;
    // A fixed pattern gives day, short month, 12-hour time and the am/pm marker; if ICU rejects
    // it, the fallback above applies.
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("d MMM, h:mm a"), icu::Locale("en", "AU"), status);
    return shownIn(isoTime, U_SUCCESS(status) ? std::move(format) : nullptr);
}

}  // namespace oxbel::text
