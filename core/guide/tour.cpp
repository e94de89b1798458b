/*
 * Holds the guided tour's steps and works out where its card sits on screen. The main tour and the
 * extra steps are static tables built on first use, so the spans handed out stay valid for the
 * rest of the program. `sectionSteps` walks both tables in turn to pick out one screen's steps.
 * `placeCard` places the card around the highlighted box, trying below, above, right and left,
 * then falling back to an edge of the window.
 */
#include "core/guide/tour.hpp"

#include <algorithm>

namespace oxbel::guide {

namespace {

const std::vector<TourStep>& mainSteps() {
    // Each entry gives an id, a section, a target, a title and a body, and some add further
    // fields. An empty section is read by `sectionSteps` as staying in the section of the step
    // before it.
    static const std::vector<TourStep> steps{
        {"welcome", "dashboard", "", "Let me show you around",
         "A few minutes, with some example transactions so there is something to look at. Click anywhere to move on, "
         "or press Esc to stop."},
        {"ov-metrics", "dashboard", "metrics", "The month, in four figures",
         "Total balance, what came in, what went out, and the difference, for the month in the header. All of it is "
         "worked out from your transactions, not typed in anywhere."},
        {"ov-accounts", "dashboard", "accounts", "Where the balance comes from",
         "Your accounts, each worked forward through every transaction. Savings and Invest hold real money but sit "
         "outside the spendable total, so Oxbel never tells you that you can afford something twice."},
        {"ov-profiles", "dashboard", "profiles", "Profiles keep lives separate",
         "The same money, split into buckets, each with its own balance, income and tax position. Hold any card for a "
         "moment and it lifts, then drag it where you want it. Watch these two swap.",
         false, {"profiles", "accounts", "metrics"}},
        {"ov-charts", "dashboard", "charts", "Month by month",
         "Income against spending over time, and what you spent it on. The small buttons switch between bars and a "
         "line, and between a ring and a list."},
        {"ov-insight", "dashboard", "daily-insight", "One thing worth knowing",
         "Oxbel reads your own data and picks out something worth knowing today. Use the arrows to see the rest, "
         "including what you can safely spend by the day or the week."},
        {"tx-table", "transactions", "tx-table", "This is your ledger",
         "Every transaction, newest first. Every number in Oxbel is worked out from these rows."},
        {"tx-row", "transactions", "tx-first-row", "One row",
         "The date, what it was, its category, whose money it is, which account it came from, and how much. Click "
         "any row to open it."},
        {"tx-totals", "transactions", "tx-totals", "Totals follow the filter",
         "Narrow the list by month, account, category, profile or type, or search it, and these totals follow. They "
         "always answer whatever you last asked."},
        {"add-open", "transactions", "add-transaction", "Add one yourself",
         "Press it to add a transaction. Ctrl+Enter opens it too, from anywhere on this screen.", false, {},
         TourAct{"click", "add-transaction", "appears", "tx-amount"}},
        {"add-amount", "", "tx-amount", "How much",
         "Type any amount. This one is only an example, and you can delete it after.", false, {},
         TourAct{"fill", "tx-amount", "", ""}},
        {"add-what", "", "tx-category", "Category and profile",
         "The category drives your budget caps, the spending ring and the deduction list at tax time. The profile "
         "decides whose money this was and how it is taxed. Tick Claimable and it lands in your deductions."},
        {"add-desc", "", "tx-desc", "Describe it",
         "Type what it was, like Coffee or Rent. It is what you will search for later.", false, {},
         TourAct{"fill", "tx-desc", "", ""}},
        {"add-save", "", "tx-save", "Save it",
         "Press Save to add it. Ctrl+Enter saves it too. Then watch the top of the list.", false, {},
         TourAct{"click", "tx-save", "gone", "tx-save"}},
        {"tx-landed", "transactions", "tx-newest", "There it is",
         "In the ledger, and every total above it has already moved. That is the whole loop."},
        {"insights", "insights", "nav-insights", "Insights",
         "What your data says that you never typed in: who you pay most, what is quietly getting more expensive, and "
         "deductions you have claimed but cannot prove yet.",
         true},
        {"investments", "investments", "nav-investments", "Investments",
         "Holdings kept as separate parcels with their own dates, because the tax depends on them. Oxbel marks the "
         "ones held past twelve months, which get the CGT discount.",
         true},
        {"loans", "loans", "nav-loans", "Loans",
         "What you owe, what the interest is really costing, and the date it will be paid off, worked out from your "
         "real repayments rather than the original term.",
         true},
        {"tax", "reports", "nav-reports", "Tax",
         "What you are likely to owe this financial year, worked out from the ledger with the working shown. The "
         "reports add what an accountant wants: capital gains, franking credits, GST, and exports of all of it. If a "
         "transaction has no profile, Oxbel asks rather than guessing.",
         true},
        {"done", "", "", "That is the tour",
         "The example transactions are going now, and your own oxbel comes back exactly as it was. Every screen has "
         "its own Tour button if you want one part again."},
    };
    // A function-local static is built once, on the first call, and lives until the program exits.
    return steps;
}

const std::vector<TourStep>& extras() {
    // These steps are reached through `extraSteps` and through the second walk in `sectionSteps`.
    static const std::vector<TourStep> steps{
        {"receipts", "receipts", "nav-receipts", "Receipts",
         "Every receipt you have attached, pulled out of the transactions they belong to, so you can find one "
         "without remembering the date.",
         true},
        {"budgets", "budgets", "nav-budgets", "Budget caps",
         "A spending limit per category: weekly, fortnightly, monthly, quarterly or yearly. Each bar shows how much "
         "of this period’s limit is used and what is left.",
         true},
        {"bank", "settings", "settings-connections", "Connect a bank",
         "Transactions arrive on their own and come pre-categorised, through Australia’s open banking rules. Sign in "
         "on the same screen and your oxbel syncs to your other devices, encrypted before any of it leaves."},
        {"export", "settings", "settings-data", "Your data leaves whenever you like",
         "Export any date range as a spreadsheet or a PDF, or keep a full backup. It was always yours."},
    };
    // Returned by reference, so the span in `extraSteps` points into this one table.
    return steps;
}

// Keeps `value` between `low` and `high`; `low` wins when the range is empty.
double within(double value, double low, double high) { return std::max(low, std::min(value, high)); }

}  // namespace

std::span<const TourStep> mainTour() { return mainSteps(); }
std::span<const TourStep> extraSteps() { return extras(); }

std::vector<TourStep> sectionSteps(std::string_view section) {
    std::vector<TourStep> steps;
    std::string_view carried;
    auto walk = [&](std::span<const TourStep> list) {
        for (const TourStep& s : list) {
            // `carried` is not reset between the two walks. It changes at once in the second walk
            // because the first extra step has its own section.
            if (!s.section.empty()) carried = s.section;
            // Welcome and done are dropped by id. Done has no section, so without this it would
            // carry "reports" over from the tax step. For "transactions" the result is the nine
            // steps from tx-table to tx-landed, including the four form steps that have no
            // section.
            if (carried == section && s.id != "welcome" && s.id != "done") steps.push_back(s);
        }
    };
    walk(mainTour());
    walk(extraSteps());
    return steps;
}

Point placeCard(const std::optional<Box>& hole, const Box& card, const Box& window) {
    const double w = card.width, h = card.height, W = window.width, H = window.height;
    const TourLayout& l = kTourLayout;
    // With nothing to highlight, the card is centred in the window, and only its vertical position
    // is clamped.
    if (!hole) return {(W - w) / 2, within((H - h) / 2, 0, H - h)};
    const double top = hole->top, bottom = hole->top + hole->height;
    const double left = hole->left, right = hole->left + hole->width;
    // The card is centred over the hole horizontally and kept a margin from each side. For
    // example, with a 1000-wide window, a 300-wide card and a hole from 900 to 980, the centre
    // gives 790, which is pulled back to 700 minus the margin.
    const double centredLeft = within(left + hole->width / 2 - w / 2, l.margin, W - w - l.margin);
    // Every result passes through here, so the card's top stays between 0 and H - h. When the card
    // is taller than the window, H - h is negative and the top becomes 0.
    auto placed = [&](double x, double y) { return Point{x, within(y, 0, H - h)}; };
    // Below the hole is tried first. It needs room for the gap plus the card's full height before
    // the bottom of the window.
    if (bottom + l.gap + h <= H) return placed(centredLeft, bottom + l.gap);
    if (top - l.gap - h >= 0) return placed(centredLeft, top - l.gap - h);
    // Beside the hole, the card is centred on the hole's middle height and kept a margin from the
    // top and bottom.
    const double besideTop = within(top + hole->height / 2 - h / 2, l.margin, H - h - l.margin);
    // The right side is tried before the left, and each needs the card's width plus the gap.
    if (W - right - l.gap >= w) return placed(right + l.gap, besideTop);
    if (left - l.gap >= w) return placed(left - l.gap - w, besideTop);
    const double below = H - bottom, above = top;
    const double atBottom = H - h - l.margin, atTop = l.margin;
    // When no side fits with a gap, the card goes to the bottom or top edge, a margin in. It takes
    // a side with room for its height, trying below first.
    if (below >= h) return placed(centredLeft, atBottom);
    if (above >= h) return placed(centredLeft, atTop);
    // When neither side has room, the larger side wins, and below wins a tie.
    return placed(centredLeft, below >= above ? atBottom : atTop);
}

}  // namespace oxbel::guide
