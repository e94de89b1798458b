// Writes one TypeScript sample per view model the page reads, each the core's JSON for a small
// fixture ledger under the type ui/src/viewmodels.ts gives it:
//
//   const dashboard: DashboardView = {...};
//
// check_views.sh then type-checks the samples with tsc in strict mode, so a member the core adds,
// drops, renames or answers with another kind fails the build's tests instead of the page.
// The fixture fills every list and sets every optional member somewhere: an empty list or a
// null type-checks against anything.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/categorise/merchant_key.hpp"
#include "core/csv/reader.hpp"
#include "core/import/detection.hpp"
#include "core/import/statement_import.hpp"
#include "core/json/value.hpp"
#include "core/ledger/document.hpp"
#include "core/money/typed_amount.hpp"
#include "core/review/category_deck.hpp"
#include "core/review/triage.hpp"
#include "core/shell/waiting.hpp"
#include "core/transactions/deletion.hpp"
#include "core/transactions/editor.hpp"
#include "core/views/appearance.hpp"
#include "core/views/budget_caps_screen.hpp"
#include "core/views/category_deck.hpp"
#include "core/views/dashboard.hpp"
#include "core/views/import_dialog.hpp"
#include "core/views/insights_screen.hpp"
#include "core/views/owner_state.hpp"
#include "core/views/quick_view.hpp"
#include "core/views/settings_lists.hpp"
#include "core/views/setup.hpp"
#include "core/views/tour.hpp"
#include "core/views/settings_accounts.hpp"
#include "core/views/export_dialog.hpp"
#include "core/views/year_review.hpp"
#include "core/views/settings_screen.hpp"
#include "core/views/settings_appearance.hpp"
#include "core/views/settings_connections.hpp"
#include "core/views/settings_data.hpp"
#include "core/views/settings_privacy.hpp"
#include "core/views/account_card.hpp"
#include "core/views/shell_state.hpp"
#include "core/views/investments_screen.hpp"
#include "core/views/tax_screen.hpp"
#include "core/views/transaction_detail.hpp"
#include "core/views/transaction_editor.hpp"
#include "core/views/loans_screen.hpp"
#include "core/dates/date_format.hpp"
#include "core/views/receipts_screen.hpp"
#include "core/views/transactions_list.hpp"
#include "core/views/transfer_review.hpp"
#include "core/views/triage_deck.hpp"
#include "core/views/updates_view.hpp"
#include "core/views/inbox_view.hpp"
#include "core/loans/loan_edits.hpp"
#include "tests/core/owner/fakes.hpp"
#include "tests/core/support/fixtures.hpp"
#include "tests/core/support/ledger_lines.hpp"

