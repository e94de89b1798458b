#pragma once
// Checks of a PDF file's structure, and its text as poppler reads it back.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

namespace oxbel::testing {

// Every cross-reference entry points at its "N 0 obj", every /Length counts its stream's bytes,
// startxref points at the table, and the file is pure ASCII.
inline void expectSoundPdf(const std::string& pdf) {
    for (unsigned char c : pdf) ASSERT_LT(c, 128) << "a byte outside ASCII";
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t table = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(table, 5, "xref\n"), 0);
    std::size_t line = pdf.find('\n', table + 5) + 1;
    const int size = std::stoi(pdf.substr(pdf.find(' ', table) + 1));
    EXPECT_EQ(pdf.compare(line, 20, "0000000000 65535 f \n"), 0);
    for (int n = 1; n < size; ++n) {
        line += 20;
        const std::size_t offset = std::stoul(pdf.substr(line, 10));
        const std::string head = std::to_string(n) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << n;
    }
    EXPECT_NE(pdf.find("/Size " + std::to_string(size) + " "), std::string::npos);
    const std::regex lengthThenStream(R"(/Length (\d+) >>\nstream\n)");
    int streams = 0;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), lengthThenStream); it != std::sregex_iterator(); ++it) {
        const std::size_t start = it->position(0) + it->length(0);
        const std::size_t length = std::stoul((*it)[1]);
        EXPECT_EQ(pdf.compare(start + length, 11, "\nendstream\n"), 0) << "stream " << streams;
        ++streams;
    }
    EXPECT_GT(streams, 0);
    EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
}

inline bool hasPoppler() { return std::system("pdftotext -v >/dev/null 2>&1") == 0; }

inline std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// What poppler reads: the text (UTF-8, in layout order) and the page count.
struct PopplerReading {
    std::string text;
    int pages = 0;
};

inline PopplerReading readWithPoppler(const std::string& pdf) {
    char path[] = "/tmp/oxbel-pdf-test-XXXXXX";
    const int fd = mkstemp(path);
    std::ofstream(path, std::ios::binary) << pdf;
    close(fd);
    PopplerReading reading;
    reading.text = runCommand(std::string("pdftotext -layout -enc UTF-8 ") + path + " - 2>&1");
    const std::string info = runCommand(std::string("pdfinfo ") + path + " 2>&1");
    std::smatch pages;
    if (std::regex_search(info, pages, std::regex(R"(Pages:\s+(\d+))"))) reading.pages = std::stoi(pages[1]);
    std::remove(path);
    return reading;
}

}  // namespace oxbel::testing
