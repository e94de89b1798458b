/*
 * Holds JSON values in reference-counted blocks, reads JSON text into them, and writes them back
 * out in the format of JSON.stringify. A long string is kept in a shared block. An array or object
 * is one block holding its items or members, with the long texts read for it placed after them.
 * The parser gathers a container's items, members and long texts on thread-local scratch stacks
 * and builds its block only when the container closes. Value::release drops one reference and, on
 * the last, lets Build::destroy end the block's contents. The writers escape and format numbers as
 * ECMAScript does, and withMember and withoutMember return changed copies without touching the
 * original object.
 */
#include "core/json/value.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <algorithm>
#include <bit>

#include "core/text/utf8.hpp"

namespace oxbel::json {

namespace detail {
namespace {

// A block of `size` elements of `bytesEach` bytes after its head, and `extra` bytes after them,
// with one reference.
Block* allocate(std::size_t size, std::size_t bytesEach, std::size_t extra = 0) {
    // The element count is stored in a 32-bit field of the head, so a larger count is refused
    // before anything is allocated.
    if (size > UINT32_MAX) throw std::length_error("JSON value too large");
    // Only the head is constructed here; the caller constructs the elements and any extra bytes,
    // and free releases the memory with the matching operator delete.
    void* p = ::operator new(sizeof(Block) + size * bytesEach + extra);
    return new (p) Block{1, static_cast<std::uint32_t>(size)};
}

// Drops one reference; true when it was the last and the block's contents must now go.
bool dropLast(const Block* b) {
    // fetch_sub returns the count as it was before, so 1 means this holder was the last. acq_rel
    // makes every other holder's writes visible before the contents are ended.
    return const_cast<Block*>(b)->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

// Gives back the memory only. Any items or members in the block must already have been ended,
// which Build::destroy does.
void free(const Block* b) { ::operator delete(const_cast<Block*>(b)); }

// A block holding the bytes of `s`.
const Block* sharedText(std::string_view s) {
    // Exactly `size` bytes follow the head, with no terminator, so readers must go by the stored
    // size.
    Block* b = allocate(s.size(), 1);
    std::memcpy(reinterpret_cast<char*>(b + 1), s.data(), s.size());
    return b;
}

}  // namespace
}  // namespace detail

// A text no longer than kInlineText is copied into the value itself, with its length in the tag
// byte. A longer one gets a shared block and the kShared tag.
Text::Text(std::string_view s) {
    if (s.size() <= kInlineText) {
        if (!s.empty()) std::memcpy(raw_.bytes, s.data(), s.size());  // an empty view's may be null
        raw_.bytes[detail::Raw::tagByte] = static_cast<unsigned char>(s.size());
    } else {
        raw_.setBlock(detail::sharedText(s));
        raw_.bytes[detail::Raw::tagByte] = kShared;
    }
}

// Frees the block once its last holder lets go. Its bytes are plain chars, so nothing has to be
// ended first.
void Text::release() {
    if (detail::dropLast(raw_.block())) detail::free(raw_.block());
}

// Same split as Text, but the length goes in kLengthByte and the kind is set through setTag.
Value::Value(std::string_view s) {
    if (s.size() <= kInlineText) {
        if (!s.empty()) std::memcpy(raw_.bytes, s.data(), s.size());  // an empty view's may be null
        raw_.bytes[kLengthByte] = static_cast<unsigned char>(s.size());
        setTag(Tag::InlineString);
    } else {
        raw_.setBlock(detail::sharedText(s));
        setTag(Tag::SharedString);
    }
}

// Builds arrays and objects in one block each, moving the items or members in. The parser's
// long texts (pending values: an offset and a size in its text stack) are placed in the block
// after them.
struct Build {
    // These overloads let one template treat an array item and an object member's value alike.
    static Value& valueOf(Value& item) { return item; }
    static Value& valueOf(Member& member) { return member.second; }

