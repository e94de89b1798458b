/*
 * Builds the import review dialog: when no bank row is paired with a hand-entered one only the
 * plain confirm view is filled, otherwise the choose step and the pair-by-pair review are filled
 * and plain is null. Each pair card sets the typed row beside the bank row, each with a facts
 * line, plus the details the typed row would hand on and a rounded match percent. Counts go
 * through formatCount, and the mode field tells the page which of the three blocks to read.
 */
#include "core/views/import_review.hpp"

#include <cmath>

#include "core/dates/date_format.hpp"
#include "core/ledger/accounts.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {
namespace {

std::string count(std::size_t n) { return money::formatCount(static_cast<double>(n)); }

std::string plainText(const review::Twins& twins) {
    const std::size_t n = twins.fresh.size();
    // Example: 3 fresh rows and 1 already imported give "3 transactions to import. Nothing here
    // clashes with anything you entered by hand, and 1 already imported row was skipped."
    std::string text = count(n) + (n == 1 ? " transaction" : " transactions") +
                       " to import. Nothing here clashes with anything you entered by hand";
    const std::size_t k = twins.alreadyImported;
    if (k == 0) return text + ".";
    return text + ", and " + count(k) + " already imported " + (k == 1 ? "row was" : "rows were") + " skipped.";
}

// "10/03/2025 · $45.00 · Everyday"
std::string factsLine(const ledger::Transaction& tx, const std::vector<ledger::AccountPtr>& accounts,
                      std::string_view dateFormat) {
    // fabs drops the sign, so both sides show the bare amount and direction is not part of this
    // line.
    return dates::formatDate(tx.date, dateFormat) + " \u00b7 $" + money::formatMoney(std::fabs(tx.amount)) + " \u00b7 " +
           ledger::displayName(accounts, tx.account);
}

// What the typed row will hand on to the bank's row.
json::Value keeps(const ledger::Transaction& typed) {
    // In fixed order: category, profile unless empty or "Unassigned", notes in curly quotes,
    // "receipt" when one is attached, "deductible" when flagged; an empty array when none apply.
    json::Array out;
    if (!typed.category.empty()) out.emplace_back(typed.category);
    if (!typed.profile.empty() && typed.profile != "Unassigned") out.emplace_back(typed.profile);
    if (!typed.notes.empty()) out.emplace_back("\u201c" + std::string(typed.notes) + "\u201d");
    if (!typed.receipt.empty()) out.emplace_back("receipt");
    if (typed.deductible) out.emplace_back("deductible");
    return out;
}

json::Value pairJson(const review::TwinPair& pair, std::size_t position, std::size_t total,
                     const std::vector<ledger::AccountPtr>& accounts, std::string_view dateFormat) {
    // score is a fraction: 0.874 becomes 87.4, mathRound makes it 87, shown as "87% match".
    const std::string percent = money::formatCount(money::mathRound(pair.score * 100));
    return json::Object{
        {"id", pair.manual->id},
        {"position", count(position) + " of " + count(total)},
        {"confidence", review::confidenceName(pair.confidence)},
        {"yours", json::Object{{"description", pair.manual->description},
                               {"line", factsLine(*pair.manual, accounts, dateFormat)},
                               {"keeps", keeps(*pair.manual)}}},
        {"match", percent + "% match"},
        {"synced", json::Object{{"description", pair.incoming->description},
                                {"line", factsLine(*pair.incoming, accounts, dateFormat)}}},
    };
}

json::Value chooseJson(const review::Twins& twins) {
    // The lead's total adds paired and fresh rows: 2 pairs and 8 fresh rows read "Your bank sent
    // 10 transactions, and 2 of them look like ones you typed in yourself."
    const std::size_t pairs = twins.pairs.size();
    return json::Object{
        {"title", "Merge what you\u2019ve already entered?"},
        {"lead", "Your bank sent " + count(pairs + twins.fresh.size()) + " transactions, and " + count(pairs) +
                     " of them look like ones you typed in yourself."},
        {"keeps", "Merging keeps the bank\u2019s record and moves your categories, profiles and notes onto it, so "
                  "nothing you wrote is lost."},
        {"automatic", "Do it automatically"},
        {"automaticHint", "Merges only the ones that match exactly. Anything less certain goes to your inbox."},
        {"check", "Let me check each one (" + count(pairs) + ")"},
    };
}

json::Value reviewJson(const review::Twins& twins, const std::vector<ledger::AccountPtr>& accounts,
                       std::string_view dateFormat) {
    json::Array pairs;
    // Positions are 1-based, so the second of five pairs reads "2 of 5".
    for (std::size_t i = 0; i < twins.pairs.size(); ++i)
        pairs.push_back(pairJson(twins.pairs[i], i + 1, twins.pairs.size(), accounts, dateFormat));
    return json::Object{
        {"title", "Same transaction?"},
        {"yours", "Yours"},
        {"synced", "Synced"},
        {"unsure", "Unsure"},
        {"merge", "Merge"},
        {"note", "Unsure keeps both copies and sends it to your inbox. Nothing is deleted until you finish, and undo "
                 "is available afterwards."},
        {"pairs", std::move(pairs)},
    };
}

}  // namespace

json::Value importReviewJson(std::string_view key, const review::Twins& twins,
                             const std::vector<ledger::AccountPtr>& accounts, std::string_view dateFormat) {
    // The mode depends only on whether any pairs exist; already imported rows do not change it.
    const bool plain = twins.pairs.empty();
    json::Value plainView;
    if (plain) {
        plainView = json::Object{{"title", "New from your bank"},
                                 {"text", plainText(twins)},
                                 {"confirm", "Import " + count(twins.fresh.size())},
                                 {"cancel", "Cancel"}};
    }
    // All three blocks are always present as keys; the unused ones are null.
    return json::Object{
        {"key", key},
        {"mode", plain ? "plain" : "choose"},
        {"plain", std::move(plainView)},
        {"choose", plain ? json::Value() : chooseJson(twins)},
        {"review", plain ? json::Value() : reviewJson(twins, accounts, dateFormat)},
    };
}

}  // namespace oxbel::views