namespace oxbel::contract {
namespace {

constexpr std::string_view kToday = "2025-03-10";
constexpr std::string_view kFormat = "dmy";

// Three months of a household: pay, spending in every kind of account, a linked transfer, a
// deductible row with its bank details, rows waiting for an account, a profile or a category, and
// a pair the transfer review can offer.
constexpr std::string_view kLedger = R"({
  "accounts": [
    {"id": "eve", "name": "Everyday", "short": "EVD", "color": "#2563eb", "balance": 1200, "balanceDate": "2025-01-01"},
    {"id": "card", "name": "Card", "short": "AMEX", "kind": "credit", "dueDay": 14, "balance": -300},
    {"id": "sav", "name": "Saver", "short": "SAV", "color": "#16a34a"},
    {"id": "tra", "name": "Tiger Trade", "type": "investment", "color": "#f97316"},
    {"id": "bank", "name": "Bank feed", "short": "BNK", "connectionId": "c1", "bankAccountId": "b1"}
  ],
  "transactions": [
    {"id": "m8c0000001", "date": "2025-03-01", "type": "income", "amount": 4200, "description": "Salary",
     "account": "eve", "category": "Income", "profile": "Personal"},
    {"id": "m8c0000002", "date": "2025-03-03", "type": "expense", "amount": 82.4, "description": "Woolworths",
     "account": "eve", "category": "Groceries", "profile": "Personal"},
    {"id": "m8c0000003", "date": "2025-03-04", "type": "expense", "amount": 640, "description": "Laptop",
     "account": "card", "category": "Shopping", "profile": "Contractor", "deductible": true,
     "notes": "For work", "time": "9:05", "tzOffset": "+10:00", "receipt": "r1.jpg"},
    {"id": "m8c0000004", "date": "2025-03-05", "type": "sent", "amount": 500, "description": "To saver",
     "account": "eve", "transferPairId": "tp_m8c0000004_m8c0000005"},
    {"id": "m8c0000005", "date": "2025-03-05", "type": "received", "amount": 500, "description": "From everyday",
     "account": "sav", "transferPairId": "tp_m8c0000004_m8c0000005"},
    {"id": "m8c0000006", "date": "2025-03-06", "type": "invest", "amount": 300, "description": "Buy ETF",
     "fromAccount": "eve", "toAccount": "tra"},
    {"id": "m8c0000007", "date": "2025-03-07", "type": "expense", "amount": 18.5, "description": "Woolworths",
     "account": "Unassigned", "profile": "Personal", "category": ""},
    {"id": "m8c0000008", "date": "2025-03-08", "type": "expense", "amount": 21, "description": "Woolworths",
     "account": "eve", "profile": "Unassigned", "category": ""},
    {"id": "m8c0000009", "date": "2025-03-08", "type": "expense", "amount": 60, "description": "Petrol",
     "account": "bank", "category": "Transport", "profile": "Personal", "source": "bank"},
    {"id": "m8c000000a", "date": "2025-03-09", "type": "expense", "amount": 250, "description": "Transfer out",
     "account": "eve", "category": "Transport", "profile": "Personal", "source": "csv"},
    {"id": "m8c000000b", "date": "2025-03-09", "type": "income", "amount": 250, "description": "Transfer in",
     "account": "sav", "category": "Income", "profile": "Personal", "source": "csv"},
    {"id": "m8c000000c", "date": "2025-02-12", "type": "expense", "amount": 120, "description": "Electricity",
     "account": "eve", "category": "Utilities", "profile": "Personal"},
    {"id": "m8c000000d", "date": "2025-02-01", "type": "income", "amount": 4200, "description": "Salary",
     "account": "eve", "category": "Income", "profile": "Personal"},
    {"id": "m8c000000e", "date": "2025-01-15", "type": "expense", "amount": 95, "description": "Woolworths",
     "account": "eve", "category": "Groceries", "profile": "Contractor"}
  ],
  "profiles": [{"name": "Personal", "color": "#2563eb"}, {"name": "Contractor", "color": "#f97316"}],
  "budgetCaps": {"Groceries": {"amount": 50, "period": "month"}, "Shopping": {"amount": 2000, "period": "month"}},
  "savingsGoal": 20,
  "investGoal": 10
})";

constexpr std::string_view kStatement =
    "Date,Description,Amount\n"
    "01/03/2025,Woolworths,-82.40\n"
    "11/03/2025,Bakery,-7.50\n"
    "12/03/2025,Refund,12.00\n";

