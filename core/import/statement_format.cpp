/*
 * Decides a statement's format from its opening bytes alone. A UTF-8 byte-order mark is dropped
 * and the text trimmed, then PDF, OFX and QIF prefixes are tried in that order, and CSV is the
 * fallback. isOfxXml handles the XML form of OFX by walking its prolog.
 */
#include "core/import/statement_format.hpp"

#include <array>

#include "core/text/text.hpp"

namespace oxbel::import {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool startsIgnoringCase(std::string_view s, std::string_view prefix) {
    return text::equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// XML whose prolog holds the "<?OFX" instruction or whose first element is OFX.
bool isOfxXml(std::string_view s) {
    if (!s.starts_with("<?xml")) return false;
    // Walks the prolog one construct at a time, skipping blanks and jumping each instruction,
    // comment or declaration to its closing marker. The first element ends the walk: "<?xml
    // ...?><!-- x --><OFX>" is OFX, while "<?xml ...?><root>" is not. The "<?OFX" test comes
    // before the general "<?" skip so that instruction is not passed over. An unclosed construct
    // answers false.
    for (std::size_t at = 0; at < s.size();) {
        at = s.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos) return false;
        const std::string_view rest = s.substr(at);
        if (rest.starts_with("<?OFX")) return true;
        std::string_view end;
        if (rest.starts_with("<?")) end = "?>";
        else if (rest.starts_with("<!--")) end = "-->";
        else if (rest.starts_with("<!")) end = ">";
        else return rest.starts_with("<OFX>");
        at = s.find(end, at);
        if (at == std::string_view::npos) return false;
        at += end.size();
    }
    return false;
}

constexpr std::array<std::string_view, 3> kQifStarts = {"!Type:", "!Account", "!Option:"};

}  // namespace

StatementFormat sniffStatementFormat(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    const std::string_view s = text::trim(bytes);
    if (s.starts_with("%PDF-")) return StatementFormat::Pdf;
    if (s.starts_with("OFXHEADER:") || s.starts_with("<OFX>") || isOfxXml(s)) return StatementFormat::Ofx;
    for (std::string_view start : kQifStarts)
        if (startsIgnoringCase(s, start)) return StatementFormat::Qif;
    return StatementFormat::Csv;
}

}  // namespace oxbel::import