    // Packs an offset and a size into the parser's text stack into the value's first eight bytes.
    // Such a value means nothing outside the parse that made it, and Build::from or settle must
    // turn it into a real string.
    static Value pending(std::size_t offset, std::size_t size) {
        if (offset > UINT32_MAX || size > UINT32_MAX) throw std::length_error("JSON text too large");
        const std::uint32_t at[2] = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)};
        Value v;
        std::memcpy(v.raw_.bytes, at, sizeof at);
        v.setTag(Value::Tag::PendingString);
        return v;
    }
    // The view points into the parser's text stack and stays valid only until that stack is
    // resized.
    static std::string_view pendingText(const Value& v, std::string_view texts) {
        std::uint32_t at[2];
        std::memcpy(at, v.raw_.bytes, sizeof at);
        return texts.substr(at[0], at[1]);
    }
    // A pending value of the whole text (the parsed text is one string) as an ordinary one.
    static void settle(Value& v, std::string_view texts) {
        // Only used for a long string standing alone as the whole document. With no container to
        // embed it in, it becomes an ordinary shared string copied out of the stack.
        if (v.tag() == Value::Tag::PendingString) v = Value(pendingText(v, texts));
    }

    static std::size_t embeddedBytes(std::size_t size) {
        // Rounds the text up to a multiple of four so the next head stays aligned. Example: 5
        // bytes take the head plus 8, and 8 bytes also take the head plus 8.
        return sizeof(detail::EmbeddedText) + (size + 3) / 4 * 4;  // heads stay 4-byte aligned
    }

    template <typename T>
    static Value from(std::span<T> elements, Value::Tag tag, std::string_view texts) {
        constexpr bool isObject = std::is_same_v<T, Member>;
        // First pass: adds up the space every pending text will need once embedded.
        std::size_t extra = 0;
        for (T& e : elements)
            if (valueOf(e).tag() == Value::Tag::PendingString)
                extra += embeddedBytes(pendingText(valueOf(e), texts).size());
        const std::size_t headToTexts = sizeof(detail::Block) + elements.size() * sizeof(T);
        // The offset from the block start to each embedded head must fit in 31 bits. When the
        // whole block would pass 2^31 bytes, no text is embedded and each pending text becomes its
        // own shared string instead.
        const bool embed = headToTexts + extra < (std::size_t{1} << 31);  // offsets take 31 bits
        // Extra bytes are reserved only when the texts will really be embedded.
        detail::Block* b = detail::allocate(elements.size(), sizeof(T), embed ? extra : 0);
        T* out = reinterpret_cast<T*>(b + 1);
        // The embedded texts start right after the last element.
        char* text = reinterpret_cast<char*>(out + elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            Value& v = valueOf(elements[i]);
            if (v.tag() == Value::Tag::PendingString) {
                std::string_view t = pendingText(v, texts);
                if (embed) {
                    // The head records the text's size, its offset back to the block start, and
                    // whether that block is an object. release relies on the offset and the flag
                    // to find and end the owning block.
                    auto* head = new (text) detail::EmbeddedText{
                        static_cast<std::uint32_t>(t.size()),
                        static_cast<std::uint32_t>(text - reinterpret_cast<char*>(b)), isObject};
                    std::memcpy(text + sizeof *head, t.data(), t.size());
                    // The value now holds a pointer to the head. release treats an embedded string
                    // as a reference to the whole owning block, so keeping one keeps its container
                    // alive.
                    std::memcpy(v.raw_.bytes, &head, sizeof head);
                    v.setTag(Value::Tag::EmbeddedString);
                    text += embeddedBytes(t.size());
                } else {
                    // When not embedding, the text is copied into an ordinary string of its own.
                    v = Value(t);
                }
            }
            // The element is rewritten before it is moved, so the copy in the block carries the
            // embedded form and not the pending one. takeFrom later discards the moved-from
            // scratch entries.
            new (out + i) T(std::move(elements[i]));
        }
        // The new value takes over the single reference that allocate gave the block.
        Value built;
        built.raw_.setBlock(b);
        built.setTag(tag);
        return built;
    }
    static Value array(std::span<Value> items, std::string_view texts = {}) {
        return from(items, Value::Tag::Array, texts);
    }
    static Value object(std::span<Member> members, std::string_view texts = {}) {
        return from(members, Value::Tag::Object, texts);
    }

