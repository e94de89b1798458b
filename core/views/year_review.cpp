/*
 * Builds the "Wrapped" year review. It picks a kind of year (financial or calendar) and one year
 * from the ledger's year options, summarises that span's transactions, and turns the summary into
 * numbered slides. The slides are an opening slide carrying the year picker, a flow slide, further
 * story slides each shown only when its data exists, and a closing slide. `yearReviewJson` runs
 * `yearOptions`, `chosenOption`, `summaryOf`, `storySlides` and `numbered` in that order. Each
 * `storySlides` call shares one `AccountColours` across its slides, so an account keeps one colour
 * throughout; `yearReviewCardJson` builds the small dashboard card.
 */
#include "core/views/year_review.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/analysis/category_report.hpp"
#include "core/analysis/year_summary.hpp"
#include "core/dates/day_first.hpp"
#include "core/exporting/report_export.hpp"
#include "core/ledger/accounts.hpp"
#include "core/ledger/categories.hpp"
#include "core/money/format.hpp"
#include "core/money/number_format.hpp"
#include "core/views/view_json.hpp"

namespace oxbel::views {

namespace {

// Passed to `buildYearSummary` as the number of merchants it ranks.
constexpr std::size_t kMerchantLimit = 5;
// The categories slide lists at most this many of the summary's categories.
constexpr std::size_t kRankedCategories = 5;
// Fallback colours handed out in turn to accounts that have no colour of their own.
constexpr std::array<std::string_view, 8> kPalette{"#60a5fa", "#f472b6", "#34d399", "#fbbf24",
                                                   "#a78bfa", "#f87171", "#22d3ee", "#fb923c"};

// `fabs` drops the sign, so callers put direction in the words around the amount. `cents` divides
// whole cents by 100, so 123456 is formatted as 1234.56.
std::string dollars(double amount) { return "$" + money::formatMoney(std::fabs(amount)); }
std::string cents(std::int64_t amount) { return dollars(static_cast<double>(amount) / 100); }

// "1 visit", "1,204 visits".
std::string counted(std::size_t n, std::string_view singular, std::string_view plural) {
    // Only exactly 1 takes the singular: 0 gives "0 visits".
    return money::formatCount(static_cast<double>(n)) + " " + std::string(n == 1 ? singular : plural);
}

// The account colours, handed out as the slides first show each account.
class AccountColours {
public:
    // Maps each account's display name to its own colour. `try_emplace` keeps the first account's
    // colour when two accounts share a display name, and uncoloured accounts are left to the
    // palette.
    explicit AccountColours(const ledger::Accounts& accounts) {
        for (const ledger::AccountPtr& a : accounts)
            if (!a->color.empty()) own_.try_emplace(ledger::displayName(accounts, a->id), a->color);
    }

