/*
 * Writes the bytes of a PDF file. drawText and drawRule append operators to a page's content
 * stream. pdfFile then adds the objects through ObjectWriter, which numbers each from 1 in the
 * order it is added and records its byte offset for the cross-reference table written by finish.
 * The order of the add calls therefore fixes the object numbers that the catalogue, page tree and
 * pages refer to.
 */
#include "core/exporting/pdf_document.hpp"

#include <cstdio>

#include "core/exporting/pdf_text.hpp"

namespace oxbel::exporting {

namespace {

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

std::string creationDate(std::string_view isoDate) {
    std::string digits;
    for (char c : isoDate)
        if (c >= '0' && c <= '9') digits += c;
    // Keeps only the digits, so YYYY-MM-DD becomes D:YYYYMMDD followed by six zeros for the time.
    return "D:" + digits + "000000";
}

class ObjectWriter {
public:
    void add(std::string_view body) {
        // The offset is taken before the "N 0 obj" line, which is where the cross-reference entry
        // must point.
        offsets_.push_back(file_.size());
        file_ += std::to_string(offsets_.size()) + " 0 obj\n";
        file_ += body;
        file_ += "\nendobj\n";
    }
    std::string finish() && {
        const std::size_t table = file_.size();
        // Entry 0 is the head of the free list, so the table holds one more entry than there are
        // objects.
        file_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets_) {
            char entry[24];
            // Each entry is a ten-digit offset, generation 0 and in use, and comes to exactly 20
            // bytes with its space and newline.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            file_ += entry;
        }
        // startxref gives the byte offset where the xref keyword begins, captured before the table
        // was appended.
        file_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) +
                 " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
        return std::move(file_);
    }

private:
    std::string file_ = "%PDF-1.4\n";
    std::vector<std::size_t> offsets_;
};

constexpr int kFirstPageObject = 6;

}  // namespace

void drawText(std::string& stream, double x, double y, std::string_view winAnsi, TextStyle style) {
    stream += "BT ";
    stream += style.bold ? "/F2 " : "/F1 ";
    // The 1 0 0 1 x y text matrix places the text at x, y without scaling, and g sets the fill
    // grey of the glyphs.
    stream += number(style.size) + " Tf " + number(style.grey) + " g 1 0 0 1 " + number(x) + " " +
              number(y) + " Tm " + pdfString(winAnsi) + " Tj ET\n";
}

void drawRule(std::string& stream, double left, double right, double y, double grey) {
    // G sets the stroke grey and 0.5 w the line width before the line from left to right at height
    // y is stroked.
    stream += number(grey) + " G 0.5 w " + number(left) + " " + number(y) + " m " + number(right) +
              " " + number(y) + " l S\n";
}

std::string pdfFile(const DocumentInfo& info, PageSize size, const std::vector<std::string>& pages) {
    ObjectWriter writer;
    writer.add("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i) kids += ' ';
        // Page i is object 6 + 2i and its content stream is 7 + 2i, matching the loop below that
        // adds them in pairs after the five fixed objects.
        kids += std::to_string(kFirstPageObject + 2 * i) + " 0 R";
    }
    writer.add("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    writer.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    writer.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    writer.add("<< /Title " + pdfString(winAnsiText(info.title)) + " /Producer (Oxbel) /CreationDate (" +
               creationDate(info.exportDate) + ") >>");
    const std::string mediaBox = "[0 0 " + number(size.width) + " " + number(size.height) + "]";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string contents = std::to_string(kFirstPageObject + 2 * i + 1);
        writer.add("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox +
                   " /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " + contents + " 0 R >>");
        writer.add("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] +
                   "\nendstream");
    }
    return std::move(writer).finish();
}

}  // namespace oxbel::exporting