class Samples {
public:
    void add(std::string_view name, std::string_view type, const json::Value& view) {
        out_ += "export const " + std::string(name) + ": " + std::string(type) + " = " + json::stringifyIndented(view, 2) + ";\n";
        types_.emplace_back(type);
    }
    std::string text() const {
        std::string imports = "import type {";
        std::vector<std::string> seen;
        for (const std::string& t : types_)
            if (std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
        std::sort(seen.begin(), seen.end());
        for (std::size_t i = 0; i < seen.size(); ++i) imports += (i ? ", " : " ") + seen[i];
        return "// Written by view_samples from the core's JSON; do not edit.\n" + imports +
               " } from './viewmodels';\n\n" + out_;
    }

private:
    std::string out_;
    std::vector<std::string> types_;
};

void fail(std::string_view what) {
    std::cerr << "view_samples: " << what << '\n';
    std::exit(1);
}

template <typename T>
T orFail(Result<T> result, std::string_view what) {
    if (!result) fail(std::string(what) + ": " + result.error());
    return std::move(*result);
}

void addDashboard(Samples& samples, const ledger::LedgerPtr& ledger) {
    const json::Value orders = testing::jsonOf(R"({"charts": ["category", "monthly", "goal"]})");
    auto dashboard = views::dashboardView(*ledger, {std::string(kToday), std::string(kFormat), "month", orders});
    samples.add("dashboard", "DashboardView", views::dashboardJson(orFail(std::move(dashboard), "dashboard")));
    for (auto [name, kind, key] : {std::tuple{"quickProfile", "profile", "Personal"}, {"quickAccount", "account", "eve"}}) {
        auto quick = views::quickView(*ledger, kind, key, std::nullopt, kToday);
        if (!quick) fail("quick view");
        samples.add(name, "QuickView", views::quickViewJson(*quick));
    }
    samples.add("caps", "CapsView", views::capsJson(views::capsScreen(*ledger, kToday)));
}

void addTransactions(Samples& samples, const ledger::LedgerPtr& ledger) {
    views::ListRequest request;
    request.filters = views::defaultFilters(kToday);
    request.today = kToday;
    request.dateFormat = kFormat;
    request.limit = 4;
    request.offset = 5;  // a page with both a previous and a next, and rows with tags
    samples.add("transactions", "TransactionsView", views::transactionsScreen(*ledger, request, {true, true, false}));
    samples.add("dateFormat", "DateFormatView", views::dateFormatJson(kFormat));
    const ledger::TxPtr laptop = ledger::findTransaction(*ledger, "m8c0000003");
    samples.add("detail", "TxDetailView", views::detailView(*ledger, *laptop));
    samples.add("receipts", "ReceiptsView",
                views::receiptsScreen(*ledger, {"", "", {dates::monthKeyOf(laptop->date)}, std::string(kFormat)}));
    samples.add("receiptViewer", "ReceiptViewerView", views::receiptViewer(*laptop, kFormat));

    const transactions::TxForm fresh = transactions::newForm(*ledger, kToday);
    samples.add("editorNew", "EditorView", views::editorView(*ledger, fresh));
    samples.add("editorTransfer", "EditorView", views::editorView(*ledger, transactions::changeType(*ledger, fresh, "transfer")));
    samples.add("editorInvest", "EditorView", views::editorView(*ledger, transactions::changeType(*ledger, fresh, "invest")));
    for (auto [name, id] : {std::pair{"editorPaired", "m8c0000004"}, {"editorLinkable", "m8c000000a"}, {"editorLocked", "m8c0000009"}}) {
        auto form = transactions::editForm(*ledger, id);
        if (!form) fail(id);
        samples.add(name, "EditorView", views::editorView(*ledger, *form));
    }

    transactions::TxForm coffee = fresh;
    coffee.amount = "4.50";
    coffee.description = "Coffee";
    coffee.account = "eve";
    auto saved = orFail(transactions::saveForm(ledger, coffee, "m8c00000ff"), "save");
    samples.add("savedAnother", "SaveResult", views::savedJson(*saved.document, coffee, saved, true));
    samples.add("saved", "SaveResult", views::savedJson(*saved.document, coffee, saved, false));
    samples.add("saveRefused", "SaveResult", views::saveRefusedJson(money::kNoAmount));
}

void addImport(Samples& samples, const ledger::LedgerPtr& ledger) {
    samples.add("importBackup", "ImportFile", views::importBackupJson());
    const csv::Rows rows = orFail(csv::readRows(kStatement), "statement");
    import::Detection detection = orFail(import::detectStatement(rows), "detection");
    const std::size_t width = views::columnCount(rows);
    samples.add("importCsv", "ImportFile", views::importCsvJson(detection, width, *ledger));
    detection.missing.push_back("amount");  // a role left open brings the message
    samples.add("importCsvUnsure", "ImportFile", views::importCsvJson(detection, width, *ledger));

    const import::Preview preview = import::previewCsv(rows, true, orFail(import::detectStatement(rows), "detection").columns,
                                                       {"eve", "Personal"}, *ledger);
    samples.add("importPreview", "ImportPreview", views::importPreviewJson(preview, "That name is taken."));
    samples.add("importPreviewNamed", "ImportPreview", views::importPreviewJson(preview, std::nullopt));
    samples.add("importReading", "ImportFile", views::importReadingJson(3, 40));
    samples.add("importPdf", "ImportFile", views::importStatementJson(import::StatementFormat::Pdf, *ledger));
    samples.add("importPreviewPdf", "ImportPreview",
                views::importPreviewJson(preview, std::nullopt, import::ReadReport{12, 1, 2, import::BalanceCheck{100, 250, 120}}));
    int next = 0;
    auto outcome = import::importStatement(ledger, preview, {"csv", "eve", std::nullopt},
                                           [&] { return "m8d00000" + std::to_string(10 + next++); });
    samples.add("importDone", "ImportDone", views::importDoneJson(orFail(std::move(outcome), "import")));

    samples.add("transferReview", "TransferReviewView", views::transferReviewJson(*ledger, {7, true, {}}, kFormat));
    samples.add("transferReviewHidden", "TransferReviewView", views::transferReviewJson(*ledger, {7, false, {}}, kFormat));
}

void addReview(Samples& samples, const ledger::LedgerPtr& ledger) {
    review::TriageDeck profiles = review::openTriage(review::TriageKind::Profile, *ledger);
    review::decide(profiles, "Personal");
    review::back(profiles);  // the card again, with its decision and the suggestion
    samples.add("triage", "TriageView", views::triageJson(review::triageView(profiles, *ledger, kFormat)));
    review::TriageDeck accounts = review::openTriage(review::TriageKind::Account, *ledger);
    review::decide(accounts, std::nullopt);
    samples.add("triageEnd", "TriageView", views::triageJson(review::triageView(accounts, *ledger, kFormat)));

    review::CategoryDeck deck = review::openCategoryDeck(*ledger);
    samples.add("categoryDeck", "CategoryDeckView", views::categoryDeckJson(review::categoryView(deck, *ledger, kFormat)));
}

// The set-up with a card that passes and one refused; the main tour (every kind of step) and a
// placement.
void addGuide(Samples& samples, const ledger::LedgerPtr& ledger) {
    samples.add("setup", "SetupView", views::setupJson(*ledger, std::nullopt, kToday));
    samples.add("setupCard", "SetupCardValues", views::setupCardJson(1, kToday));
    const std::vector<guide::SetupCard> cards{{"Trip", "", "#fbbf24", "save", "10", "01/03/2025"},
                                              {"Trip", "tr", "#fbbf24", "debit", "", ""}};
    samples.add("setupCheck", "SetupCheckView", views::setupCheckJson(*ledger, cards, kToday));
    samples.add("tour", "TourView", views::tourJson(""));
    samples.add("tourPlacement", "TourPlacement",
                views::tourPlacementJson(guide::Box{10, 10, 100, 40}, {0, 0, 340, 190}, {0, 0, 1000, 800}));
}

void addSettings(Samples& samples, const ledger::LedgerPtr& ledger) {
    samples.add("settings", "SettingsView", views::settingsJson(*ledger));
    samples.add("accountsSection", "AccountsSectionView", views::accountsSectionJson(*ledger, {}));
    samples.add("accountEditorNew", "AccountEditorView", views::accountEditorJson(*ledger, "", "bank:x", "2025-03-10"));
    const ledger::AccountPtr first = ledger::items(ledger->accounts).front();
    samples.add("accountEditorEdit", "AccountEditorView", views::accountEditorJson(*ledger, first->id, "", "2025-03-10"));
    samples.add("deletionPrompt", "DeletionPromptView",
                views::deletionPromptJson(views::deletionPrompt(ledger::planAccountDeletion(*ledger, *first, false),
                                                                ledger::planAccountDeletion(*ledger, *first, true), std::nullopt)));
    samples.add("manualAccounts", "ManualAccountsView", views::manualAccountsJson(*ledger));
    samples.add("noManualAccounts", "ManualAccountsView", views::manualAccountsJson(ledger::LedgerData{}));
    samples.add("settingsProfiles", "ProfilesSectionView", views::profilesSectionJson(*ledger));
    samples.add("settingsCategories", "CategoriesSectionView", views::categoriesSectionJson(*ledger));
    samples.add("settingsMerchants", "MerchantsSectionView",
                views::merchantsSectionJson(*testing::ledgerOf(R"({"merchants": {"WOOLWORTHS": "Woolworths"}})")));
    samples.add("settingsNoAliases", "MerchantsSectionView", views::merchantsSectionJson(*ledger));
    const std::vector<std::string> backupDates = {"2025-03-10", "2025-03-09"};
    samples.add("settingsData", "DataSectionView",
                views::dataSectionJson({"Backed up yesterday.", "plain"}, views::StoreStats{"/d/oxbel.db", 4096, 12, 1},
                                       backupDates, "dmy"));
    samples.add("settingsDataBare", "DataSectionView",
                views::dataSectionJson({"Automatic backups run in the desktop app only.", "muted"}, std::nullopt, {}, "iso"));
    samples.add("settingsAppearance", "AppearanceSectionView", views::appearanceSectionJson("2025-03-10", "dmy"));
    samples.add("settingsPrivacy", "PrivacySectionView",
                views::privacySectionJson({"https://example.org", "Example Pty Ltd", "help@example.org"}));
    const json::Value connections = json::parse(R"({"apiConnections": [
        {"id": "c1", "type": "upbank", "label": "Up", "lastSync": "2025-03-04T05:06:07Z"},
        {"id": "c2", "type": "moomoo", "label": "Moo"}]})").value.value();
    samples.add("settingsConnections", "ConnectionsView", views::connectionsJson(connections));
    cloud::CardState card;
    card.serverConfigured = true;
    card.user = cloud::User{"u1", "ann@example.com", ""};
    card.error = "First sentence. More follows.";
    card.toasts = {"Signed in."};
    samples.add("accountCard", "AccountCardView", views::accountCardJson(card));
    card.user.reset();
    card.reset = cloud::ResetState{true, "ann@example.com", true, true};
    card.lastSync = "2025-03-04T05:06:07.890Z";
    card.progress = "Uploaded 500 of 1200 records…";
    samples.add("accountCardResetting", "AccountCardView", views::accountCardJson(card));
    samples.add("passwordRule", "PasswordRuleView", views::passwordRulesJson("Abc", "Abc").asArray()[0]);
}