    // An account's own colour wins. Otherwise a name gets the palette entry at the count of names
    // handed out so far, and keeps it on later calls. For example, the first uncoloured name gets
    // entry 0, and the ninth wraps back to entry 0.
    std::string of(const std::string& name) {
        if (auto it = own_.find(name); it != own_.end()) return it->second;
        auto [at, added] = given_.try_emplace(name, std::string(kPalette[given_.size() % kPalette.size()]));
        return at->second;
    }

private:
    std::unordered_map<std::string, std::string> own_;
    std::unordered_map<std::string, std::string> given_;
};

// The category list's emoji (the user's own included), else the built-in table's, else "".
std::string emojiOf(const std::vector<ledger::Category>& categories, std::string_view name) {
    // The first category of that name with a non-empty emoji wins. A match whose emoji is empty
    // falls through to the built-in table.
    for (const ledger::Category& c : categories)
        if (c.name == name && !c.emoji.empty()) return c.emoji;
    const ledger::BuiltInCategory* builtIn = ledger::findBuiltInCategory(name);
    return builtIn ? std::string(builtIn->emoji) : std::string();
}

// Holds references only, so the summary, categories and colours must outlive the slides built from
// it. `colours` is non-const because `of` records each colour it hands out.
struct Story {
    const analysis::YearSummary& summary;
    const std::vector<ledger::Category>& categories;
    AccountColours& colours;
};

// `width` is the account's share of the category's spend as a percentage. For example, 3000 of
// 12000 cents gives 25.
json::Value accountSplit(const analysis::CategorySpend& category, AccountColours& colours) {
    json::Array split;
    for (const analysis::AccountSpend& a : category.accounts)
        split.push_back(json::Object{
            {"name", a.name},
            {"amount", cents(a.spent)},
            {"color", colours.of(a.name)},
            {"width", static_cast<double>(a.spent) / static_cast<double>(category.spent) * 100}});
    return split;
}

// The note is null when there is none.
json::Value flowPart(std::string_view kicker, double amount, std::optional<std::string> note) {
    return json::Object{{"kicker", std::string(kicker)}, {"amount", dollars(amount)}, {"note", textOrNull(note)}};
}

// The kept or overspent sentence always closes the slide, so a year of income alone still says
// what was kept; the spending sentence only when savings and investments took part of the money out.
std::string flowLine(const analysis::FlowSummary& flow) {
    std::string line;
    // The spending sentence is added when money out exceeds spent plus sent by at least half a
    // cent. For example, money out 5000, spent 3000 and sent 500 leave 1500 unaccounted for, so
    // the sentence is added.
    if (flow.moneyOut - (flow.spent + flow.sent) >= 0.005)
        line = dollars(flow.spent) + " of that was spending; the rest went into savings and investments. ";
    // A negative net flow goes through `dollars`, which drops the sign, so -200 reads as "$" and
    // 200 formatted, followed by "more went out than came in."
    return line + (flow.netCashFlow >= 0 ? "You kept " + dollars(flow.netCashFlow) + "."
                                         : dollars(flow.netCashFlow) + " more went out than came in.");
}

json::Object flowSlide(const Story& story) {
    const analysis::FlowSummary& flow = story.summary.flow;
    std::optional<std::string> received, sent;
    // Each part's note appears only for a positive amount; otherwise it is null.
    if (flow.received > 0) received = dollars(flow.received) + " of it was received, not earned.";
    if (flow.sent > 0) sent = dollars(flow.sent) + " of it was sent, not spent.";
    return json::Object{{"id", "flow"},
                        {"parts", json::Array{flowPart("Money in", flow.moneyIn, received),
                                              flowPart("Money out", flow.moneyOut, sent)}},
                        {"line", flowLine(flow)}};
}

std::optional<json::Object> topCategorySlide(const Story& story) {
    // `topCategory` indexes `summary.categories`, and `at` checks that index.
    if (!story.summary.highlights.topCategory) return std::nullopt;
    const analysis::CategorySpend& top = story.summary.categories.at(*story.summary.highlights.topCategory);
    return json::Object{{"id", "topcat"},
                        {"kicker", "Your top category"},
                        {"emoji", emojiOf(story.categories, top.category)},
                        {"category", top.category},
                        {"line", cents(top.spent) + ", " + money::formatNumber(top.share, 0, 1) +
                                     "% of everything you spent, over " +
                                     counted(top.count, "transaction", "transactions") + "."},
                        {"split", accountSplit(top, story.colours)}};
}

std::optional<json::Object> categoriesSlide(const Story& story) {
    const std::vector<analysis::CategorySpend>& all = story.summary.categories;
    // Skipped with fewer than two categories. Otherwise the slide ranks from 1, up to
    // `kRankedCategories` entries.
    if (all.size() < 2) return std::nullopt;
    json::Array items;
    for (std::size_t i = 0; i < std::min(all.size(), kRankedCategories); ++i) {
        std::string line;
        for (const analysis::AccountSpend& a : all[i].accounts)
            line += (line.empty() ? "" : " \u00b7 ") + a.name + " " + cents(a.spent);
        items.push_back(json::Object{{"rank", static_cast<double>(i + 1)},
                                     {"emoji", emojiOf(story.categories, all[i].category)},
                                     {"name", all[i].category},
                                     {"amount", cents(all[i].spent)},
                                     {"split", accountSplit(all[i], story.colours)},
                                     {"line", line}});
    }
    return json::Object{{"id", "categories"}, {"kicker", "Where it went"}, {"items", std::move(items)}};
}

std::optional<json::Object> merchantsSlide(const Story& story) {
    const std::vector<analysis::MerchantRank>& merchants = story.summary.merchants;
    // The first merchant becomes the title. `others` lists the rest, ranked from 2.
    if (merchants.empty()) return std::nullopt;
    json::Array others;
    for (std::size_t i = 1; i < merchants.size(); ++i)
        others.push_back(json::Object{{"rank", static_cast<double>(i + 1)},
                                      {"label", merchants[i].label},
                                      {"amount", cents(merchants[i].total)}});
    return json::Object{{"id", "merchants"},
                        {"kicker", "Who you paid most"},
                        {"title", merchants[0].label},
                        {"line", cents(merchants[0].total) + " over " + counted(merchants[0].count, "visit", "visits") + "."},
                        {"others", std::move(others)}};
}

std::optional<json::Object> momentsSlide(const Story& story) {
    const analysis::YearHighlights& highlights = story.summary.highlights;
    if (!highlights.biggestPurchase) return std::nullopt;
    const analysis::Purchase& purchase = *highlights.biggestPurchase;
    // The description falls back to the category when it is empty. The account clause is added
    // only when the account is known.
    std::string line = (purchase.description.empty() ? purchase.category : purchase.description) + " on " +
                       dates::formatDayFirstDate(purchase.date);
    if (!purchase.account.empty()) line += ", from " + purchase.account;
    json::Value day;
    // `day` stays null when the summary has no biggest day.
    if (highlights.biggestDay)
        day = json::Object{{"kicker", "The biggest day"},
                           {"date", dates::formatDayFirstDate(highlights.biggestDay->date)},
                           {"line", cents(highlights.biggestDay->spent) + " spent. You spent something on " +
                                        counted(highlights.spendDays, "day", "days") + "."}};
    return json::Object{{"id", "moments"},
                        {"kicker", "The biggest single purchase"},
                        {"amount", cents(purchase.amount)},
                        {"line", line + "."},
                        {"day", std::move(day)}};
}

std::optional<json::Object> monthsSlide(const Story& story) {
    const std::vector<analysis::MonthFigures>& months = story.summary.months;
    const std::optional<std::size_t> busiest = story.summary.highlights.busiestMonth;
    // Needs a busiest month and at least two months; otherwise there is no slide.
    if (!busiest || months.size() < 2) return std::nullopt;
    // Bars scale so the busiest month is 100, with a floor of 3 so small months still show. For
    // example, 50 against 2000 gives 2.5, drawn as 3.
    const double largest = static_cast<double>(months[*busiest].spent);
    json::Array bars;
    for (std::size_t i = 0; i < months.size(); ++i)
        bars.push_back(json::Object{
            {"label", months[i].label},
            {"short", months[i].label.substr(0, 3)},
            {"height", std::max(3.0, static_cast<double>(months[i].spent) / largest * 100)},
            {"busiest", i == *busiest},
            {"title", months[i].label + ": " + cents(months[i].spent)}});
    return json::Object{{"id", "months"},
                        {"kicker", "Your biggest month"},
                        {"title", months[*busiest].label},
                        {"line", cents(months[*busiest].spent) + " spent."},
                        {"bars", std::move(bars)}};
}

json::Object firstSlide(std::string title, std::string line, json::Value picker) {
    return json::Object{{"id", "first"},
                        {"kicker", "Wrapped"},
                        {"title", std::move(title)},
                        {"line", std::move(line)},
                        {"picker", std::move(picker)}};
}

json::Object lastSlide(const analysis::YearOption& option) {
    return json::Object{{"id", "last"},
                        {"kicker", "That was"},
                        {"title", option.label},
                        {"line", "The plain version, every category by account, month by month, is a download away."},
                        {"download", "Download summary"},
                        {"again", "Start again"},
                        {"from", option.from},
                        {"to", option.to}};
}

// "year" selects calendar years; any other kind selects financial years.
const std::vector<analysis::YearOption>& listOf(const analysis::YearOptions& options, std::string_view kind) {
    return kind == "year" ? options.calendarYears : options.financialYears;
}

const analysis::YearOption* chosenOption(const std::vector<analysis::YearOption>& list,
                                         const std::optional<std::string>& id) {
    // Returns null only for an empty list. Otherwise it takes the option with the asked id, else
    // the first option that is not running, else the first option.
    if (list.empty()) return nullptr;
    auto it = std::find_if(list.begin(), list.end(), [&](const analysis::YearOption& o) { return id && o.id == *id; });
    if (it == list.end())
        it = std::find_if(list.begin(), list.end(), [](const analysis::YearOption& o) { return !o.running; });
    return it == list.end() ? &list.front() : &*it;
}

// The kind and year switches; null when there is no financial year.
json::Value picker(const analysis::YearOptions& options, std::string_view kind, const analysis::YearOption* chosen) {
    // The picker is null whenever there is no financial year, even when calendar years are asked
    // for.
    if (options.financialYears.empty()) return json::Value();
    json::Array kinds, years;
    kinds.push_back(json::Object{{"id", "fy"}, {"label", "Financial year"}, {"pressed", kind == "fy"}});
    kinds.push_back(json::Object{{"id", "year"}, {"label", "Calendar year"}, {"pressed", kind == "year"}});
    for (const analysis::YearOption& o : listOf(options, kind))
        years.push_back(json::Object{{"id", o.id}, {"label", o.label}});
    return json::Object{{"kindLabel", "Kind of year"},
                        {"kinds", std::move(kinds)},
                        {"yearLabel", "Which year"},
                        {"years", std::move(years)},
                        {"chosen", chosen ? json::Value(chosen->id) : json::Value()}};
}

analysis::YearSummary summaryOf(const ledger::LedgerData& ledger, const analysis::YearOption& option) {
    const ledger::Accounts& accounts = ledger::items(ledger.accounts);
    // The span covers the option's dates only; the other filter fields are left empty.
    const analysis::ReportFilter span{option.from, option.to, {}, {}, {}};
    const std::vector<ledger::TxPtr> rows =
        ledger::displayCopy(analysis::filterForReport(ledger::items(ledger.transactions), span), accounts);
    // The "merchants" setting is passed as the alias table, and a null value is passed when it is
    // unset.
    const json::Value* aliases = ledger.settings.find("merchants");
    return analysis::buildYearSummary(rows, {option.from, option.to, exporting::reportCategoryOrder(ledger),
                                             exporting::reportAccountOrder(ledger),
                                             aliases ? *aliases : json::Value(), kMerchantLimit});
}

std::vector<json::Object> storySlides(const ledger::LedgerData& ledger, const analysis::YearSummary& summary) {
    const std::vector<ledger::Category> categories = ledger::categoryList(ledger.settings);
    AccountColours colours(ledger::items(ledger.accounts));
    const Story story{summary, categories, colours};
    // The flow slide always comes first. The other slides follow in this fixed order, each only
    // when its builder returns one.
    std::vector<json::Object> slides{flowSlide(story)};
    for (auto slide : {topCategorySlide(story), categoriesSlide(story), merchantsSlide(story), momentsSlide(story),
                       monthsSlide(story)})
        if (slide) slides.push_back(std::move(*slide));
    return slides;
}

// The slides, each with its counter ("3 of 8") once there is more than one.
json::Value numbered(std::vector<json::Object> slides) {
    json::Array list;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        json::Value counter;
        // A single slide gets a null counter. With 8 slides, the third gets "3 of 8".
        if (slides.size() > 1) counter = std::to_string(i + 1) + " of " + std::to_string(slides.size());
        slides[i].emplace_back("counter", std::move(counter));
        list.push_back(std::move(slides[i]));
    }
    return list;
}

}  // namespace

