// The Investments & Savings screen's commands: its view, the holding dialogs (sell with its
// preview, dividend, add or edit, corporate action), trade-file import, price fetching, the goal
// sliders and value overrides, savings accounts and commitments. Every rule and text is the
// core's (core/invest, core/views/investments_screen); this file reads arguments and stores.

#include <array>
#include <memory>
#include <mutex>

#include "api/command_helpers.hpp"
#include "api/ledger_session.hpp"
#include "api/price_fetch.hpp"
#include "core/invest/actions.hpp"
#include "core/invest/forms.hpp"
#include "core/invest/prices.hpp"
#include "core/invest/store.hpp"
#include "core/invest/trade_file.hpp"
#include "core/ledger/document.hpp"
#include "core/records/versions.hpp"
#include "core/views/investments_screen.hpp"

namespace oxbel::api {

namespace {

using json::Object;
using json::Value;

// State shared by every investment command through one shared_ptr. The session is held weakly so
// the price fetch's callback cannot keep the session alive, and fetch owns the running price
// fetch.
struct Investments {
    std::shared_ptr<ports::HttpClient> client;
    std::vector<std::string> hosts;
    std::weak_ptr<LedgerSession> session;
    std::unique_ptr<PriceFetch> fetch;

    // True only while a fetch object exists and reports itself running.
    bool fetching() const { return fetch && fetch->running(); }
};

// A number field: none when absent, blank or unreadable.
std::optional<double> numberOf(const Value& args, std::string_view name) { return json::lenientNumber(args[name]); }
// An absent text argument reads as empty text.
std::string textOf(const Value& args, std::string_view name) { return optionalTextArg(args, name).value_or(""); }

// The fetching flag goes into the view so the page knows whether to keep asking.
Reply view(LedgerSession& session, const Investments& state) {
    auto ledger = loadedLedger(session.owner);
    if (!ledger) return Reply::failure(ledger.error());
    return views::investmentsScreenJson(**ledger, session.clock.today(), state.fetching());
}

// Finds the holding by a linear scan of the loaded ledger's holdings and reads the first record
// with that id.
Result<invest::Holding> holdingArg(LedgerSession& session, const Value& args) {
    using R = Result<invest::Holding>;
    auto id = textArg(args, "holding");
    if (!id) return R::failure(id.error());
    auto ledger = loadedLedger(session.owner);
    if (!ledger) return R::failure(ledger.error());
    for (const ledger::RecordPtr& r : ledger::items((*ledger)->holdings))
        if (r->id == *id) return invest::readHolding(r);
    return R::failure("That holding no longer exists.");
}

std::string nowIso(LedgerSession& session) { return records::isoTime(session.clock.nowMs()); }

// Writes the holding into the ledger and answers the whole screen view afterwards.
Reply store(LedgerSession& session, Investments& state, const invest::Holding& holding) {
    session.apply([&](const ledger::LedgerPtr& l) { return invest::withHolding(l, holding); });
    return view(session, state);
}

// Missing or unreadable numbers become 0 here; the core's preview and plan judge whether the sale
// is valid.
invest::Sale saleOf(const Value& args) {
    return {textOf(args, "date"), numberOf(args, "units").value_or(0), numberOf(args, "price").value_or(0),
            numberOf(args, "fees").value_or(0), textOf(args, "notes")};
}

// {holding, date, units, price, fees}
Reply salePreview(LedgerSession& session, Investments&, const Value& args) {
    auto h = holdingArg(session, args);
    if (!h) return Reply::failure(h.error());
    auto p = invest::salePreview(*h, saleOf(args));
    // A preview failure is answered as an ordinary value with an "error" field rather than a
    // failed reply.
    if (!p) return Value(Object{{"error", p.error()}});
    return Value(Object{{"proceeds", p->proceeds}, {"costBase", p->costBase}, {"gainLabel", p->gainLabel},
                        {"gain", p->gain}, {"loss", p->loss}, {"discount", p->discount}});
}

// {holding, date, units, price, fees, notes}
Reply sell(LedgerSession& session, Investments& state, const Value& args) {
    auto h = holdingArg(session, args);
    if (!h) return Reply::failure(h.error());
    // The disposal gets a fresh id from the session.
    auto d = invest::planSale(*h, saleOf(args), session.newId());
    if (!d) return Reply::failure(d.error());
    return store(session, state, invest::withDisposal(*h, *d));
}

invest::DividendEntry dividendEntryOf(const Value& args) {
    // Only a rate of exactly 0.25 is kept; any other value, or none, gives 0.3, so 0.27 becomes
    // 0.3. Credit, units and price stay optional.
    return {textOf(args, "date"), numberOf(args, "franked"), numberOf(args, "unfranked"),
            numberOf(args, "rate").value_or(0.3) == 0.25 ? 0.25 : 0.3, numberOf(args, "credit"),
            args["reinvested"].asBool(), numberOf(args, "units"), numberOf(args, "price")};
}

// {franked, unfranked, rate, credit?}: the credit the rate gives and the grossed-up income.
Reply dividendPreview(LedgerSession&, Investments&, const Value& args) {
    // The preview looks up no holding and reads no ledger; it works from the arguments alone.
    const invest::DividendEntry e = dividendEntryOf(args);
    return Value(Object{{"credit", invest::creditOf(e)}, {"assessable", invest::assessableAmount(e)}});
}

// {holding, date, franked, unfranked, rate, credit?, reinvested, units, price}
Reply dividend(LedgerSession& session, Investments& state, const Value& args) {
    auto h = holdingArg(session, args);
    if (!h) return Reply::failure(h.error());
    const invest::DividendEntry e = dividendEntryOf(args);
    auto d = invest::dividendOf(e, session.newId());
    if (!d) return Reply::failure(d.error());
    // Works on a copy, and the dividend is added before the reinvested parcel is tried.
    invest::Holding next = *h;
    next.dividends.push_back(*d);
    if (e.reinvested) {
        // The dividend is kept even when the parcel cannot be added.
        auto drp = invest::addReinvestedParcel(next, e.date, e.units.value_or(0), e.price.value_or(0),
                                               "Dividend reinvestment", {session.newId(), nowIso(session)}, session.newId());
        // When the parcel cannot be added, next keeps only the new dividend.
        if (drp) next = drp->holding;
    }
    return store(session, state, next);
}

// {id?, ticker, name, account, taxTreatment, manualPrice?, units?, price?, date, fees?}
Reply saveHolding(LedgerSession& session, Investments& state, const Value& args) {
    // With a string id the holding must exist or the save fails; without one, no existing holding
    // is passed and holdingOf makes a new one.
    std::optional<invest::Holding> existing;
    if (args["id"].isString()) {
        // The id is wrapped as {holding: id} so holdingArg can be reused.
        auto h = holdingArg(session, Value(Object{{"holding", args["id"]}}));
        if (!h) return Reply::failure(h.error());
        existing = *h;
    }
    const invest::HoldingEntry e{textOf(args, "ticker"), textOf(args, "name"), textOf(args, "account"),
                                 textOf(args, "taxTreatment"), numberOf(args, "manualPrice"), numberOf(args, "units"),
                                 numberOf(args, "price"), textOf(args, "date"), numberOf(args, "fees")};
    // Ids are drawn from the session only as holdingOf asks for them.
    auto h = invest::holdingOf(e, existing, [&] { return session.newId(); });
    if (!h) return Reply::failure(h.error());
    return store(session, state, *h);
}

// {holding, kind, date, ratio | perUnit | amount and fy, notes}: the view and the excess notice.
Reply action(LedgerSession& session, Investments& state, const Value& args) {
    auto h = holdingArg(session, args);
    if (!h) return Reply::failure(h.error());
    const std::string kind = textOf(args, "kind"), date = textOf(args, "date"), notes = textOf(args, "notes");
    const invest::ActionStamp stamp{session.newId(), nowIso(session)};
    // Starts as a failure, so a kind matching none of the three branches fails with "unknown
    // action".
    Result<invest::Applied> applied = Result<invest::Applied>::failure("unknown action: " + kind);
    if (kind == "split") applied = invest::applySplit(*h, date, numberOf(args, "ratio").value_or(0), notes, stamp);
    if (kind == "returnOfCapital")
        applied = invest::applyReturnOfCapital(*h, date, numberOf(args, "perUnit").value_or(0), notes, stamp);
    if (kind == "costBaseAdjustment")
        applied = invest::applyCostBaseAdjustment(*h, date, numberOf(args, "amount").value_or(0),
                                                  static_cast<int>(numberOf(args, "fy").value_or(0)), notes, stamp);
    if (!applied) return Reply::failure(applied.error());
    auto shown = store(session, state, applied->holding);
    // A failed store view is passed on unchanged; otherwise the view is wrapped with a notice that
    // is null unless the action left an excess gain above 0.
    if (!shown) return shown;
    return Value(Object{{"view", *shown},
                        {"notice", applied->excessGain > 0 ? Value(invest::excessNotice(applied->excessGain)) : Value()}});
}

Reply deleteHolding(LedgerSession& session, Investments& state, const Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    const std::string now = nowIso(session);
    session.apply([&](const ledger::LedgerPtr& l) { return ledger::deleteHoldings(l, {*id}, now); });
    return view(session, state);
}

// Imported trades always get the "cgt" tax treatment along with the chosen account.
invest::TradeImport tradesOf(LedgerSession& session, const Value& args, const ledger::LedgerData& ledger) {
    return invest::importTradeFile(textOf(args, "text"), invest::readHoldings(ledger), {textOf(args, "account"), "cgt"},
                                   [&] { return session.newId(); });
}

// {text, account}: what the file would add to the holdings as they are now.
Reply tradesPreview(LedgerSession& session, Investments&, const Value& args) {
    auto ledger = loadedLedger(session.owner);
    if (!ledger) return Reply::failure(ledger.error());
    // The preview is built against the current holdings and nothing is stored; the ids it draws
    // are not kept.
    return views::tradePreviewJson(tradesOf(session, args, **ledger));
}

// {text, account}: applies the file to the holdings as they are when confirmed, in one write.
Reply tradesConfirm(LedgerSession& session, Investments& state, const Value& args) {
    auto ledger = loadedLedger(session.owner);
    if (!ledger) return Reply::failure(ledger.error());
    // The file is read again at confirm, against the holdings as they are then, so its result can
    // differ from the preview if the holdings changed in between.
    const invest::TradeImport r = tradesOf(session, args, **ledger);
    if (!r.error.empty()) return Reply::failure(r.error);
    session.apply([&](ledger::LedgerPtr l) {
        // Only the holdings listed as changed are written, all inside one apply, so the import is
        // a single write.
        for (std::size_t i : r.changed) l = invest::withHolding(l, r.holdings[i]);
        return l;
    });
    auto shown = view(session, state);
    if (!shown) return shown;
    return Value(Object{{"view", *shown}, {"toast", r.summary}});
}

// {account}: starts pricing the account's holdings; the page asks invest_view until `fetching` ends.
Reply prices(LedgerSession& session, Investments& state, const Value& args) {
    auto account = textArg(args, "account");
    if (!account) return Reply::failure(account.error());
    // While a fetch is running a second request starts nothing and just answers the view.
    if (state.fetching()) return view(session, state);
    auto ledger = loadedLedger(session.owner);
    if (!ledger) return Reply::failure(ledger.error());
    invest::PricePlan plan = invest::pricePlan(invest::readHoldings(**ledger), *account);
    // With nothing to request and nothing to set by hand, no fetch is started.
    if (plan.requests.empty() && plan.manual.empty()) return view(session, state);
    state.fetch.reset();  // the last fetch has ended: its thread is joined here
    // A weak copy for the callback: if the session is gone when prices arrive, the updates are
    // dropped.
    std::weak_ptr<LedgerSession> weak = state.session;
    state.fetch = std::make_unique<PriceFetch>(
        state.client, state.hosts, std::move(plan), [&clock = session.clock] { return records::isoTime(clock.nowMs()); },
        [weak](const std::vector<invest::PriceUpdate>& updates) {
            auto s = weak.lock();
            if (!s) return;
            // The callback takes the session's lock before it writes into the ledger.
            std::lock_guard<std::mutex> held(s->lock);
            s->apply([&](const ledger::LedgerPtr& l) {
                // Replaces the whole holdings collection with the holdings after the updates are
                // applied.
                return ledger::withCollection(l, &ledger::LedgerData::holdings,
                                              ledger::makeCollection(invest::withPrices(ledger::items(l->holdings), updates)));
            });
        });
    return view(session, state);
}

// {which: "invest" | "save", value}
Reply goals(LedgerSession& session, Investments& state, const Value& args) {
    auto which = textArg(args, "which");
    if (!which) return Reply::failure(which.error());
    auto ledger = loadedLedger(session.owner);
    if (!ledger) return Reply::failure(ledger.error());
    const Value& settings = (*ledger)->settings;
    // An absent or unreadable percentage defaults to 25 for each goal.
    const invest::GoalShares now{json::lenientNumber(settings["investGoalPct"]).value_or(25),
                                 json::lenientNumber(settings["saveGoalPct"]).value_or(25)};
    // Any value of which other than "invest" is treated as the savings slider.
    const invest::GoalShares next = invest::movedGoal(now, *which == "invest", numberOf(args, "value").value_or(0));
    session.apply([&](const ledger::LedgerPtr& l) {
        // Both shares are written in one apply.
        return ledger::withSetting(ledger::withSetting(l, "investGoalPct", next.invest), "saveGoalPct", next.save);
    });
    return view(session, state);
}

// {which: "portfolio" | "savings", value}: blank or not a positive number writes 0.
Reply override(LedgerSession& session, Investments& state, const Value& args) {
    // Any value of which other than "savings" writes the portfolio value.
    const std::string key = textOf(args, "which") == "savings" ? "savingsCurrentValue" : "portfolioCurrentValue";
    // Negative or missing values write 0, so -50 is stored as 0.
    const double value = std::max(0.0, numberOf(args, "value").value_or(0));
    session.apply([&](const ledger::LedgerPtr& l) { return ledger::withSetting(l, key, value); });
    return view(session, state);
}

// {id?, name, rate, balance, target, targetDate}
Reply saveSavings(LedgerSession& session, Investments& state, const Value& args) {
    auto ledger = loadedLedger(session.owner);
    if (!ledger) return Reply::failure(ledger.error());
    // Starts as just an id, the given one or a new one, and is replaced by the stored record's
    // data when the given id matches an account; an unmatched given id keeps that id.
    Value existing = Value(Object{{"id", args["id"].isString() ? args["id"] : Value(session.newId())}});
    for (const ledger::RecordPtr& r : ledger::items((*ledger)->savingsAccounts))
        if (args["id"].isString() && r->id == args["id"].asString()) existing = r->data;
    auto record = invest::savingsAccountOf({textOf(args, "name"), numberOf(args, "rate"), numberOf(args, "balance"),
                                            numberOf(args, "target"), textOf(args, "targetDate")},
                                           existing, session.clock.today());
    if (!record) return Reply::failure(record.error());
    session.apply([&](const ledger::LedgerPtr& l) { return invest::withRecord(l, &ledger::LedgerData::savingsAccounts, *record); });
    return view(session, state);
}

// {goal, amount, from, due}
Reply savePledge(LedgerSession& session, Investments& state, const Value& args) {
    // Every call makes a new commitment with a new id; there is no edit path here.
    auto record = invest::commitmentOf({textOf(args, "goal"), numberOf(args, "amount"), textOf(args, "from"), textOf(args, "due")},
                                       session.newId(), session.clock.today());
    if (!record) return Reply::failure(record.error());
    session.apply([&](const ledger::LedgerPtr& l) { return invest::withRecord(l, &ledger::LedgerData::pledges, *record); });
    return view(session, state);
}

// One handler for deleting by id, bound to savings accounts or pledges by its template argument;
// the deletion is stamped with the current time.
template <ledger::LedgerPtr (*Delete)(const ledger::LedgerPtr&, const ledger::IdSet&, std::string_view)>
Reply remove(LedgerSession& session, Investments& state, const Value& args) {
    auto id = textArg(args, "id");
    if (!id) return Reply::failure(id.error());
    const std::string now = nowIso(session);
    session.apply([&](const ledger::LedgerPtr& l) { return Delete(l, {*id}, now); });
    return view(session, state);
}

// Each command takes the shared Investments state as well as the session and the arguments.
constexpr std::array<std::pair<std::string_view, SessionCommand<Investments>>, 17> kCommands{{
    {"invest_view", [](LedgerSession& s, Investments& state, const Value&) { return view(s, state); }},
    {"invest_sale_preview", salePreview},
    {"invest_sell", sell},
    {"invest_dividend_preview", dividendPreview},
    {"invest_dividend", dividend},
    {"invest_holding_save", saveHolding},
    {"invest_holding_delete", deleteHolding},
    {"invest_action", action},
    {"invest_trades_preview", tradesPreview},
    {"invest_trades_confirm", tradesConfirm},
    {"invest_prices", prices},
    {"invest_goals", goals},
    {"invest_override", override},
    {"savings_save", saveSavings},
    {"savings_delete", remove<ledger::deleteSavingsAccounts>},
    {"pledge_save", savePledge},
    {"pledge_delete", remove<ledger::deletePledges>},
}};

}  // namespace

void addInvestmentCommands(CommandTable& table, std::shared_ptr<LedgerSession> session,
                           std::shared_ptr<ports::HttpClient> quotes, std::vector<std::string> hosts) {
    // One Investments is made per registration and shared by every command closure below.
    auto state = std::make_shared<Investments>();
    state->client = std::move(quotes);
    state->hosts = std::move(hosts);
    // Stored weakly, as the price fetch's callback reads it only through a lock.
    state->session = session;
    for (const auto& command : kCommands) {
        const auto run = command.second;
        // Each closure captures the shared state and the plain function to run, and withSession
        // hands it the session.
        table.add(std::string(command.first), withSession(session, [state, run](LedgerSession& s, const Value& args) {
                      return run(s, *state, args);
                  }));
    }
}

}  // namespace oxbel::api
