#include "core/csv/reader.hpp"

#include <algorithm>

#include "core/text/text.hpp"
#include "core/text/utf8.hpp"

namespace oxbel::csv {

namespace {

bool isBlankRow(const Row& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const std::string& cell) { return text::trim(cell).empty(); });
}

class Splitter {
public:
    explicit Splitter(std::string_view text) : text_(text) {}

    Rows run() {
        std::size_t i = 0;
        while (i < text_.size()) i = inQuotes_ ? quoted(i) : plain(i);
        endRow();
        return std::move(rows_);
    }

private:
    // Inside quotes: everything up to the closing quote belongs to the cell, line breaks
    // included; two quotes in a row are one quote.
    std::size_t quoted(std::size_t i) {
        const std::size_t quote = text_.find('"', i);
        if (quote == std::string_view::npos) {
            cell_.append(text_.substr(i));
            return text_.size();
        }
        cell_.append(text_.substr(i, quote - i));
        if (quote + 1 < text_.size() && text_[quote + 1] == '"') {
            cell_ += '"';
            return quote + 2;
        }
        inQuotes_ = false;
        return quote + 1;
    }

    // Outside quotes: a quote starts a quoted stretch anywhere in a cell, a comma ends the cell,
    // and a line feed, a carriage return or both end the row.
    std::size_t plain(std::size_t i) {
        const std::size_t special = text_.find_first_of("\",\r\n", i);
        if (special == std::string_view::npos) {
            cell_.append(text_.substr(i));
            return text_.size();
        }
        cell_.append(text_.substr(i, special - i));
        const char c = text_[special];
        if (c == '"') {
            inQuotes_ = true;
        } else if (c == ',') {
            endCell();
        } else {
            endRow();
            if (c == '\r' && special + 1 < text_.size() && text_[special + 1] == '\n') return special + 2;
        }
        return special + 1;
    }

    void endCell() {
        row_.push_back(std::move(cell_));
        cell_.clear();
    }

    void endRow() {
        endCell();
        if (!isBlankRow(row_)) rows_.push_back(std::move(row_));
        row_.clear();
    }

    std::string_view text_;
    bool inQuotes_ = false;
    std::string cell_;
    Row row_;
    Rows rows_;
};

}  // namespace

Result<Rows> readRows(std::string_view bytes) {
    std::string converted;
    return Splitter(text::fileText(bytes, converted)).run();
}

}  // namespace oxbel::csv
