// The receipt images' commands: the Receipts screen (receipts_view, receipt_viewer,
// receipt_remove, receipt_save), the viewer's and editor's image (receipt_image) and shrinking a
// picked image (receipt_prepare). Names reach a path only through the receipt name rule.
//
// An image this device lacks is brought down from the cloud on a worker of its own, one at a
// time, through the account's client (CloudAccount::withCloud): receipt_image answers at once
// that it is fetching, and the page asks again until the answer is there. The worker takes the
// session's lock only to keep the image, never while it waits on the network.

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "api/command_helpers.hpp"
#include "api/commands.hpp"
#include "api/ledger_session.hpp"
#include "api/receipt_sync.hpp"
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

// The images asked for that this device lacks, fetched in turn; each answer is handed over once.
class ReceiptFetches {
public:
    ReceiptFetches(std::shared_ptr<LedgerSession> session, std::shared_ptr<CloudAccount> account)
        : session_(std::move(session)), account_(std::move(account)) {}
    ~ReceiptFetches() {
        {
            std::lock_guard guard(mutex_);
            waiting_.clear();
        }
        if (worker_.joinable()) worker_.join();
    }

    // The fetch's answer (the image, or none) once it is done; until then none, the fetch started
    // when it was not asked for yet.
    std::optional<std::optional<std::string>> take(const std::string& name) {
        std::lock_guard guard(mutex_);
        if (auto done = done_.find(name); done != done_.end()) {
            std::optional<std::string> image = std::move(done->second);
            done_.erase(done);
            return image;
        }
        if (name != fetching_ && std::find(waiting_.begin(), waiting_.end(), name) == waiting_.end()) {
            waiting_.push_back(name);
            startIfIdle();
        }
        return std::nullopt;
    }

private:
    // Answers nobody came back for (the viewer was closed) are dropped past this many.
    static constexpr std::size_t kMaxUntaken = 16;

    void startIfIdle() {
        if (running_) return;
        running_ = true;
        if (worker_.joinable()) worker_.join();
        worker_ = std::thread([this] { run(); });
    }

    void run() {
        for (;;) {
            {
                std::lock_guard guard(mutex_);
                if (waiting_.empty()) {
                    running_ = false;
                    return;
                }
                fetching_ = waiting_.front();
                waiting_.pop_front();
            }
            std::optional<std::string> image;
            account_->withCloud([&](cloud::BackendClient& server, cloud::KeyVault& vault) {
                image = fetchReceipt(*session_, server, vault, fetching_);
            });
            std::lock_guard guard(mutex_);
            if (done_.size() >= kMaxUntaken) done_.clear();
            done_[fetching_] = std::move(image);
            fetching_.clear();
        }
    }

    std::shared_ptr<LedgerSession> session_;
    std::shared_ptr<CloudAccount> account_;
    std::mutex mutex_;
    std::deque<std::string> waiting_;
    std::string fetching_;  // the name the worker is on; changed by the worker alone, under mutex_
    std::map<std::string, std::optional<std::string>> done_;
    bool running_ = false;
    std::thread worker_;
};

json::Value imageJson(const std::optional<std::string>& image) {
    return json::Object{{"src", image ? json::Value(*image) : json::Value()}};
}

// The stored value of the row {id}, or the {reference} given.
Result<std::string> askedValue(LedgerSession& s, const json::Value& args) {
    if (!optionalTextArg(args, "id")) return optionalTextArg(args, "reference").value_or("");
    auto tx = receiptedRow(s, args);
    if (!tx) return Result<std::string>::failure(tx.error());
    return std::string((*tx)->receipt);
}

// The image of a stored value as this device holds it: a legacy inline image itself, a
// reference's file, or none.
std::optional<std::string> localImage(LedgerSession& s, const std::string& value) {
    if (receipts::isInlineImage(value)) return value;
    const std::optional<std::string> name = receipts::nameOfReference(value);
    auto read = name ? s.owner.readReceipt(*name) : Result<std::string>::failure("none");
    return read ? std::optional(*read) : std::nullopt;
}

// {id} or {reference}: {src} with the image as a data URL, or null when neither this device nor
// the cloud has it; {src: null, fetching: true} while it comes down from the cloud.
Reply image(LedgerSession& s, ReceiptFetches& fetches, const json::Value& args) {
    auto value = askedValue(s, args);
    if (!value) return Reply::failure(value.error());
    if (auto here = localImage(s, *value)) return imageJson(here);
    const std::optional<std::string> name = receipts::nameOfReference(*value);
    if (!name) return imageJson(std::nullopt);
    if (auto fetched = fetches.take(*name)) return imageJson(*fetched);
    return json::Value(json::Object{{"src", json::Value()}, {"fetching", true}});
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
    const std::optional<std::string> shown = localImage(s, std::string((*tx)->receipt));
    if (!shown) return Reply::failure("The image is not on this device.");
    const std::string_view src = *shown;
    auto bytes = text::decodeBase64(src.substr(src.rfind(',') + 1));
    if (!bytes) return Reply::failure(bytes.error());
    host::FileSaverPort saver;
    auto saved = exporting::saveForUser(saver, *bytes, "receipt-" + std::string((*tx)->id) + ".jpg", "Receipt");
    if (!saved) return Reply::failure(saved.error());
    return views::toastJson(*saved);
}

constexpr std::array<std::pair<std::string_view, LedgerCommand>, 5> kCommands{{
    {"receipts_view", view},
    {"receipt_viewer", viewer},
    {"receipt_remove", remove},
    {"receipt_prepare", prepare},
    {"receipt_save", save},
}};

}  // namespace

void addReceiptCommands(CommandTable& table, std::shared_ptr<LedgerSession> session,
                        std::shared_ptr<CloudAccount> account) {
    addSessionCommands(table, session, kCommands);
    auto fetches = std::make_shared<ReceiptFetches>(session, std::move(account));
    table.add("receipt_image", withSession(session, [fetches](LedgerSession& s, const json::Value& args) {
                  return image(s, *fetches, args);
              }));
}

}  // namespace oxbel::api
