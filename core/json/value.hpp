#pragma once
// JSON values as the ledger stores and exchanges them.
//
// Invariants:
// - A Value is immutable once built. An array or an object lives in one reference-counted block
//   holding its items or members inline, so copying a Value never copies its members and two
//   copies may be compared by identity (`sameObject`).
// - A Value and a member name (`Text`) are 16 bytes each. A text of up to `kInlineText` bytes is
//   held inside them; a longer one in a reference-counted block of its own. A ledger holds millions
//   of members: an allocation per member was most of what opening one cost.
// - Objects keep their members in the order they were read or built, duplicates included; a record
//   written by another device or a later version keeps members we do not know, in place.
// - Numbers are doubles, as in the page's original script. Text written by `stringify` follows
//   JSON.stringify exactly (shortest round-trip digits, NaN and infinities as null), so parsing it
//   and writing it again gives the same bytes.
// - Reference counts are atomic: a value may be shared between threads, never changed by them.
// - A view handed out (`asString`, `asArray`, `asObject`, `Text::view`) lives as long as the value
//   it was taken from; a short text's view points into the Value itself.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oxbel::json {

namespace detail {

// The head of every shared block; a text's bytes, an array's items or an object's members follow.
struct Block {
    std::atomic<std::uint32_t> refs;
    std::uint32_t size;
};

inline void retain(const Block* b) {
    const_cast<Block*>(b)->refs.fetch_add(1, std::memory_order_relaxed);
}

// A long text kept in the block of the array or object that holds it (its bytes follow): a
// parsed record is one allocation, texts included. It holds no reference to its own block;
// a copy taken out of the container holds one.
struct EmbeddedText {
    std::uint32_t size;
    std::uint32_t ownerOffset : 31;  // bytes back from this head to the block's
    std::uint32_t ownerIsObject : 1;

    const char* data() const { return reinterpret_cast<const char*>(this + 1); }
    const Block* owner() const {
        return reinterpret_cast<const Block*>(reinterpret_cast<const char*>(this) - ownerOffset);
    }
};

// 16 bytes: a pointer or a double in the first eight, an inline text in the first `tagByte`,
// and the holder's tag in the last.
struct Raw {
    static constexpr std::size_t tagByte = 15;
    alignas(8) unsigned char bytes[16];

    unsigned char tag() const { return bytes[tagByte]; }
    const Block* block() const {
        const Block* b;
        std::memcpy(&b, bytes, sizeof b);
        return b;
    }
    void setBlock(const Block* b) { std::memcpy(bytes, &b, sizeof b); }
    const EmbeddedText* embedded() const {
        const EmbeddedText* e;
        std::memcpy(&e, bytes, sizeof e);
        return e;
    }
};

}  // namespace detail

// An immutable text: a member name.
class Text {
public:
    static constexpr std::size_t kInlineText = 15;

    Text() noexcept { raw_.bytes[detail::Raw::tagByte] = 0; }
    Text(std::string_view s);
    Text(const std::string& s) : Text(std::string_view(s)) {}
    Text(const char* s) : Text(std::string_view(s)) {}
    Text(const Text& other) noexcept : raw_(other.raw_) {
        if (shared()) detail::retain(raw_.block());
    }
    Text(Text&& other) noexcept : raw_(other.raw_) { other.raw_.bytes[detail::Raw::tagByte] = 0; }
    Text& operator=(Text other) noexcept {
        std::swap(raw_, other.raw_);
        return *this;
    }
    ~Text() {
        if (shared()) release();
    }

    std::string_view view() const {
        if (shared()) {
            const detail::Block* b = raw_.block();
            return {reinterpret_cast<const char*>(b + 1), b->size};
        }
        return {reinterpret_cast<const char*>(raw_.bytes), raw_.tag()};
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    bool empty() const { return view().empty(); }
    std::size_t size() const { return view().size(); }

    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
    friend auto operator<=>(const Text& a, std::string_view b) { return a.view() <=> b; }

private:
    static constexpr unsigned char kShared = 0xFF;
    bool shared() const { return raw_.tag() == kShared; }
    void release();

    detail::Raw raw_;
};

class Value;
struct Member;
// What an array or object is built from; a built one is read through spans.
using Array = std::vector<Value>;
using Object = std::vector<Member>;

enum class Kind { Null, Bool, Number, String, Array, Object };

class Value {
public:
    static constexpr std::size_t kInlineText = 14;

