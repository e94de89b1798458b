// The receipt images' commands: the Receipts screen (receipts_view, receipt_viewer,
// receipt_remove, receipt_save), the viewer's and editor's image (receipt_image) and shrinking a
// picked image (receipt_prepare). Names reach a path only through the receipt name rule.

#include <array>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "core/exporting/save_for_user.hpp"
#include "core/ledger/document.hpp"
#include "core/receipts/orphans.hpp"
#include "core/receipts/receipt_names.hpp"
#include "core/text/base64.hpp"
#include "core/views/receipts_screen.hpp"
#include "core/views/view_json.hpp"
#include "host/owner_ports.hpp"
#include "host/receipt_images.hpp"

namespace oxbel::api {

namespace {

// The largest picked file read: a phone's photo is a few megabytes.
constexpr std::size_t kMaxPickedBytes = 40u << 20;
constexpr const char* kUnreadablePick = "Could not read that image file.";

std::set<std::string> textSet(const json::Value& list) {
    std::set<std::string> out;
    if (list.isArray())
        for (const json::Value& v : list.asArray())
            if (v.isString()) out.emplace(v.asString());
    return out;
}

// {account, profile, openMonths: string[]}: the screen; stale filters come back reset.
Reply view(LedgerSession& s, const json::Value& args) {
    auto ledger = loadedLedger(s.owner);
    if (!ledger) return Reply::failure(ledger.error());
    views::ReceiptsRequest request{optionalTextArg(args, "account").value_or(""),
                                   optionalTextArg(args, "profile").value_or(""), textSet(args["openMonths"]),
                                   userDateFormat(s.preferences)};
    return views::receiptsScreen(**ledger, request);
}

Result<ledger::TxPtr> receiptedRow(LedgerSession& s, const json::Value& args) {
    using R = Result<ledger::TxPtr>;
    auto id = textArg(args, "id");
    if (!id) return R::failure(id.error());
    auto ledger = loadedLedger(s.owner);
    if (!ledger) return R::failure(ledger.error());
    ledger::TxPtr tx = ledger::findTransaction(**ledger, *id);
    if (!tx) return R::failure(std::string(ledger::kNoSuchTransaction));
    return tx;
}

// {id}: the viewer's header.
Reply viewer(LedgerSession& s, const json::Value& args) {
    auto tx = receiptedRow(s, args);
    if (!tx) return Reply::failure(tx.error());
    return views::receiptViewer(**tx, userDateFormat(s.preferences));
}

// {id} or {reference}: {src} with the image as a data URL, or null when this device does not
// have it.
Reply image(LedgerSession& s, const json::Value& args) {
    std::string value = optionalTextArg(args, "reference").value_or("");
    if (const auto id = optionalTextArg(args, "id")) {
        auto tx = receiptedRow(s, args);
        if (!tx) return Reply::failure(tx.error());
        value = std::string((*tx)->receipt);
    }
    if (receipts::isInlineImage(value)) return json::Value(json::Object{{"src", json::Value(value)}});
    const std::optional<std::string> name = receipts::nameOfReference(value);
    auto read = name ? s.owner.readReceipt(*name) : Result<std::string>::failure("none");
    return json::Value(json::Object{{"src", read ? json::Value(*read) : json::Value()}});
}

// {id}: the row keeps no receipt; its image goes on the orphan list. No undo entry.
Reply remove(LedgerSession& s, const json::Value& args) {
    auto tx = receiptedRow(s, args);
    if (!tx) return Reply::failure(tx.error());
    receipts::markOrphan(s.preferences, (*tx)->receipt);
    const std::string id((*tx)->id);
    s.apply([&](const ledger::LedgerPtr& current) {
        return ledger::withCollection(current, &ledger::LedgerData::transactions,
                                      ledger::mapped(current->transactions, [&](const ledger::TxPtr& row) {
                                          return row->id == id ? ledger::with(row, "receipt", json::Value()) : row;
                                      }));
    });
    return json::Value();
}

// {data}: the picked file's bytes (base64) shrunk to a JPEG data URL, or the editor's message.
Reply prepare(LedgerSession&, const json::Value& args) {
    const std::string data = optionalTextArg(args, "data").value_or("");
    if (data.size() > kMaxPickedBytes / 3 * 4 + 4) return Reply::failure(kUnreadablePick);
    auto bytes = text::decodeBase64(data);
    if (!bytes) return Reply::failure(kUnreadablePick);
    auto jpeg = host::downscaleImage(*bytes);
    if (!jpeg) return Reply::failure(kUnreadablePick);
    return json::Value("data:image/jpeg;base64," + text::encodeBase64(*jpeg));
}

// {id}: saves the row's image as "receipt-<id>.jpg" for the user; {toast}.
Reply save(LedgerSession& s, const json::Value& args) {
    auto tx = receiptedRow(s, args);
    if (!tx) return Reply::failure(tx.error());
    auto shown = image(s, json::Object{{"reference", json::Value((*tx)->receipt)}});
    if (!shown || !(*shown)["src"].isString()) return Reply::failure("The image is not on this device.");
    const std::string_view src = (*shown)["src"].asString();
    auto bytes = text::decodeBase64(src.substr(src.rfind(',') + 1));
    if (!bytes) return Reply::failure(bytes.error());
    host::FileSaverPort saver;
    auto saved = exporting::saveForUser(saver, *bytes, "receipt-" + std::string((*tx)->id) + ".jpg", "Receipt");
    if (!saved) return Reply::failure(saved.error());
    return views::toastJson(*saved);
}

constexpr std::array<std::pair<std::string_view, LedgerCommand>, 6> kCommands{{
    {"receipts_view", view},
    {"receipt_viewer", viewer},
    {"receipt_image", image},
    {"receipt_remove", remove},
    {"receipt_prepare", prepare},
    {"receipt_save", save},
}};

}  // namespace

void addReceiptCommands(CommandTable& table, std::shared_ptr<LedgerSession> session) {
    addSessionCommands(table, session, kCommands);
}

}  // namespace oxbel::api