// The fixture's year is locked by its row without a profile; with it assigned, the year opens.
void addTax(Samples& samples, const ledger::LedgerPtr& ledger) {
    const auto yearOf = [&](const ledger::LedgerData& l, std::string_view month, std::string_view profile) {
        return tax::taxYear(l, views::taxFilters(l, "2024", month, profile, kToday), kToday);
    };
    samples.add("taxLocked", "TaxView", views::taxScreenJson(*ledger, yearOf(*ledger, "", ""), kFormat));
    const ledger::LedgerPtr open = orFail(transactions::assignProfile(ledger, "m8c0000008", "Personal"), "assign");
    samples.add("tax", "TaxView", views::taxScreenJson(*open, yearOf(*open, "2025-03", "Contractor"), kFormat));
    for (const tax::ReportCard& card : tax::reportCards())
        samples.add("taxReport_" + std::string(card.id), "TaxReportView",
                    views::taxReportJson(tax::buildReport(card.id, *open, yearOf(*open, "", ""), kFormat)));
}

// Every shape of the screen: an account with a priced and an unpriced holding, a savings account
// with a goal, an open commitment with a payment link and one kept; and a trade file's preview.
void addInvestments(Samples& samples) {
    const ledger::LedgerPtr ledger = testing::ledgerOf(R"({
      "accounts": [{"id": "inv", "name": "Broker", "type": "investment", "color": "#123456"},
                   {"id": "bank", "name": "Everyday", "type": "bank", "payLink": "https://bank.example/pay"}],
      "holdings": [{"id": "h1", "ticker": "BHP", "account": "inv", "lastPrice": 50,
                    "lots": [{"id": "p1", "date": "2023-01-01", "units": 10, "price": 40}],
                    "actions": [{"id": "a1", "date": "2024-01-01", "describe": "Split 2-for-1 across 1 parcel", "notes": "x"}]},
                   {"id": "h2", "ticker": "VAS", "account": "inv", "taxTreatment": "income",
                    "lots": [{"id": "p2", "date": "", "dateUnknown": true, "units": 5, "price": 90}]}],
      "savingsAccounts": [{"id": "s1", "name": "Holiday", "balance": 1000, "rate": 5, "target": 5000, "targetDate": "2026-01-01"}],
      "pledges": [{"id": "c1", "goal": "Holiday", "amount": 200, "from": "bank", "created": "2025-03-01", "due": "2025-04-01"},
                  {"id": "c2", "goal": "Holiday", "amount": 100, "from": "bank", "created": "2025-02-01", "due": null}],
      "transactions": [{"id": "t1", "date": "2025-03-05", "type": "save", "amount": 100, "account": "bank", "toAccount": "Holiday"}]})");
    samples.add("investments", "InvestmentsView", views::investmentsScreenJson(*ledger, kToday, true));
    samples.add("investmentsEmpty", "InvestmentsView", views::investmentsScreenJson(*testing::ledgerOf("{}"), kToday, false));
    int id = 0;
    const auto ids = [&] { return "n" + std::to_string(++id); };
    samples.add("tradesPreview", "TradesPreview",
                views::tradePreviewJson(invest::importTradeFile(
                    "Date,Code,Side,Units,Price\n2025-01-01,CBA,Sell,1,2\n2025-01-02,BHP,Buy,1,2\nx,BHP,Buy,1,2\n",
                    invest::readHoldings(*ledger), {"inv", "cgt"}, ids)));
    samples.add("tradesError", "TradesPreview",
                views::tradePreviewJson(invest::importTradeFile("", {}, {"inv", "cgt"}, ids)));
}

