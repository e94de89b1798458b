/*
 * Turns what the holding and savings dialogs hold into display texts or records, returning the
 * first failed check as the message. The sale preview calls planSale and only formats the Disposal
 * it returns. The dividend and holding builders answer model values: Dividend and Holding. The
 * savings and commitment builders answer JSON objects. movedGoal keeps the two goal sliders inside
 * a shared 50. Nothing here stores anything; new ids come from the caller, as a string or through
 * the `ids` callback.
 */
#include "core/invest/forms.hpp"

#include <algorithm>
#include <cmath>

#include "core/invest/tax_figures.hpp"
#include "core/money/format.hpp"
#include "core/money/number_format.hpp"
#include "core/text/text.hpp"

namespace oxbel::invest {

namespace {

std::string dollars(double v) { return "$" + money::formatMoney(v); }
// None, NaN, zero and negatives all count as not positive, since a comparison with NaN is false.
bool positive(const std::optional<double>& v) { return v && *v > 0; }

}  // namespace

Result<SalePreview> salePreview(const Holding& holding, const Sale& sale) {
    // The third argument is passed empty; the planned disposal is formatted here and never kept.
    auto planned = planSale(holding, sale, "");
    if (!planned) return Result<SalePreview>::failure(planned.error());
    const Disposal& d = *planned;
    // Only a gain below 0 reads "Loss" and sets `loss`; a gain of exactly 0 shows as "Gain". The
    // discount sentence starts empty and is filled below.
    SalePreview p{dollars(d.proceeds), dollars(d.costBase), d.gain < 0 ? "Loss" : "Gain",
                  money::formatSignedMoney(d.gain, true), d.gain < 0, ""};
    // An income holding always gets the income sentence, even when the plan has a discountable
    // gain. Otherwise the sentence depends only on whether any discountable gain is above 0.
    if (holding.isIncome()) p.discount = "Treated as ordinary income (CFD/trading), so no CGT discount applies.";
    else if (d.discountableGain > 0)
        p.discount = dollars(d.discountableGain) + " eligible for the 50% CGT discount (parcels held over 12 months).";
    else p.discount = "No parcels held over 12 months, so no CGT discount on this sale.";
    return p;
}

std::string sellLine(const Holding& holding) {
    // Units pass through plainNumber, so a held 150.000000 reads "150".
    return plainNumber(unitsHeld(holding)) + " units held · avg cost $" + money::formatNumber(averageCost(holding), 4, 4) +
           " · matched FIFO (oldest parcels first)";
}

double creditOf(const DividendEntry& e) {
    // A typed credit wins even when it is 0. Only when none is typed is the credit derived, from
    // the franked amount (a blank counts as 0) and the company rate.
    return e.credit ? *e.credit : frankingCredit(e.franked.value_or(0), e.companyRate);
}

std::string assessableAmount(const DividendEntry& e) {
    const double sum = e.franked.value_or(0) + e.unfranked.value_or(0) + creditOf(e);
    // The sum is the franked amount, the unfranked amount and the credit, with blanks counting as
    // 0; a sum of 0 or less gives "" so the field stays blank.
    return sum > 0 ? dollars(sum) : "";
}

Result<Dividend> dividendOf(const DividendEntry& e, std::string id) {
    using R = Result<Dividend>;
    // The checks run in order: an amount first, then for a reinvested dividend the units (above 0)
    // and the price. A price of 0 passes, while a missing or NaN price fails.
    if (!positive(e.franked) && !positive(e.unfranked)) return R::failure("Enter a franked or unfranked amount.");
    if (e.reinvested && !positive(e.units)) return R::failure("Enter the units the plan issued, from your statement.");
    if (e.reinvested && !(e.price && *e.price >= 0)) return R::failure("Enter the price the plan issued them at.");
    // The stored credit is the typed one or 0, not the derived one creditOf shows. Any company
    // rate other than exactly 0.25 is stored as 0.3.
    return Dividend{json::Value(json::Object{}), std::move(id), e.date, e.franked.value_or(0), e.unfranked.value_or(0),
                    e.credit.value_or(0), e.companyRate == 0.25 ? 0.25 : 0.3, e.reinvested};
}

Result<Holding> holdingOf(const HoldingEntry& e, const std::optional<Holding>& existing,
                          const std::function<std::string()>& ids) {
    using R = Result<Holding>;
    std::string ticker(text::trim(e.ticker));
    // Uppercased byte by byte; the cast to unsigned char keeps negative char values away from
    // std::toupper.
    for (char& c : ticker) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ticker.empty()) return R::failure("Enter a ticker.");
    // Adding always needs a parcel. An edit adds one only when units or a price is typed, so
    // typing just a price on an edit fails at the next check, which asks for both.
    const bool wantsParcel = !existing || e.units || e.price;
    if (wantsParcel) {
        if (!e.units || !e.price) return R::failure("Fill in units and buy price for the parcel.");
        // Written as !(x > 0) so that NaN is rejected as well as zero and negatives.
        if (!(*e.units > 0)) return R::failure("Units must be a positive number.");
        if (!(*e.price > 0)) return R::failure("Buy price must be a positive number.");
        if (e.date.empty()) return R::failure("Enter the purchase date. It decides CGT discount eligibility.");
    }
    Holding h;
    // An edit starts from the existing holding, so its parcels, disposals and stored JSON stay. A
    // new holding takes its id from ids() before the parcel takes its own.
    if (existing) h = *existing;
    else {
        h.data = json::Value(json::Object{});
        h.id = ids();
    }
    h.ticker = ticker;
    const std::string name(text::trim(e.name));
    h.name = name.empty() ? ticker : name;
    h.account = e.account;
    // Any treatment other than "income" is stored as "cgt".
    h.taxTreatment = e.taxTreatment == "income" ? "income" : "cgt";
    h.manualPrice = e.manualPrice;
    if (wantsParcel)
        h.lots.push_back({json::Value(json::Object{}), ids(), e.date, false, *e.units, *e.price,
                          std::max(0.0, e.fees.value_or(0)), false, {}});
    return h;
}

