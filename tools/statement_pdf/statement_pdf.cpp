/*
 * Builds small PDF files by hand and fills pages with a made-up bank statement. statementPages
 * places every heading, row, balance and footer as a positioned PdfText. pdfFile then numbers the
 * objects. Objects 1 to 4 are the catalog, page tree, font and image. Each page then adds a
 * content stream followed by its page object. The page tree is written last, and the byte offsets
 * are recorded while the objects are concatenated, so the cross-reference table matches the
 * output.
 */
#include "statement_pdf.hpp"

#include <cstdio>

namespace oxbel::tools {

namespace {

constexpr double kWidth = 595;
constexpr double kHeight = 842;

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Literal strings are delimited by parentheses, so parentheses and backslashes in the text
        // must be escaped to keep the string from ending early.
        if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

std::string contentOf(const PdfPage& page) {
    // The cm operator scales the unit-square image to cover the whole A4 page, and Im1 resolves to
    // object 4 through the page's resources.
    if (page.picture) return "q " + number(kWidth) + " 0 0 " + number(kHeight) + " 0 0 cm /Im1 Do Q\n";
    std::string content;
    for (const PdfText& t : page.texts) {
        // Each BT starts from the identity text matrix, so Td places the text directly at x, y.
        // The matrix 0 1 -1 0 turns it a quarter anticlockwise so it reads upwards.
        const std::string place = t.rotated ? "0 1 -1 0 " + number(t.x) + " " + number(t.y) + " Tm"
                                            : number(t.x) + " " + number(t.y) + " Td";
        content += "BT /F1 " + number(t.size) + " Tf " + place + " (" + escaped(t.text) + ") Tj ET\n";
    }
    return content;
}

std::string stream(const std::string& dictionary, const std::string& data) {
    // Length counts only the data bytes. The newline before endstream is not part of the data.
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// "1,234.50" from cents.
std::string money(long long cents) {
    std::string whole = std::to_string(cents / 100);
    // Commas go in from the right every three digits: 123450 cents gives "1234", which becomes
    // "1,234".
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
    const int fraction = static_cast<int>(cents % 100);
    // The two cent digits are written separately so that 5 cents prints as "05" and the result
    // reads "1,234.05".
    return whole + "." + std::to_string(fraction / 10) + std::to_string(fraction % 10);
}

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The row's day as "03 Mar", counting from 1 March 2025, one day for every five rows.
std::string dayOf(int row) {
    int day = row / 5;
    int month = 2;
    while (day >= kMonthDays[month % 12]) day -= kMonthDays[month++ % 12];
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d %s", day + 1, kMonths[month % 12]);
    return buffer;
}

}  // namespace

std::string pdfFile(const std::vector<PdfPage>& pages) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "",  // the page tree, once the pages' numbers are known
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
               std::string("\x80\x90\xa0\xb0", 4)),
    };
    std::string kids;
    for (const PdfPage& page : pages) {
        objects.push_back(stream("", contentOf(page)));
        // Object numbers are the vector index plus one, so after the push the size is the content
        // stream's number.
        const std::size_t content = objects.size();
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(kWidth) + " " + number(kHeight) +
                          "] /Resources << /Font << /F1 3 0 R >> /XObject << /Im1 4 0 R >> >> /Contents " +
                          std::to_string(content) + " 0 R >>");
        kids += std::to_string(objects.size()) + " 0 R ";
    }
    // The page tree can only be written once the loop has produced every page object's number.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";

    std::string file = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[24];
        // Each entry is exactly 20 bytes, as the cross-reference table needs.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return file;
}

std::vector<PdfPage> statementPages(int rows, int perPage) {
    // Zero rows still gives one page for the headings and balances. Otherwise this is a ceiling
    // division: 45 rows at 20 per page gives 3 pages.
    const int pageCount = rows == 0 ? 1 : (rows + perPage - 1) / perPage;
    std::vector<PdfPage> pages(static_cast<std::size_t>(pageCount));
    // The opening balance is held in cents, printing as "2,500.00".
    long long balance = 250000;
    auto put = [](PdfPage& page, double x, double y, std::string text) { page.texts.push_back({x, y, 9, std::move(text)}); };
    put(pages.front(), 40, 800, "Everyday Account statement");
    put(pages.front(), 40, 785, "Statement period 1 March 2025 to 28 February 2026");
    put(pages.front(), 40, 770, "Opening balance");
    put(pages.front(), 480, 770, money(balance));
    for (int p = 0; p < pageCount; ++p) {
        PdfPage& page = pages[static_cast<std::size_t>(p)];
        double y = 740;
        put(page, 40, y, "Date");
        put(page, 100, y, "Description");
        put(page, 330, y, "Debit");
        put(page, 400, y, "Credit");
        put(page, 480, y, "Balance");
        // Page p holds rows p*perPage up to the next page's first row, stopping at rows. Each row
        // sits 16 units below the one before.
        for (int i = p * perPage; i < rows && i < (p + 1) * perPage; ++i) {
            y -= 16;
            const bool salary = i % 5 == 4;
            // Purchases range from 1000 to 9999 cents. Row 1 gives 1737, printed as "17.37".
            const long long cents = salary ? 150000 : 1000 + (i * 737) % 9000;
            balance += salary ? cents : -cents;
            put(page, 40, y, dayOf(i));
            put(page, 100, y, salary ? "SALARY ACME PTY LTD" : "CARD PURCHASE SHOP " + std::to_string(i));
            // Salaries go in the Credit column and purchases in the Debit column.
            put(page, salary ? 400 : 330, y, money(cents));
            put(page, 480, y, money(balance));
        }
        put(page, 260, 30, "Page " + std::to_string(p + 1) + " of " + std::to_string(pageCount));
    }
    put(pages.back(), 40, 60, "Closing balance");
    put(pages.back(), 480, 60, money(balance));
    return pages;
}

}  // namespace oxbel::tools
