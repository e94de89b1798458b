// Receipt images between two devices of one user through the real server: the reconcile after a
// pass sends up what the cloud lacks, the other device brings down what it lacks (after its own
// pass, or at once when its viewer asks for the image), and a sealed copy opens only under the
// path it was sealed for.

#include <gtest/gtest.h>

#include <functional>

#include "api/receipt_sync.hpp"
#include "core/ledger/document.hpp"
#include "core/receipts/receipt_cloud.hpp"
#include "core/receipts/receipt_names.hpp"
#include "tests/host/temp_folder.hpp"
#include "tests/server/device_sync/device.hpp"
#include "tests/server/support/sync_stack.hpp"

namespace oxbel::devicesync {
namespace {

using sync::testing::SyncStack;

// One fixed data URL serves as every receipt image, and each test compares it byte for byte after
// its trip.
constexpr const char* kImage = "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2Q==";

// The clock and both folders are declared before the devices, so they are built first and outlive
// the devices that refer to them.
struct TwoDevices {
    explicit TwoDevices(const std::string& label)
        : account(sync::testing::createAccount(label)),
          a(dirA.path(), clock, SyncStack::shared().baseUrl(), SyncStack::shared().anonKey()),
          b(dirB.path(), clock, SyncStack::shared().baseUrl(), SyncStack::shared().anonKey()) {
        a.signIn(account.email, account.password);
        b.signIn(account.email, account.password);
    }
    sync::testing::Account account;
    TickingClock clock;
    oxbel::testing::TempFolder dirA, dirB;
    Device a, b;
};

// Stores the image on `d` for a new row and adds the row; the stored name.
std::string attach(Device& d, const std::string& id) {
    // The device lock is held across storing the image and adding the row that names it, so no
    // other caller of the owner sees one without the other.
    std::lock_guard held(d.lock);
    auto reference = d.owner.storeReceipt(id, kImage);
    EXPECT_TRUE(reference) << reference.error();
    const std::string ref = reference ? *reference : "";
    d.session.apply([&](const ledger::LedgerPtr& l) {
        auto list = ledger::items(l->transactions);
        list.push_back(ledger::makeTransaction(json::Object{{"id", id}, {"date", "2025-03-04"}, {"type", "expense"},
                                                            {"amount", 9.5}, {"description", "Stationery"}, {"receipt", ref}}));
        return ledger::withCollection(l, &ledger::LedgerData::transactions, ledger::makeCollection(std::move(list)));
    });
    return std::string(*receipts::nameOfReference(ref));
}

// Runs a sync pass and then the receipt reconcile, and returns the reconcile's summary line, if
// any.
std::optional<std::string> passAndReconcile(Device& d) {
    auto pass = d.sync.syncPass();
    EXPECT_TRUE(pass) << pass.error().message;
    return api::reconcileReceipts(d.session, d.backend, d.vault);
}

TEST(ReceiptSync, AnImageAttachedOnOneDeviceReachesTheOther) {
    TwoDevices devices("receipt-reach");
    const std::string name = attach(devices.a, "r1");
    // A reports one upload. B's reconcile gives no summary, yet it leaves the image readable on B,
    // as the lines after it check.
    EXPECT_EQ(passAndReconcile(devices.a), "Receipts · 1 uploaded.");
    EXPECT_EQ(passAndReconcile(devices.b), std::nullopt);
    std::lock_guard held(devices.b.lock);
    auto image = devices.b.owner.readReceipt(name);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(*image, kImage);
}

bool holds(Device& d, const std::string& name) {
    std::lock_guard held(d.lock);
    return d.owner.hasReceipt(name);
}

TEST(ReceiptSync, TheViewerBringsDownAnImageOnlyTheOtherDeviceHasAndKeepsIt) {
    TwoDevices devices("receipt-view");
    const std::string name = attach(devices.a, "r1");
    EXPECT_EQ(passAndReconcile(devices.a), "Receipts · 1 uploaded.");
    // B has neither passed nor reconciled, so only fetchReceipt can bring the image down.
    ASSERT_FALSE(holds(devices.b, name));
    EXPECT_EQ(api::fetchReceipt(devices.b.session, devices.b.backend, devices.b.vault, name), kImage);
    std::lock_guard held(devices.b.lock);
    auto kept = devices.b.owner.readReceipt(name);
    ASSERT_TRUE(kept) << "the image is kept for next time: " << kept.error();
    EXPECT_EQ(*kept, kImage);
}

TEST(ReceiptSync, TheViewerBringsNothingDownWhenTheCloudIsNotToBeUsed) {
    // Each case puts device B in a state where the cloud must not be used: signed out of the
    // backend, or with its vault key forgotten.
    const std::vector<std::pair<std::string, std::function<void(Device&)>>> cases{
        {"signed out", [](Device& d) { ASSERT_TRUE(d.backend.signOut("local")); }},
        {"locked", [](Device& d) { d.vault.forgetKey(); }},
    };
    for (const auto& [label, leave] : cases) {
        SCOPED_TRACE(label);
        // The label up to its first space names the account, so "signed out" gives
        // receipt-view-signed and "locked" gives receipt-view-locked.
        TwoDevices devices("receipt-view-" + label.substr(0, label.find(' ')));
        const std::string name = attach(devices.a, "r1");
        EXPECT_EQ(passAndReconcile(devices.a), "Receipts · 1 uploaded.");
        leave(devices.b);
        // Nothing is returned and, as the next line checks, nothing is stored on B.
        EXPECT_EQ(api::fetchReceipt(devices.b.session, devices.b.backend, devices.b.vault, name), std::nullopt);
        EXPECT_FALSE(holds(devices.b, name));
    }
}

TEST(ReceiptSync, ACopyOpensOnlyUnderThePathItWasSealedForAndIsNeverUploadedTwice) {
    TwoDevices devices("receipt-path");
    Device& a = devices.a;
    auto context = receipts::cloudContext(a.backend, a.vault);
    ASSERT_TRUE(context) << context.error();
    ASSERT_TRUE(receipts::uploadReceipt(a.backend, *context, "t1-a-1.jpg", kImage, a.random));
    // The second upload of the same name must also succeed.
    EXPECT_TRUE(receipts::uploadReceipt(a.backend, *context, "t1-a-1.jpg", kImage, a.random))
        << "a copy that is already there counts as uploaded";
    auto sealed = a.backend.download(receipts::cloudPath(context->userId, "t1-a-1.jpg"));
    ASSERT_TRUE(sealed);
    // openBytes ties a sealed copy to its cloud path: the same key fails under another receipt
    // name and under another user id.
    EXPECT_TRUE(cloud::openBytes(context->key, *sealed, receipts::cloudPath(context->userId, "t1-a-1.jpg")));
    EXPECT_FALSE(cloud::openBytes(context->key, *sealed, receipts::cloudPath(context->userId, "t2-a-1.jpg")));
    EXPECT_FALSE(cloud::openBytes(context->key, *sealed, receipts::cloudPath("someone-else", "t1-a-1.jpg")));
    auto listed = receipts::listCloudReceipts(a.backend, *context);
    ASSERT_TRUE(listed) << listed.error();
    // A single listing entry after two uploads shows that the second one added no copy.
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].name, "t1-a-1.jpg");
}

}  // namespace
}  // namespace oxbel::devicesync