    // Ends the items or members of a block no longer referenced, then the block. A text embedded
    // in the block holds no reference to it, so it has nothing to end.
    static void destroy(const detail::Block* b, bool isObject) {
        // An embedded string that points into this very block holds no reference to it, so ending
        // it would drop a count the block never had. An embedded string that belongs to some other
        // block is ended normally.
        auto end = [b](const Value& v) {
            if (v.tag() != Value::Tag::EmbeddedString || v.owner() != b) v.~Value();
        };
        if (isObject) {
            const Member* members = reinterpret_cast<const Member*>(b + 1);
            for (std::uint32_t i = 0; i < b->size; ++i) {
                // Member names are Text and are always ended.
                members[i].first.~Text();
                end(members[i].second);
            }
        } else {
            const Value* items = reinterpret_cast<const Value*>(b + 1);
            for (std::uint32_t i = 0; i < b->size; ++i) end(items[i]);
        }
        // The memory goes only after every item or member has been ended.
        detail::free(b);
    }
};

// Drops this value's reference to its block. Only the last holder picks how to end the contents,
// going by the tag.
void Value::release() {
    const detail::Block* b = owner();
    if (!detail::dropLast(b)) return;
    switch (tag()) {
        case Tag::Array: Build::destroy(b, false); break;
        case Tag::Object: Build::destroy(b, true); break;
        // An embedded string's block is its container, so the flag in the text's head decides
        // whether to end array items or object members.
        case Tag::EmbeddedString: Build::destroy(b, raw_.embedded()->ownerIsObject); break;
        // A shared string's block holds only bytes.
        default: detail::free(b); break;
    }
}

// The elements are moved from the vector into a block of the exact size. There is no text stack,
// so no text is embedded.
Value::Value(Array a) : Value(Build::array(a)) {}
Value::Value(Object o) : Value(Build::object(o)) {}

namespace {
// Lets operator[] return a reference even when the key is missing.
const Value kNull;
}  // namespace

// Searches from the end, so when a name appears more than once the last one wins, as with
// JSON.parse. The cost grows linearly with the number of members.
const Value* Value::find(std::string_view key) const {
    std::span<const Member> o = asObject();
    for (auto it = o.rbegin(); it != o.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : kNull;
}

// Containers are the same only when they share a block. Scalars are the same when they are equal,
// which lets == and withMember skip work.
bool Value::sameObject(const Value& other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Array:
        case Kind::Object: return raw_.block() == other.raw_.block();
        default: return *this == other;
    }
}

// Deep equality. Numbers compare as doubles, so 0 equals -0. Object members compare pairwise in
// stored order, so the same members in another order are unequal.
bool operator==(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Null: return true;
        case Kind::Bool: return a.asBool() == b.asBool();
        case Kind::Number: return a.asNumber() == b.asNumber();
        case Kind::String: return a.asString() == b.asString();
        case Kind::Array: {
            if (a.sameObject(b)) return true;
            auto x = a.asArray(), y = b.asArray();
            return std::equal(x.begin(), x.end(), y.begin(), y.end());
        }
        case Kind::Object: {
            if (a.sameObject(b)) return true;
            auto x = a.asObject(), y = b.asObject();
            return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const Member& m, const Member& n) {
                return m.first == n.first.view() && m.second == n.second;
            });
        }
    }
    return false;
}

// ---------------------------------------------------------------- parsing

