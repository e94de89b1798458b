#pragma once
// A PDF statement read on a thread of its own, so that a long statement never holds up the
// command thread: saves and every other command go on while it is read, and the page asks how far
// it has got.
//
// Invariants:
// - The reading owns the file's bytes; nothing else is shared with its thread but the page
//   reached, the stop request and, at the end, the file read.
// - Destroying a reading asks it to stop and waits for its thread, which stops before its next
//   page, so a closed dialog or a newly chosen file leaves nothing running.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/base/result.hpp"
#include "core/import/statement_file.hpp"

namespace oxbel::api {

class PdfReading {
public:
    PdfReading(std::string bytes, std::string today);
    ~PdfReading();
    PdfReading(const PdfReading&) = delete;
    PdfReading& operator=(const PdfReading&) = delete;

    struct Reached {
        int page = 0;   // the page being read, 1-based; 0 before the file is open
        int pages = 0;  // 0 until the file is open
    };
    Reached reached() const;
    // The file read or why it could not be, once the reading has ended; none until then.
    std::optional<Result<import::StatementFile>> finished();

private:
    std::atomic<int> page_{0};
    std::atomic<int> pages_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::optional<Result<import::StatementFile>> done_;
    std::thread worker_;
};

}  // namespace oxbel::api