void addExport(Samples& samples, const ledger::LedgerPtr& ledger) {
    samples.add("exportDialog", "ExportView", views::exportDialogJson(*ledger, {}, kToday));
    views::ExportForm limited{"01/07/2024", "31/02/2025", {}, {}, "Personal", {}, std::vector<std::string>{}, "pdf", "year"};
    samples.add("exportDialogProblem", "ExportView", views::exportDialogJson(*ledger, limited, kToday));
}

// The fixture's financial year so far, every slide shown; an empty ledger's single slide; the card.
void addYearReview(Samples& samples, const ledger::LedgerPtr& ledger) {
    samples.add("yearReview", "YearReviewView", views::yearReviewJson(*ledger, {}, kToday));
    samples.add("yearReviewEmpty", "YearReviewView",
                views::yearReviewJson(*testing::ledgerOf(R"({"transactions": []})"), {"year", {}}, kToday));
    samples.add("yearReviewCard", "YearReviewCard", views::yearReviewCardJson(*ledger, kToday));
}

void addShell(Samples& samples, const ledger::LedgerPtr& ledger) {
    samples.add("shell", "ShellState", views::shellStateJson(shell::waitingRows(*ledger), 2, true));
    samples.add("shellQuiet", "ShellState", views::shellStateJson({}, 0, false));
    samples.add("appearance", "Appearance", views::appearanceJson("dark", "glass", "h:200"));
    testing::OwnerRig rig;
    samples.add("ownerBeforeLoad", "OwnerState", views::ownerStateJson(rig.owner));
    samples.add("ownerUndone", "OwnerStep", views::ownerStepJson(rig.owner, "Undone: ", "Delete “Coffee”"));
    samples.add("ownerNothingToRedo", "OwnerStep", views::ownerStepJson(rig.owner, "Redone: ", std::nullopt));
    samples.add("updateOffer", "UpdateOffer", views::updateOfferJson("0.8.0", "0.7.4"));
    samples.add("releaseNotes", "ReleaseNotesEntry", views::releaseNotesJson(updates::notesUpTo("0.7.4", 3)).asArray()[0]);
    samples.add("reinstallQuestion", "ReinstallQuestion", views::reinstallQuestionJson(*ledger, true));
    inbox::Notices notices = inbox::postNotice({}, "generic", json::Object{{"summary", "Hi"}, {"detail", "d"}}, false,
                                               "2025-03-04T05:06:00.000Z", "abc123");
    notices = inbox::postNotice(notices, "whatsnew",
                                json::Object{{"key", "whatsnew"}, {"summary", "What's new in Oxbel 0.7.4"},
                                             {"notes", json::Array{json::Object{{"version", "0.7.4"}, {"items", json::Array{"A"}}}}}},
                                true, "2025-03-04T05:06:00.000Z", "");
    samples.add("inbox", "InboxView", views::inboxJson(notices));
    samples.add("inboxEmpty", "InboxView", views::inboxJson({}));
    samples.add("noticeGeneric", "NoticeView", views::noticeJson(notices, "generic-abc123"));
    samples.add("noticeWhatsNew", "NoticeView", views::noticeJson(notices, "whatsnew-whatsnew"));
}