namespace {

// Depth counts open containers: a top-level array is at depth 1, so 512 levels of nesting parse
// and a 513th fails.
constexpr int kMaxDepth = 512;

// Scratch stacks where a parse gathers items, members and long texts before each container is
// built at its final size. One per thread, kept between parses so that parsing many small rows
// allocates no stack each time; a parse never calls out, so it cannot be re-entered on its thread.
struct Scratch {
    Array items;
    Object members;
    std::string texts;
};

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    ParseResult run() {
        thread_local Scratch scratch;
        items_ = &scratch.items;
        members_ = &scratch.members;
        texts_ = &scratch.texts;
        ParseResult r = parseWhole();
        // Leftovers of a failed parse go; a stack grown by one huge document is given back.
        constexpr std::size_t kKept = 4096;
        scratch.items.clear();
        scratch.members.clear();
        scratch.texts.clear();
        if (scratch.items.capacity() > kKept) Array().swap(scratch.items);
        if (scratch.members.capacity() > kKept) Object().swap(scratch.members);
        if (scratch.texts.capacity() > kKept * 16) std::string().swap(scratch.texts);
        return r;
    }

private:
    // The text must be exactly one value, with only whitespace around it.
    ParseResult parseWhole() {
        ParseResult r;
        skipSpace();
        Value v;
        if (!parseValue(v, 0)) {
            r.error = error_;
            return r;
        }
        skipSpace();
        if (i_ != s_.size()) {
            r.error = "unexpected character at position " + std::to_string(i_);
            return r;
        }
        // Pending texts inside containers were already placed; only a long top-level string is
        // left pending here.
        Build::settle(v, *texts_);
        r.value = std::move(v);
        return r;
    }

    bool fail(const char* what) {
        // Keeps the first message and the position where it happened.
        if (error_.empty()) error_ = std::string(what) + " at position " + std::to_string(i_);
        return false;
    }

