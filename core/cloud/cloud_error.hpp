#pragma once
// What every account operation answers: its value, or the failure as a message and, when the
// server answered, its HTTP status. A failure without a status never reached the server.

#include <optional>
#include <string>
#include <utility>

#include "core/base/result.hpp"

namespace oxbel::cloud {

struct CloudError {
    std::string message;
    std::optional<int> status;
};

template <typename T>
class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(CloudError error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    const T* operator->() const { return &*value_; }
    const T& operator*() const { return *value_; }
    const CloudError& error() const { return error_; }

private:
    std::optional<T> value_;
    CloudError error_;
};

using Done = Outcome<Unit>;
inline Done done() { return Done(Unit{}); }
inline CloudError cloudError(std::string message, std::optional<int> status = std::nullopt) {
    return CloudError{std::move(message), status};
}

}  // namespace oxbel::cloud
