/*
 * Turns a computed spending outlook into the safe-to-spend card's JSON, with a row for each
 * savings goal. It also holds the shared helpers for bold-aware text segments and the Day/Week
 * switch. safeCardJson takes the title, tone and tint from the outlook's status and converts the
 * per-day safe amount into the chosen period with analysis::perPeriod. It then builds the notes
 * and the status text. That text depends first on the status and, when the status is neither short
 * nor tight, on whether anything is committed.
 */
#include "core/views/safe_to_spend_card.hpp"

#include <algorithm>
#include <cmath>

#include "core/dates/date_format.hpp"
#include "core/money/format.hpp"
#include "core/money/rounding.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

using analysis::SafeToSpend;

// Headline sums are shown in whole dollars; cents is used where the exact rate matters.
std::string whole(double v) { return "$" + money::formatWholeMoney(v); }
std::string cents(double v) { return "$" + money::formatMoney(v); }

struct StatusLook {
    std::string_view status;
    std::string_view title;
    std::string_view tone;
    std::string_view tint;
};
constexpr std::array<StatusLook, 3> kLooks{{
    {"short", "Won't cover it", "red", "rgba(248,113,113,.09)"},
    {"tight", "Tight", "amber", "rgba(251,191,36,.09)"},
    {"ok", "Safe to spend", "green", ""},
}};

// An unrecognised status falls back to the last entry, so it is titled and toned like "ok".
const StatusLook& lookOf(std::string_view status) {
    for (const StatusLook& l : kLooks)
        if (l.status == status) return l;
    return kLooks[2];
}

// The label of a confirmed item expected on exactly `date`, if any.
std::optional<std::string> dueOn(std::span<const analysis::RecurringItem> items, std::string_view date) {
    // Only confirmed items count, and the first match in item order wins.
    for (const analysis::RecurringItem& item : items)
        if (analysis::isConfirmed(item) && item.nextExpected == date) return item.label;
    return std::nullopt;
}

// A short status gives one segment about the gap. A tight status gives the run-out date in bold,
// then the name of a confirmed item due that day if there is one, then the rate that gets through.
// Otherwise the text is a fixed explainer when nothing is committed, or a summary of the
// commitments.
std::vector<Segment> statusText(const SafeCardInput& in) {
    const SafeToSpend& s = in.outlook.safe;
    std::string word(analysis::spendPeriod(in.spendPeriod).word);
    if (s.status == "short")
        return {{whole(s.committedTotal) + " of bills and subscriptions fall due in the next 30 days, and there is " +
                 whole(s.spendable) +
                 " to meet them. Spending nothing at all does not close that gap. Something has to be cancelled, moved, or paid from elsewhere."}};
    if (s.status == "tight") {
        // A tight status must carry shortfallOn. It is dereferenced here and again for the
        // due-item lookup.
        std::vector<Segment> text{
            {"The bills are covered, but not at " + whole(analysis::perPeriod(s.pace, in.spendPeriod)) + " " + word +
             ". You run out on "},
            {dates::formatDate(*s.shortfallOn, in.dateFormat), true}};
        std::string rest;
        if (auto label = dueOn(in.items, *s.shortfallOn)) rest += ", when " + *label + " is due";
        rest += ". Staying under " + cents(analysis::perPeriod(s.safePerDay, in.spendPeriod)) + " " + word +
                " gets you through.";
        text.push_back({rest});
        return text;
    }
    if (s.committedCount == 0)
        return {{"No recurring payments are confirmed yet, so this is just your balance spread over the month. Confirm your bills in Insights and it starts working around them."}};
    // Without a pace, the rate is described in words instead of as a figure.
    std::string rate = in.outlook.pace ? whole(analysis::perPeriod(s.pace, in.spendPeriod)) + " " + word : "your current rate";
    // The end balance is clamped at zero, so the text never shows a negative finish.
    return {{std::to_string(s.committedCount) + " committed " + (s.committedCount == 1 ? "payment" : "payments") +
             " worth " + whole(s.committedTotal) + " are covered, and at " + rate +
             " you finish the month with about " + whole(std::max(0.0, s.endBalance)) + "."}};
}

