/*
 * Builds every text the page shows about updates: the offer pill and its dialog, the
 * manual-install message, the release-notes list, and the question asked after a reinstall. The
 * reinstall question draws its counts from `reinstallCounts`, which pluralises each count with the
 * file-local `counted`.
 */
#include "core/views/updates_view.hpp"

#include "core/ledger/classify.hpp"
#include "core/money/format.hpp"

namespace oxbel::views {
namespace {

// Adds "s" unless n is exactly 1, so 0 gives "0 transactions" and 1 gives "1 account". The digits
// come from `money::formatCount`.
std::string counted(std::size_t n, std::string_view word) {
    return money::formatCount(static_cast<double>(n)) + " " + std::string(word) + (n == 1 ? "" : "s");
}

}  // namespace

json::Value updateOfferJson(std::string_view offered, std::string_view running) {
    // The "(you have …)" note appears only when the running version is known and `compareVersions`
    // ranks it below the offered one. An empty `running`, or an equal or later one, leaves the
    // note "".
    const bool older = !running.empty() && updates::compareVersions(running, offered) < 0;
    return json::Object{
        {"version", offered},
        {"pill", "Update available"},
        {"pillTitle", "Oxbel " + std::string(offered) + " is ready to install"},
        {"settingsTitle", "Update " + std::string(offered) + " available"},
        {"title", "Update Oxbel"},
        {"before", "Version "},
        {"after", " is ready to install"},
        {"have", older ? " (you have " + std::string(running) + ")" : std::string()},
        {"tail", ". The app restarts to finish. Your data stays exactly as it is."},
        {"install", "Install and restart"},
        {"installing", "Installing…"},
        {"later", "Later"},
    };
}

std::string manualInstallText(std::string_view version, std::string_view file) {
    return "Oxbel " + std::string(version) + " is downloaded and its signature checked. It is saved at " +
           std::string(file) +
           ". This copy of Oxbel was installed for everyone on this computer, so install the update with "
           "your system's package tool.";
}

json::Value releaseNotesJson(const std::vector<updates::ReleaseNotes>& notes) {
    json::Array entries;
    // Each entry becomes {version, heading "Version X", items}, in the order the notes come.
    for (const auto& entry : notes) {
        json::Array items;
        for (const auto item : entry.items) items.emplace_back(item);
        entries.emplace_back(json::Object{{"version", entry.version},
                                          {"heading", "Version " + std::string(entry.version)},
                                          {"items", std::move(items)}});
    }
    return entries;
}

std::string reinstallCounts(const ledger::LedgerData& ledger) {
    const auto transactions = ledger::items(ledger.transactions);
    std::size_t receipts = 0;
    // A receipt counts once for each transaction whose `receipt` field is non-empty.
    for (const auto& t : transactions) receipts += t->receipt.empty() ? 0 : 1;
    std::string out;
    // `add` skips zero counts and puts ", " only between parts. For example, 12 transactions, 0
    // accounts and 3 receipts give "12 transactions, 3 receipts".
    const auto add = [&out](std::size_t n, std::string_view word) {
        if (n == 0) return;
        if (!out.empty()) out += ", ";
        out += counted(n, word);
    };
    add(transactions.size(), "transaction");
    add(ledger::items(ledger.accounts).size(), "account");
    add(receipts, "receipt");
    return out;
}

json::Value reinstallQuestionJson(const ledger::LedgerData& ledger, bool signedOut) {
    // The question is dropped (null) only when both transactions and accounts are empty. A ledger
    // with accounts but no transactions is still asked about.
    const bool empty = ledger::items(ledger.transactions).empty() && ledger::items(ledger.accounts).empty();
    if (empty) return json::Value();
    const std::string counts = reinstallCounts(ledger);
    // Signed out, the text opens with the warning that nothing syncs until the user signs in
    // again.
    std::string asking = signedOut ? "You have been signed out, so nothing syncs until you sign in again. " : "";
    asking += "Deleting an app leaves its data behind, so the oxbel from before is still on this device";
    asking += counts.empty() ? "." : ": " + counts + ".";
    asking += " Keep it and carry on, or remove it from this device and start empty.";
    // The counts lead the removal warning, e.g. "12 transactions, 1 account, and every receipt
    // image…". Without counts it begins at "and".
    std::string removing = counts.empty() ? "" : counts + ", ";
    removing += "and every receipt image and daily backup on this device go. Anything you have synced stays in "
                "your account; anything you have not is gone for good.";
    return json::Object{
        {"title", "Oxbel was reinstalled"},
        {"asking", asking},
        {"keep", "Keep it"},
        {"remove", "Remove it from this device"},
        {"removing", removing},
        {"slide", "Drag to remove"},
        {"sliding", "Removing…"},
        {"back", "Back"},
    };
}

}  // namespace oxbel::views