// Recurring payments of every kind and state: sorted and unsorted, a price rise, a bill due soon,
// a subscription that stopped, a weekly habit; a goal, a deduction without a receipt and income
// without a profile.
void addInsights(Samples& samples) {
    const std::string stream = categorise::merchantKey("Streamflix"), gym = categorise::merchantKey("Iron Gym"),
                      power = categorise::merchantKey("Power Co"), market = categorise::merchantKey("Market");
    const ledger::LedgerPtr ledger = testing::ledgerFrom(
        "account A {\"name\":\"Everyday\",\"short\":\"EVD\",\"color\":\"#123456\",\"balance\":3000}\n"
        "settings {\"recurringDecisions\":{\"" + stream + "\":{\"kind\":\"subscription\"},\"" + gym +
        "\":{\"kind\":\"subscription\"},\"" + power + "\":{\"kind\":\"bill\"},\"" + market +
        "\":{\"kind\":\"spending\"}}}\n"
        "record savingsAccounts s1 {\"name\":\"Holiday\",\"balance\":300,\"target\":1000,\"targetDate\":\"2025-09-01\"}\n" + R"(
        s1 2024-11-05 expense 15.99 A {"description":"Streamflix","category":"Entertainment"}
        s2 2024-12-05 expense 15.99 A {"description":"Streamflix","category":"Entertainment"}
        s3 2025-01-05 expense 15.99 A {"description":"Streamflix","category":"Entertainment"}
        s4 2025-02-05 expense 18.99 A {"description":"Streamflix","category":"Entertainment"}
        s5 2025-03-05 expense 18.99 A {"description":"Streamflix","category":"Entertainment"}
        g1 2024-09-10 expense 60 A {"description":"Iron Gym","category":"Health"}
        g2 2024-10-10 expense 60 A {"description":"Iron Gym","category":"Health"}
        g3 2024-11-10 expense 60 A {"description":"Iron Gym","category":"Health"}
        p1 2024-12-12 expense 120 A {"description":"Power Co","category":"Utilities"}
        p2 2025-01-12 expense 120 A {"description":"Power Co","category":"Utilities"}
        p3 2025-02-12 expense 120 A {"description":"Power Co","category":"Utilities"}
        m1 2025-02-10 expense 80 A {"description":"Market","category":"Groceries"}
        m2 2025-02-17 expense 95 A {"description":"Market","category":"Groceries"}
        m3 2025-02-24 expense 70 A {"description":"Market","category":"Groceries"}
        m4 2025-03-03 expense 88 A {"description":"Market","category":"Groceries","profile":"Personal"}
        t1 2024-12-20 expense 50 A {"description":"Phone Plan","category":"Phone"}
        t2 2025-01-20 expense 50 A {"description":"Phone Plan","category":"Phone"}
        t3 2025-02-20 expense 50 A {"description":"Phone Plan","category":"Phone"}
        i1 2025-03-01 income 4000 A {"description":"Salary","profile":"Unassigned"}
        i2 2025-03-02 received 40 A {"description":"Friend"}
        d1 2025-03-04 expense 100 A {"description":"Office Depot","category":"Office","deductible":true}
        c1 2025-03-02 expense 20 A {"description":"Cafe Uno","category":"Food & Drink"}
        c2 2025-02-03 expense 15 A {"description":"Cafe Uno","category":"Food & Drink"}
    )");
    const std::string today(kToday);
    samples.add("insights", "InsightsView",
                orFail(views::insightsView(*ledger, {today, std::string(kFormat), "2025-03", "week"}), "insights"));
    samples.add("insightsEmpty", "InsightsView",
                orFail(views::insightsView(*testing::ledgerFrom(""), {today, std::string(kFormat), "", "day"}), "insights"));
    samples.add("dailyInsights", "DailyInsightsView", orFail(views::dailyInsightsView(*ledger, today, "day"), "daily"));
}

