#pragma once
// Expected failures are values: a Result holds either the value or the one error text that the
// page shows or the host returns. Exceptions are kept for bugs.

#include <optional>
#include <string>
#include <utility>

namespace oxbel {

template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(std::string error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    const T& operator*() const { return *value_; }
    const std::string& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

// For operations that answer nothing on success.
struct Unit {};
using Status = Result<Unit>;
inline Status success() { return Status(Unit{}); }
inline Status failure(std::string error) { return Status::failure(std::move(error)); }

}  // namespace oxbel