// Accounts whose target is missing, unreadable or not positive are skipped. A missing balance
// counts as 0.
json::Value goalsJson(const SafeCardInput& in) {
    json::Array goals;
    for (const ledger::RecordPtr& account : in.savingsAccounts) {
        const json::Value& d = account->data;
        double target = json::lenientNumber(d["target"]).value_or(0);
        if (target <= 0) continue;
        double balance = json::lenientNumber(d["balance"]).value_or(0);
        double need = analysis::goalMonthlyNeed(d, in.today);
        std::string figures = whole(balance) + " of " + whole(target);
        if (need > 0) figures += " · " + whole(need) + "/mo";
        // The progress is rounded, capped at 100 and then floored at 0. A balance of 450 against
        // 600 gives 75; 700 against 600 gives 100 and marks the goal complete.
        double progress = std::min(100.0, money::mathRound(balance / target * 100));
        std::string_view date = d["targetDate"].asString();
        goals.push_back(json::Object{
            {"name", d["name"].asString()},
            {"figures", figures},
            {"progress", std::max(0.0, progress)},
            {"complete", progress >= 100},
            {"by", date.empty() ? json::Value() : json::Value("by " + dates::formatDate(date, in.dateFormat))},
        });
    }
    return goals;
}

}  // namespace

json::Value segmentsJson(const std::vector<Segment>& segments) {
    return arrayOf(segments, [](const Segment& s) { return json::Value(json::Object{{"text", s.text}, {"strong", s.strong}}); });
}

// The returned id is resolved through analysis::spendPeriod rather than echoed back unchanged.
json::Value spendPeriodJson(std::string_view id) {
    json::Array options;
    for (const analysis::SpendPeriod& p : analysis::spendPeriods())
        options.push_back(json::Object{{"id", p.id}, {"label", p.label}});
    return json::Object{{"id", analysis::spendPeriod(id).id}, {"options", options}};
}

json::Value safeCardJson(const SafeCardInput& in) {
    const SafeToSpend& s = in.outlook.safe;
    const StatusLook& look = lookOf(s.status);
    std::string extras;
    // Each extra starts with its own separator, so with nothing committed and nothing put aside
    // the string stays empty.
    if (s.committedCount > 0) extras += " · after " + whole(s.committedTotal) + " committed";
    if (s.forGoals > 0) extras += " · " + whole(s.forGoals) + " put aside";
    json::Array notes;
    // Shown only when the goal shortfall is more than half a cent. The wording changes when
    // nothing at all is spare for goals.
    if (s.goalShortfall > 0.005)
        notes.push_back("Your goals wanted " + whole(s.allocated) + " this month, and " + whole(s.forGoals) +
                        " is what is spare once the bills and your day-to-day spending are covered. Those come first here. At this rate " +
                        (s.forGoals <= 0 ? "nothing goes toward them" : "they fall behind") +
                        ", so a target date may need moving.");
    if (!in.outlook.pace)
        notes.push_back("Too little of the month has gone to judge a spending rate, so this is bills only so far.");
    // The switch is hidden for "short". The figure is the per-day safe amount converted to the
    // stored period, and an empty tint becomes null.
    return json::Object{
        {"status", s.status},
        {"title", look.title},
        {"tone", look.tone},
        {"tint", look.tint.empty() ? json::Value() : json::Value(look.tint)},
        {"side", "next 30 days"},
        {"showSwitch", s.status != "short"},
        {"figure", cents(analysis::perPeriod(s.safePerDay, in.spendPeriod))},
        {"word", analysis::spendPeriod(in.spendPeriod).word},
        {"extras", extras},
        {"text", segmentsJson(statusText(in))},
        {"notes", notes},
        {"goals", goalsJson(in)},
    };
}

}  // namespace oxbel::views