    // Only JSON's four whitespace characters are skipped.
    void skipSpace() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }

    bool literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return fail("unexpected character");
        i_ += word.size();
        return true;
    }

    // Any character that starts no other value is tried as a number, which reports "unexpected
    // character".
    bool parseValue(Value& out, int depth) {
        if (i_ >= s_.size()) return fail("unexpected end of text");
        switch (s_[i_]) {
            case '{': return parseObject(out, depth + 1);
            case '[': return parseArray(out, depth + 1);
            case '"': {
                std::string_view str;
                if (!parseString(str)) return false;
                // A short string is copied into the value at once. A long one goes to the text
                // stack because the view may point into unescaped_, which the next string
                // overwrites, and the container's block does not exist yet.
                if (str.size() <= Value::kInlineText) {
                    out = Value(str);
                } else {  // kept aside until its container's block is made
                    out = Build::pending(texts_->size(), str.size());
                    texts_->append(str);
                }
                return true;
            }
            case 't': out = Value(true); return literal("true");
            case 'f': out = Value(false); return literal("false");
            case 'n': out = Value(); return literal("null");
            default: return parseNumber(out);
        }
    }

    // Follows the JSON grammar: no plus sign, and a leading 0 ends the integer part. So "01" reads
    // as 0, and the caller then fails on the "1". Both a fraction and an exponent need at least
    // one digit.
    bool parseNumber(Value& out) {
        std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        if (i_ >= s_.size() || !isDigit(s_[i_])) return fail("unexpected character");
        if (s_[i_] == '0') {
            ++i_;
        } else {
            while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
        }
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            if (i_ >= s_.size() || !isDigit(s_[i_])) return fail("digit expected");
            while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (i_ >= s_.size() || !isDigit(s_[i_])) return fail("digit expected");
            while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
        }
        double d = 0;
        auto [ptr, ec] = std::from_chars(s_.data() + start, s_.data() + i_, d);
        // from_chars does not set the value on a range error, so it is set here. Example: "1e309"
        // becomes +Infinity and "-1e-400" becomes -0.0, going by the sign after the last 'e'.
        if (ec == std::errc::result_out_of_range) {
            // JSON.parse reads 1e309 as Infinity and 1e-400 as 0; keep that meaning.
            bool negative = s_[start] == '-';
            bool tiny = false;
            for (std::size_t k = start; k < i_; ++k)
                if (s_[k] == 'e' || s_[k] == 'E') tiny = k + 1 < i_ && s_[k + 1] == '-';
            d = tiny ? (negative ? -0.0 : 0.0)
                     : (negative ? -HUGE_VAL : HUGE_VAL);
        } else if (ec != std::errc() || ptr != s_.data() + i_) {
            return fail("bad number");
        }
        out = Value(d);
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Reads four hex digits, most significant first. Example: "00e9" gives 0xE9.
    bool readHex4(std::uint32_t& cp) {
        if (i_ + 4 > s_.size()) return fail("bad unicode escape");
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_++];
            cp <<= 4;
            if (c >= '0' && c <= '9') cp |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') cp |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') cp |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return fail("bad unicode escape");
        }
        return true;
    }

    // The text of a string literal: a view of the input when it holds no escape, else of the
    // unescaped copy in `unescaped_`, valid until the next string is read.
    bool parseString(std::string_view& text) {
        // Fast scan: eight bytes are tested at once, and the loop stops at the first one needing
        // attention. The last fewer-than-eight bytes are handled one at a time below.
        ++i_;  // opening quote
        const std::size_t first = i_;
        std::size_t run = i_;
        bool escaped = false;
        for (;;) {
            while (i_ + 8 <= s_.size()) {  // up to the next byte that needs a look
                const std::uint64_t look = needsALook(s_.data() + i_);
                if (look != 0) {
                    // The lowest-addressed byte is in the low bits on little-endian machines and
                    // the high bits on big-endian ones. Example: bit 23 flagged means byte 2, so
                    // i_ advances by 2.
                    const int bit = std::endian::native == std::endian::little ? std::countr_zero(look)
                                                                                : std::countl_zero(look);
                    i_ += static_cast<std::size_t>(bit) / 8;
                    break;
                }
                i_ += 8;
            }
            if (i_ >= s_.size()) return fail("unterminated string");
            unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                // After an escape, the text is unescaped_ plus the run since the last escape. That
                // view is only good until the next string is read.
                if (escaped) {
                    unescaped_.append(s_.data() + run, i_ - run);
                    text = unescaped_;
                } else {
                    text = s_.substr(first, i_ - first);
                }
                ++i_;
                return true;
            }
            // Raw control characters are not allowed inside a JSON string.
            if (c < 0x20) return fail("control character in string");
            if (c < 0x80) {
                if (c == '\\') {
                    // Cleared only at the first escape of this string, which drops the previous
                    // string's copy.
                    if (!escaped) unescaped_.clear();
                    escaped = true;
                    // Copies the plain run before the backslash, then lets parseEscape add the
                    // decoded character.
                    unescaped_.append(s_.data() + run, i_ - run);
                    if (!parseEscape(unescaped_)) return false;
                    run = i_;
                } else {
                    // Plain ASCII reaches here only in the short tail the fast scan leaves.
                    ++i_;
                }
                continue;
            }
            // A multibyte character must be valid UTF-8; a length of 0 marks an invalid one.
            std::size_t n = text::utf8SequenceLength(s_, i_);
            if (n == 0) return fail("invalid UTF-8");
            i_ += n;
        }
    }

    // The eight bytes at `p` with the high bit set in each that ends a string, starts an escape
    // or needs a closer look ('"', '\\', a control character, a byte of a multibyte character);
    // the lowest one set is exact. Record texts are mostly plain bytes, read here eight at a time.
    static std::uint64_t needsALook(const char* p) {
        // Bytes with the high bit set are flagged directly. A byte below 0x20 borrows in the
        // subtraction, and a quote or backslash turns to zero when XORed with copies of itself. A
        // borrow can also flag bytes above the first real one, so only the lowest flag is exact.
        constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        // The lowest byte of x that is zero has its high bit set here; a borrow may mark some
        // above it too, which only ever follow the first.
        auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
        const std::uint64_t below0x20 = (w - ones * 0x20) & ~w & highs;
        return (w & highs) | below0x20 | zeroByte(w ^ (ones * '"')) | zeroByte(w ^ (ones * '\\'));
    }

    // Appends the decoded character to `out`. On an unknown escape letter it steps back, so the
    // error position points at that letter.
    bool parseEscape(std::string& out) {
        ++i_;  // backslash
        if (i_ >= s_.size()) return fail("unterminated string");
        char e = s_[i_++];
        switch (e) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': break;
            default: --i_; return fail("bad escape");
        }
        std::uint32_t cp = 0;
        if (!readHex4(cp)) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF && i_ + 1 < s_.size() && s_[i_] == '\\' &&
            s_[i_ + 1] == 'u') {
            std::size_t save = i_;
            i_ += 2;
            std::uint32_t low = 0;
            if (!readHex4(low)) return false;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                text::appendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                return true;
            }
            // The second escape was not a low surrogate, so it is read again on its own.
            i_ = save;  // a lone high surrogate; the next escape stands alone
        }
        // A lone surrogate cannot be written as UTF-8, so it becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        text::appendUtf8(out, cp);
        return true;
    }

    // Items and members are gathered on one scratch stack per kind, long texts on another, and
    // moved into a block of the exact size when the array or object closes: one allocation per
    // container. A container closes before the one around it, so its texts are the last ones.
    template <typename T, typename Make>
    Value takeFrom(std::vector<T>& stack, std::size_t start, std::size_t textStart, Make make) {
        // Only the elements and texts from this container's start are used. Inner containers have
        // already cut both stacks back to their own starts, so the offsets in pending values still
        // point at this container's texts.
        Value taken = make(std::span<T>(stack).subspan(start), *texts_);
        stack.resize(start);
        texts_->resize(textStart);
        return taken;
    }

    // On failure the scratch entries are left behind; run clears them.
    bool parseArray(Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        ++i_;
        const std::size_t start = items_->size();
        const std::size_t textStart = texts_->size();
        skipSpace();
        if (i_ < s_.size() && s_[i_] == ']') {
            ++i_;
            // An empty array still gets a block, one with no elements.
            out = Build::array({});
            return true;
        }
        for (;;) {
            skipSpace();
            Value item;
            if (!parseValue(item, depth)) return false;
            items_->push_back(std::move(item));
            skipSpace();
            if (i_ >= s_.size()) return fail("unexpected end of text");
            if (s_[i_] == ',') { ++i_; continue; }
            if (s_[i_] == ']') { ++i_; break; }
            return fail("expected ',' or ']'");
        }
        out = takeFrom(*items_, start, textStart, Build::array);
        return true;
    }

    bool parseObject(Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        ++i_;
        const std::size_t start = members_->size();
        const std::size_t textStart = texts_->size();
        skipSpace();
        if (i_ < s_.size() && s_[i_] == '}') {
            ++i_;
            out = Build::object({});
            return true;
        }
        for (;;) {
            skipSpace();
            // Member names must be strings.
            if (i_ >= s_.size() || s_[i_] != '"') return fail("expected a member name");
            std::string_view name;
            if (!parseString(name)) return false;
            // The name is copied at once, since reading the value may overwrite unescaped_, which
            // the view may point into.
            Text key(name);
            skipSpace();
            if (i_ >= s_.size() || s_[i_] != ':') return fail("expected ':'");
            ++i_;
            skipSpace();
            Value item;
            if (!parseValue(item, depth)) return false;
            // Every member is kept even when its name repeats; find resolves repeats to the last
            // one.
            members_->emplace_back(std::move(key), std::move(item));
            skipSpace();
            if (i_ >= s_.size()) return fail("unexpected end of text");
            if (s_[i_] == ',') { ++i_; continue; }
            if (s_[i_] == '}') { ++i_; break; }
            return fail("expected ',' or '}'");
        }
        out = takeFrom(*members_, start, textStart, Build::object);
        return true;
    }

    // The input is not owned, and pending views point into it, so it must outlive the parse.
    std::string_view s_;
    std::size_t i_ = 0;
    std::string error_;
    std::string unescaped_;
    // These point at the thread's scratch stacks, which run sets before parsing.
    Array* items_ = nullptr;
    Object* members_ = nullptr;
    std::string* texts_ = nullptr;
};

}  // namespace

