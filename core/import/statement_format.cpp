#include "core/import/statement_format.hpp"

#include <array>

#include "core/text/text.hpp"

namespace oxbel::import {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool startsIgnoringCase(std::string_view s, std::string_view prefix) {
    return text::equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// An XML declaration whose prolog names OFX: "<?OFX" before the first element.
bool isOfxXml(std::string_view s) {
    if (!s.starts_with("<?xml")) return false;
    const std::size_t element = s.find("<OFX");
    const std::size_t instruction = s.find("<?OFX");
    return instruction != std::string_view::npos && instruction <= element;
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
