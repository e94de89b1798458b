#include "api/pdf_reading.hpp"

#include <exception>

#include "host/pdf_text.hpp"

namespace oxbel::api {

PdfReading::PdfReading(std::string bytes, std::string today)
    : worker_([this, bytes = std::move(bytes), today = std::move(today)] {
          Result<import::StatementFile> read = Result<import::StatementFile>::failure(std::string(host::kPdfDamaged));
          // Nothing thrown here may end the process: the command table, which turns a throw into
          // an error, is not on this thread.
          try {
              read = host::readPdfStatement(bytes, today, [this](int page, int pages) {
                  pages_ = pages;
                  page_ = page;
                  return !stop_;
              });
          } catch (const std::exception&) {
          }
          const std::lock_guard<std::mutex> hold(mutex_);
          done_ = std::move(read);
      }) {}

PdfReading::~PdfReading() {
    stop_ = true;
    worker_.join();
}

PdfReading::Reached PdfReading::reached() const { return {page_, pages_}; }

std::optional<Result<import::StatementFile>> PdfReading::finished() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return std::exchange(done_, std::nullopt);
}

}  // namespace oxbel::api