Result<json::Value> savingsAccountOf(const SavingsEntry& e, const json::Value& existing, const std::string& today) {
    using R = Result<json::Value>;
    const std::string name(text::trim(e.name));
    if (name.empty()) return R::failure("Enter an account name.");
    // A blank or negative target becomes 0.
    const double target = std::max(0.0, e.target.value_or(0));
    // Dates are compared as YYYY-MM-DD strings, whose text order is date order. The past-date
    // check runs only when there is a positive target and a date.
    if (target > 0 && !e.targetDate.empty() && e.targetDate < today) return R::failure("That date has already passed.");
    // Members of `existing` that are not written below are kept; an existing value that is not an
    // object is replaced.
    json::Value v = existing.isObject() ? existing : json::Value(json::Object{});
    v = json::withMember(v, "name", name);
    v = json::withMember(v, "balance", e.balance.value_or(0));
    v = json::withMember(v, "rate", e.rate.value_or(0));
    v = json::withMember(v, "target", target);
    // The target date is kept only alongside a positive target; otherwise it is stored as null.
    v = json::withMember(v, "targetDate", target > 0 && !e.targetDate.empty() ? json::Value(e.targetDate) : json::Value());
    return v;
}

Result<json::Value> commitmentOf(const CommitmentEntry& e, const std::string& id, const std::string& today) {
    using R = Result<json::Value>;
    if (!positive(e.amount)) return R::failure("Enter an amount to commit.");
    // A blank due date is allowed and stored as null; a given one must not be before `today`.
    if (!e.due.empty() && e.due < today) return R::failure("That date has already passed.");
    return json::Value(json::Object{{"id", id}, {"goal", e.goal}, {"amount", *e.amount}, {"from", e.from},
                                    {"created", today}, {"due", e.due.empty() ? json::Value() : json::Value(e.due)}});
}

GoalShares movedGoal(GoalShares current, bool investMoved, double value) {
    // Example: invest 30, save 25, and the save slider moves to 35.4. It rounds to 35, and invest
    // is lowered to min(30, 50 − 35) = 15. NaN or an infinite value becomes 0 before the clamp to
    // 0..50.
    const double moved = std::clamp(std::isfinite(value) ? std::round(value) : 0.0, 0.0, 50.0);
    double& mine = investMoved ? current.invest : current.save;
    double& other = investMoved ? current.save : current.invest;
    mine = moved;
    other = std::max(0.0, std::min(other, 50 - moved));
    return current;
}

}  // namespace oxbel::invest