YearChoice yearChoiceOf(const json::Value& args) {
    // `kind` is kept only when it is "fy" or "year". `option` is kept when it is any string.
    YearChoice choice;
    if (const json::Value* kind = args.find("kind"); kind && kind->isString() &&
                                                      (kind->asString() == "fy" || kind->asString() == "year"))
        choice.kind = std::string(kind->asString());
    if (const json::Value* option = args.find("option"); option && option->isString())
        choice.option = std::string(option->asString());
    return choice;
}

json::Value yearReviewJson(const ledger::LedgerData& ledger, const YearChoice& choice, std::string_view today) {
    const analysis::YearOptions options = analysis::yearOptions(ledger::items(ledger.transactions), today);
    YearChoice asked = choice;
    // With no kind asked, the preferred option replaces the whole choice, so an option given
    // without a kind is dropped.
    if (!asked.kind && options.preferred) asked = {options.preferred->kind, options.preferred->id};
    // Falls back to "fy" when neither the request nor the preferred option gives a kind.
    const std::string kind = asked.kind.value_or("fy");
    const analysis::YearOption* chosen = chosenOption(listOf(options, kind), asked.option);

    std::vector<json::Object> slides;
    // There are three outcomes: no option at all; an option whose span counts no money in or out;
    // or the full story, framed by the first and last slides.
    if (!chosen) {
        slides.push_back(firstSlide("Nothing here yet", "Once there are transactions, your year shows up here.",
                                    picker(options, kind, chosen)));
    } else if (const analysis::YearSummary summary = summaryOf(ledger, *chosen); summary.report.totals.count == 0) {
        slides.push_back(firstSlide("Nothing here yet",
                                    "No transactions in " + chosen->label + " that count as money in or out.",
                                    picker(options, kind, chosen)));
    } else {
        // For example: "42 transactions across 3 accounts. Tap to go through it."
        const std::string line = counted(summary.report.totals.count, "transaction", "transactions") + " across " +
                                 counted(summary.matrix.accounts.size(), "account", "accounts") +
                                 ". Tap to go through it.";
        slides.push_back(firstSlide(chosen->label, line, picker(options, kind, chosen)));
        for (json::Object& slide : storySlides(ledger, summary)) slides.push_back(std::move(slide));
        slides.push_back(lastSlide(*chosen));
    }
    // The title names the year only when one was chosen, and `option` is null otherwise.
    return json::Object{{"title", chosen ? "Wrapped, " + chosen->label : std::string("Wrapped")},
                        {"closeLabel", "Close Wrapped"},
                        {"previous", "Previous"},
                        {"next", "Next"},
                        {"kind", kind},
                        {"option", chosen ? json::Value(chosen->id) : json::Value()},
                        {"slides", numbered(std::move(slides))}};
}

json::Value yearReviewCardJson(const ledger::LedgerData& ledger, std::string_view today) {
    const analysis::YearOptions options = analysis::yearOptions(ledger::items(ledger.transactions), today);
    // No card is shown for a ledger without transactions or when there is no preferred year.
    if (ledger::items(ledger.transactions).empty() || !options.preferred) return json::Value();
    return json::Object{{"title", "Your year, wrapped"},
                        {"line", options.preferred->label + ": where it came from, where it went, and which account paid."},
                        {"open", "Open"}};
}

}  // namespace oxbel::views