void addLoans(Samples& samples, const ledger::LedgerPtr& ledger) {
    samples.add("loansEmpty", "LoansView", views::loansScreenJson(*ledger, kToday, kFormat));
    ledger::LedgerPtr withLoans = ledger;
    const std::string_view forms[] = {
        R"({"name": "Home", "principal": "500000", "annualRate": "6", "termYears": "30", "startDate": "2024-07-01", "extra": "200", "upfrontFees": "3000", "periodicFees": "10"})",
        R"({"kind": "car", "principal": "20000", "annualRate": "9", "freq": "weekly"})",
        R"({"kind": "other", "principal": "500000", "annualRate": "6", "freq": "weekly", "termYears": "50", "startDate": "2024-07-01"})",
    };
    int id = 0;
    for (std::string_view form : forms)
        withLoans = orFail(loans::saveLoan(withLoans, *json::parse(form).value, "loan" + std::to_string(++id)), "loan").ledger;
    samples.add("loans", "LoansView", views::loansScreenJson(*withLoans, kToday, kFormat));
    const json::Value& home = (*withLoans->loans)[0]->data;
    samples.add("loanSchedule", "LoanScheduleView", views::loanScheduleJson(loans::amortise(loans::termsOf(home)).schedule));
    samples.add("loanFormNew", "LoanFormView", views::loanFormJson(loans::newLoanForm(kToday), false));
    samples.add("loanFormStored", "LoanFormView", views::loanFormJson(home, true));
    for (std::string_view tab : {"annuity", "perpetuity"}) {
        json::Object args{{"tab", std::string(tab)}, {"years", "0"}, {"growth", "7"}};
        samples.add(std::string("calculator_") + std::string(tab), "CalculatorView",
                    views::calculatorJson(views::calculatorInputOf(json::Value(std::move(args)))));
    }
}

bool writeSamples(const char* path) {
    const ledger::LedgerPtr ledger = testing::ledgerOf(kLedger);
    Samples samples;
    addDashboard(samples, ledger);
    addTransactions(samples, ledger);
    addImport(samples, ledger);
    addReview(samples, ledger);
    addShell(samples, ledger);
    addSettings(samples, ledger);
    addGuide(samples, ledger);
    addTax(samples, ledger);
    addInvestments(samples);
    addExport(samples, ledger);
    addInsights(samples);
    addLoans(samples, ledger);
    addYearReview(samples, ledger);
    std::ofstream file(path, std::ios::binary);
    file << samples.text();
    return static_cast<bool>(file);
}

}  // namespace
}  // namespace oxbel::contract

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: view_samples <samples.ts>\n";
        return 2;
    }
    return oxbel::contract::writeSamples(argv[1]) ? 0 : 1;
}