ParseResult parse(std::string_view text) { return Parser(text).run(); }

// ---------------------------------------------------------------- writing

void appendNumber(std::string& out, double d) {
    // As with JSON.stringify, NaN and the infinities are written as null.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Both 0 and -0 are written as "0".
    if (d == 0) {
        out += '0';  // JSON.stringify(-0) is "0"
        return;
    }
    // Shortest round-trip digits in scientific form: "-1.2345e+02".
    char sci[64];
    // Scientific form without a precision gives the shortest digits that read back to the same
    // double. Example: 123.45 gives "1.2345e+02", so digits are "12345", k is 5 and n is 3, which
    // produces "123.45".
    auto res = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    std::string_view s(sci, static_cast<std::size_t>(res.ptr - sci));
    bool negative = s.front() == '-';
    if (negative) s.remove_prefix(1);
    std::size_t ePos = s.find('e');
    char digitBuf[32];
    std::size_t k = 0;
    for (char c : s.substr(0, ePos))
        if (c != '.') digitBuf[k++] = c;
    std::string_view digits(digitBuf, k);
    int exp10 = 0;
    // Skips a '+' because from_chars does not accept one; a '-' is parsed as part of the exponent.
    std::from_chars(s.data() + ePos + (s[ePos + 1] == '+' ? 2 : 1), s.data() + s.size(), exp10);
    // ECMAScript Number::toString: value = digits × 10^(n − k).
    const int n = exp10 + 1;
    const int kk = static_cast<int>(k);
    if (negative) out += '-';
    // Examples: 1e20 (k 1, n 21) is "1" followed by twenty zeros, 1e21 (n 22) is "1e+21", 1e-6 (n
    // -5) is "0.000001", and 1e-7 (n -6) is "1e-7".
    if (kk <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - kk), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        char expBuf[8];
        auto e = std::to_chars(expBuf, expBuf + sizeof expBuf, std::abs(n - 1));
        out.append(expBuf, e.ptr);
    }
}