    Value() noexcept { setTag(Tag::Null); }
    Value(std::nullptr_t) noexcept : Value() {}
    Value(bool b) noexcept {
        raw_.bytes[0] = b;
        setTag(Tag::Bool);
    }
    Value(double d) noexcept {
        std::memcpy(raw_.bytes, &d, sizeof d);
        setTag(Tag::Number);
    }
    Value(int i) noexcept : Value(static_cast<double>(i)) {}
    Value(std::int64_t i) noexcept : Value(static_cast<double>(i)) {}
    Value(std::string_view s);
    Value(const std::string& s) : Value(std::string_view(s)) {}
    Value(const char* s) : Value(std::string_view(s)) {}
    Value(const Text& s) : Value(s.view()) {}
    Value(Array a);
    Value(Object o);

    Value(const Value& other) noexcept : raw_(other.raw_) {
        if (shared()) detail::retain(owner());
    }
    Value(Value&& other) noexcept : raw_(other.raw_) { other.setTag(Tag::Null); }
    Value& operator=(Value other) noexcept {
        std::swap(raw_, other.raw_);
        return *this;
    }
    ~Value() {
        if (shared()) release();
    }

    Kind kind() const { return kKindOf[raw_.tag()]; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // Accessors answer a neutral value (false, 0, "", empty) for a value of another kind, so
    // readers of stored data never throw on a member of the wrong kind.
    bool asBool() const { return tag() == Tag::Bool && raw_.bytes[0]; }
    double asNumber() const {
        if (tag() != Tag::Number) return 0.0;
        double d;
        std::memcpy(&d, raw_.bytes, sizeof d);
        return d;
    }
    std::string_view asString() const {
        switch (tag()) {
            case Tag::InlineString:
                return {reinterpret_cast<const char*>(raw_.bytes), raw_.bytes[kLengthByte]};
            case Tag::SharedString: {
                const detail::Block* b = raw_.block();
                return {reinterpret_cast<const char*>(b + 1), b->size};
            }
            case Tag::EmbeddedString: {
                const detail::EmbeddedText* e = raw_.embedded();
                return {e->data(), e->size};
            }
            default: return {};
        }
    }
    std::span<const Value> asArray() const;
    std::span<const Member> asObject() const;

    // The last member named `key` (JSON.parse keeps the last of duplicates), or null.
    const Value* find(std::string_view key) const;
    // The member named `key`, or a null Value when absent or when this is not an object.
    const Value& operator[](std::string_view key) const;

    // True when both are the same array or object storage (or equal scalars).
    bool sameObject(const Value& other) const;

    friend bool operator==(const Value& a, const Value& b);

private:
    friend struct Build;  // the parser's way to build containers straight from its stacks
    // Tags from SharedString on hold a reference to a block. A PendingString (the offset and size
    // of a text the parser has yet to place in its container's block) never leaves the parser.
    enum class Tag : unsigned char {
        Null, Bool, Number, InlineString, PendingString, SharedString, EmbeddedString, Array, Object
    };
    static constexpr Kind kKindOf[] = {Kind::Null,   Kind::Bool,   Kind::Number,
                                       Kind::String, Kind::String, Kind::String,
                                       Kind::String, Kind::Array,  Kind::Object};
    static constexpr std::size_t kLengthByte = 14;

    Tag tag() const { return static_cast<Tag>(raw_.tag()); }
    void setTag(Tag t) { raw_.bytes[detail::Raw::tagByte] = static_cast<unsigned char>(t); }
    bool shared() const { return tag() >= Tag::SharedString; }
    // The block a shared value holds a reference to.
    const detail::Block* owner() const {
        return tag() == Tag::EmbeddedString ? raw_.embedded()->owner() : raw_.block();
    }
    void release();

    detail::Raw raw_;
};

struct Member {
    Member() = default;
    // A constructor, not an aggregate, so `emplace_back(name, value)` builds one under clang too.
    Member(Text name, Value value) : first(std::move(name)), second(std::move(value)) {}

    Text first;  // the name
    Value second;
};

static_assert(sizeof(Value) == 16 && sizeof(Text) == 16 && sizeof(Member) == 32);

inline std::span<const Value> Value::asArray() const {
    if (tag() != Tag::Array) return {};
    const detail::Block* b = raw_.block();
    return {reinterpret_cast<const Value*>(b + 1), b->size};
}

inline std::span<const Member> Value::asObject() const {
    if (tag() != Tag::Object) return {};
    const detail::Block* b = raw_.block();
    return {reinterpret_cast<const Member*>(b + 1), b->size};
}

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
