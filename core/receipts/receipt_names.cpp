/*
 * Validates receipt names and converts between names and "receipt:" references. It builds new
 * names from a transaction id, a time and random bytes, and owningTransaction reads the id back
 * out of such a name.
 */
#include "core/receipts/receipt_names.hpp"

#include "core/ledger/ids.hpp"

namespace oxbel::receipts {

namespace {

constexpr std::string_view kExtension = ".jpg";

bool isIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

bool isValidName(std::string_view name) {
    if (!name.ends_with(kExtension) || name.find("..") != std::string_view::npos) return false;
    for (char c : name)
        if (!isIdCharacter(c) && c != '.') return false;
    return true;
}

std::optional<std::string> nameOfReference(std::string_view reference) {
    if (!reference.starts_with(kReferencePrefix)) return std::nullopt;
    std::string_view name = reference.substr(kReferencePrefix.size());
    if (!isValidName(name)) return std::nullopt;
    return std::string(name);
}

std::string referenceOf(std::string_view name) { return std::string(kReferencePrefix) + std::string(name); }

bool isInlineImage(std::string_view value) { return value.starts_with("data:"); }

// Characters outside the id set are dropped, so "tx 1/a" becomes "tx1a". A negative time is
// clamped to 0. The random part is the first 8 characters of a fresh uuid with its dashes removed.
std::string newName(std::string_view transactionId, std::int64_t nowMs, ports::RandomSource& random) {
    std::string name;
    for (char c : transactionId)
        if (isIdCharacter(c)) name += c;
    std::string uuid = ledger::newUuid(random);
    std::erase(uuid, '-');
    name += '-' + ledger::base36(nowMs < 0 ? 0 : static_cast<std::uint64_t>(nowMs)) + '-' + uuid.substr(0, 8);
    return name + std::string(kExtension);
}

// Searches from the end, so dashes inside the id survive: "tx-1-kf3a-1a2b3c4d.jpg" gives "tx-1".
// The check on `last == 0` keeps `last - 1` from wrapping around.
std::optional<std::string> owningTransaction(std::string_view name) {
    if (name.ends_with(kExtension)) name.remove_suffix(kExtension.size());
    const std::size_t last = name.rfind('-');
    if (last == std::string_view::npos || last == 0) return std::nullopt;
    const std::size_t middle = name.rfind('-', last - 1);
    if (middle == std::string_view::npos) return std::nullopt;
    return std::string(name.substr(0, middle));
}

std::string cloudPath(std::string_view userId, std::string_view name) {
    return std::string(userId) + "/" + std::string(name);
}

}  // namespace oxbel::receipts