// Unlike appendNumber, this spells out NaN and the infinities the way JavaScript's String(number)
// does.
std::string numberToString(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    std::string out;
    appendNumber(out, d);
    return out;
}

namespace {

// How many bytes JSON.stringify adds to escape each byte: 1 for the two-character escapes, 5 for
// \u00XX, 0 for a byte written as it is.
constexpr std::array<unsigned char, 256> makeEscapeExtra() {
    std::array<unsigned char, 256> extra{};
    for (int c = 0; c < 0x20; ++c) extra[c] = 5;
    // This runs after the control-character loop, so it overrides 5 with 1 for the control
    // characters that have short escapes.
    for (unsigned char c : {'"', '\\', '\b', '\f', '\n', '\r', '\t'}) extra[c] = 1;
    return extra;
}
constexpr auto kEscapeExtra = makeEscapeExtra();

char shortEscape(unsigned char c) {
    switch (c) {
        case '\b': return 'b';
        case '\f': return 'f';
        case '\n': return 'n';
        case '\r': return 'r';
        case '\t': return 't';
        // A quote or backslash is written after its backslash unchanged.
        default: return static_cast<char>(c);  // '"' and '\\' escape as themselves
    }
}

}  // namespace

// Measures the escaped text first and writes it in place: record texts full of quotes would
// otherwise cost two appends per quote, and whole stores are written this way.
void appendQuoted(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::size_t extra = 0;
    for (char c : s) extra += kEscapeExtra[static_cast<unsigned char>(c)];
    const std::size_t start = out.size();
    // The exact size is known in advance, plus two quotes. Example: a"b has an extra of 1, so 6
    // bytes are added for "a\"b".
    out.resize(start + s.size() + extra + 2);
    char* p = out.data() + start;
    *p++ = '"';
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t runStart = i;
        while (i < s.size() && kEscapeExtra[static_cast<unsigned char>(s[i])] == 0) ++i;
        std::memcpy(p, s.data() + runStart, i - runStart);
        p += i - runStart;
        if (i == s.size()) break;
        const auto c = static_cast<unsigned char>(s[i++]);
        if (kEscapeExtra[c] == 1) {
            p[0] = '\\';
            p[1] = shortEscape(c);
            p += 2;
        } else {
            std::memcpy(p, "\\u00", 4);
            p[4] = hex[c >> 4];
            p[5] = hex[c & 0xF];
            p += 6;
        }
    }
    *p = '"';
}

