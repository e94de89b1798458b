/*
 * Renders a tax report either as CSV text or as a standalone printable HTML page. Each report line
 * becomes one styled div chosen by its kind, and every piece of report text passes through
 * `escapeHtml`. `reportFile` pairs the chosen rendering with its file name, label and a trailing
 * hint.
 */
#include "core/tax/report_files.hpp"

#include "core/dates/date_format.hpp"

namespace oxbel::tax {

namespace {

// Inline stylesheet so the saved page needs no other file; its class names match those `lineHtml`
// emits, and print media trims the padding.
constexpr std::string_view kPageStyle =
    "body{font-family:system-ui,-apple-system,'Segoe UI',sans-serif;font-size:13px;color:#111;padding:32px;"
    "max-width:800px;margin:0 auto}"
    "@media print{body{padding:16px}}"
    "h1{font-size:18px;font-weight:400}h1 b{font-weight:700}h1 span{color:#888}"
    ".heading{font-size:11px;text-transform:uppercase;color:#666;border-bottom:1px solid #ddd;margin-top:20px;"
    "padding-bottom:4px}"
    ".row{display:flex;justify-content:space-between;gap:16px;padding:5px 0;border-bottom:1px solid #eee}"
    ".total{font-weight:700;border-top:2px solid #111;border-bottom:none}"
    ".field{background:#f8f8f8;padding:6px 8px}.field .label{font-weight:700;font-size:10px;color:#5b4fcc;"
    "margin-right:8px}"
    ".detail{color:#666}.green{color:#15803d}.red{color:#b91c1c}.amber{color:#b45309}"
    ".note{font-size:11px;color:#666;background:#f5f5f5;padding:8px;margin:8px 0}"
    "footer{margin-top:24px;font-size:11px;color:#888}";

std::string span(std::string_view cls, std::string_view text) {
    // Empty text yields nothing, so a line without a detail, tag or amount leaves no empty span.
    if (text.empty()) return {};
    return "<span class=\"" + std::string(cls) + "\">" + escapeHtml(text) + "</span>";
}

std::string lineHtml(const ReportLine& line) {
    using Kind = ReportLine::Kind;
    const std::string tag = line.tag.empty() ? "" : span(line.tagTone, line.tag);
    // The amount's tone is added as a second class, so tone "green" gives class "amount green".
    const std::string amount = span("amount " + line.amountTone, line.amount);
    switch (line.kind) {
        case Kind::Heading: return "<div class=\"heading\">" + escapeHtml(line.label) + "</div>\n";
        case Kind::Note: return "<div class=\"note\">" + escapeHtml(line.label) + "</div>\n";
        case Kind::Field:
            return "<div class=\"row field\"><span>" + span("label", line.label) + escapeHtml(line.detail) +
                   "</span>" + amount + "</div>\n";
        case Kind::Total:
            return "<div class=\"row total\"><span>" + escapeHtml(line.label) + tag + "</span>" + amount + "</div>\n";
        case Kind::Row:
            return "<div class=\"row\"><span>" + escapeHtml(line.label) + span("detail", line.detail) + tag +
                   "</span>" + amount + "</div>\n";
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

}  // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    // The input length is only a lower bound; each escaped character grows the output, so "a<b"
    // becomes "a&lt;b".
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += ch;
        }
    }
    return out;
}

std::string reportCsv(const Report& report) { return csv::fileText(report.csv); }

std::string reportPage(const Report& report, std::string_view today) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en-AU\"><head><meta charset=\"utf-8\"><title>oxbel. " +
                       escapeHtml(report.pageTitle) + "</title><style>" + std::string(kPageStyle) +
                       "</style></head>\n<body>\n<h1><b>oxbel.</b> <span>" + escapeHtml(report.pageTitle) +
                       "</span></h1>\n";
    for (const ReportLine& line : report.lines) page += lineHtml(line);
    // The footer date comes from the handed-in `today`, so the page is the same for a given day.
    page += "<footer>Generated " + escapeHtml(dates::formatDate(today, "slash")) + " · oxbel finance tracker</footer>\n";
    // Opens the browser's print dialog as soon as the page loads.
    page += "<script>window.addEventListener('load',function(){window.print()})</script>\n</body></html>\n";
    return page;
}

ReportFile reportFile(const Report& report, FileFormat format, std::string_view today) {
    // The CSV keeps the report's own file name and label and has no hint; the page takes a name
    // built from its title.
    if (format == FileFormat::Csv) return {reportCsv(report), report.csvFile, report.csvLabel, ""};
    return {reportPage(report, today), reportPageFileName(report), report.title, ". Open it in a browser to print"};
}

std::string reportPageFileName(const Report& report) {
    std::string name = "oxbel-";
    for (char ch : report.pageTitle) {
        const bool letterOrDigit = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        // Lowercases ASCII letters and turns every other byte, spaces and non-ASCII included, into
        // a hyphen: "Tax summary" gives "oxbel-tax-summary.html".
        name += letterOrDigit ? static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch) : '-';
    }
    return name + ".html";
}

}  // namespace oxbel::tax
