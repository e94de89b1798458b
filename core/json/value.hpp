#pragma once
// JSON values as the ledger stores and exchanges them.
//
// Invariants:
// - A Value is immutable once built. Arrays and objects are held through shared pointers to const
//   storage, so copying a Value never copies its members and two copies may be compared by
//   identity (`sameObject`).
// - Objects keep their members in the order they were read or built, duplicates included; a record
//   written by another device or a later version keeps members we do not know, in place.
// - Numbers are doubles, as in the page's original script. Text written by `stringify` follows
//   JSON.stringify exactly (shortest round-trip digits, NaN and infinities as null), so parsing it
//   and writing it again gives the same bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace oxbel::json {

class Value;
using Member = std::pair<std::string, Value>;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

enum class Kind { Null, Bool, Number, String, Array, Object };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(double d) : v_(d) {}
    Value(int i) : v_(static_cast<double>(i)) {}
    Value(std::int64_t i) : v_(static_cast<double>(i)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Array a) : v_(std::make_shared<const Array>(std::move(a))) {}
    Value(Object o) : v_(std::make_shared<const Object>(std::move(o))) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // Accessors answer a neutral value (false, 0, "", empty) for a value of another kind, so
    // readers of stored data never throw on a member of the wrong kind.
    bool asBool() const;
    double asNumber() const;
    const std::string& asString() const;
    const Array& asArray() const;
    const Object& asObject() const;

    // The last member named `key` (JSON.parse keeps the last of duplicates), or null.
    const Value* find(std::string_view key) const;
    // The member named `key`, or a null Value when absent or when this is not an object.
    const Value& operator[](std::string_view key) const;

    // True when both are the same array or object storage (or equal scalars).
    bool sameObject(const Value& other) const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<const Array>,
                 std::shared_ptr<const Object>>
        v_{nullptr};
};

// A value or the parser's message, "unexpected character at position 12" style.
struct ParseResult {
    std::optional<Value> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

// Strict JSON (RFC 8259) with UTF-8 validation. Lone surrogate escapes become U+FFFD. Nesting
// deeper than 512 levels is refused rather than risking the stack.
ParseResult parse(std::string_view text);

// JSON.stringify(value) without indentation.
std::string stringify(const Value& value);
void stringifyTo(std::string& out, const Value& value);
// JSON.stringify(value, null, spaces): one member or item per line, indented.
std::string stringifyIndented(const Value& value, int spaces);

// JavaScript's Number.prototype.toString for a finite double ("1", "0.1", "1e+21", "-5e-7").
std::string numberToString(double d);
void appendNumber(std::string& out, double d);
// JSON string literal with JSON.stringify's escapes.
void appendQuoted(std::string& out, std::string_view s);

// The number a value from stored data or the page holds: a finite JSON number, or a text that
// reads wholly as a finite decimal number ("12.50", " 7 "); none for anything else.
std::optional<double> lenientNumber(const Value& v);

// Returns a copy of `object` with member `key` set to `value`: replaced in place when present
// (the last of duplicates), appended otherwise.
Value withMember(const Value& object, std::string_view key, Value value);
// Returns a copy of `object` without any member named `key`; `object` itself when it has none.
Value withoutMember(const Value& object, std::string_view key);

}  // namespace oxbel::json