// Compact output with no spaces. Members are written in stored order, repeated names included.
void stringifyTo(std::string& out, const Value& v) {
    switch (v.kind()) {
        case Kind::Null: out += "null"; return;
        case Kind::Bool: out += v.asBool() ? "true" : "false"; return;
        case Kind::Number: appendNumber(out, v.asNumber()); return;
        case Kind::String: appendQuoted(out, v.asString()); return;
        case Kind::Array: {
            out += '[';
            bool first = true;
            for (const Value& item : v.asArray()) {
                if (!first) out += ',';
                first = false;
                stringifyTo(out, item);
            }
            out += ']';
            return;
        }
        case Kind::Object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : v.asObject()) {
                if (!first) out += ',';
                first = false;
                appendQuoted(out, key);
                out += ':';
                stringifyTo(out, item);
            }
            out += '}';
            return;
        }
    }
}

namespace {

void newLine(std::string& out, int spaces, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(spaces * depth), ' ');
}

// Scalars and empty containers are written compactly, so [] stays "[]". Example with 2 spaces:
// {"a":[1]} becomes {, then   "a": [, then     1, then   ], then }, each on its own line.
void indentedTo(std::string& out, const Value& v, int spaces, int depth) {
    bool isArray = v.isArray();
    if ((!isArray && !v.isObject()) || (isArray ? v.asArray().empty() : v.asObject().empty())) {
        stringifyTo(out, v);
        return;
    }
    out += isArray ? '[' : '{';
    bool first = true;
    auto item = [&](const Text* key, const Value& value) {
        if (!first) out += ',';
        first = false;
        newLine(out, spaces, depth + 1);
        if (key) {
            appendQuoted(out, *key);
            out += ": ";
        }
        indentedTo(out, value, spaces, depth + 1);
    };
    if (isArray)
        for (const Value& value : v.asArray()) item(nullptr, value);
    else
        for (const auto& [key, value] : v.asObject()) item(&key, value);
    newLine(out, spaces, depth);
    out += isArray ? ']' : '}';
}

}  // namespace

std::string stringifyIndented(const Value& value, int spaces) {
    std::string out;
    indentedTo(out, value, spaces, 0);
    return out;
}

std::string stringify(const Value& value) {
    std::string out;
    stringifyTo(out, value);
    return out;
}

// Accepts a finite number, or a string that holds one in fixed notation after trimming whitespace
// and one leading '+'. Example: " +12.5 " gives 12.5. "1e3" is refused, as is any text that reads
// as infinite or NaN.
std::optional<double> lenientNumber(const Value& v) {
    if (v.isNumber()) {
        if (std::isfinite(v.asNumber())) return v.asNumber();
        return std::nullopt;
    }
    std::string_view s = v.asString();
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double d = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::fixed);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

Value withMember(const Value& object, std::string_view key, Value value) {
    // When the key already holds the same value (the same block for containers, an equal scalar),
    // the original object is returned and shares its block.
    if (const Value* old = object.find(key); old && old->sameObject(value)) return object;
    std::span<const Member> current = object.asObject();
    Object members(current.begin(), current.end());
    // Replaces the last member with that name, the one find returns; earlier repeats stay. A new
    // name is added at the end.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (it->first == key) {
            it->second = std::move(value);
            return Value(std::move(members));
        }
    }
    members.push_back({Text(key), std::move(value)});
    return Value(std::move(members));
}

// Removes every member with that name. When there is none, the original is returned unchanged.
Value withoutMember(const Value& object, std::string_view key) {
    if (!object.find(key)) return object;
    Object members;
    for (const auto& m : object.asObject())
        if (m.first != key) members.push_back(m);
    return Value(std::move(members));
}

}  // namespace oxbel::json
