/*
 * Suggests a category and display name for a merchant key from a fixed table. rules() flattens the
 * per-category blocks, in kBlocks order, into one list built once on first use, giving each text
 * its match edge and any display name. lookupRule first turns away empty keys, empty category
 * lists and transfer-like keys. It then returns the first row whose text is found in the key and
 * whose category the user has, spelled as the user spells it through CategoryNames.
 */
#include "core/categorise/rules.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "core/categorise/words.hpp"
#include "core/text/text.hpp"

namespace oxbel::categorise {

namespace {

// The rule table, one block per category, each block in order. Texts are written in merchant-key
// form; a leading or trailing blank is part of the text ("uni ", " course").
constexpr std::string_view kGroceries[] = {
    "coles", "woolworths", "aldi", "iga", "foodland", "harris farm", "spud shed", "costco",
    "drakes", "walmart"};
constexpr std::string_view kDining[] = {
    "mcdonald", "maccas", "kfc", "hungry jacks", "burger king", "subway", "dominos", "pizza hut",
    "red rooster", "nando", "guzman y gomez", "guzman", "ogrilled", "sharetea", "gong cha",
    "top cha", "chatime", "the coffee club", "starbucks", "gloria jeans", "yo sushi", "sushi hub",
    "sushi roll", "hora", "noodle", "pho", "ramen", "bento", "grill", "bistro", "tavern", "pub",
    "restaurant", "cafe", "coffee"};
constexpr std::string_view kTransport[] = {
    "uber", "didl", "didi", "ola", "taxi", "cabcharge", "shell", "bp fuel", "bp express", "caltex",
    "ampol", "exxon", "mobil", "7 eleven", "seven eleven", "plus express", "fuel", "metro", "opal",
    "myki", "go card", "smartlink", "tag", "toll", "linkt", "eastlink", "citylink", "transurban",
    "parking", "wilson park", "secure parking", "airport"};
constexpr std::string_view kEntertainment[] = {
    "netflix", "stan", "disney", "binge", "paramount", "amazon prime", "apple music", "spotify",
    "youtube music", "youtube premium", "tidal", "soundcloud", "deezer", "audible", "kindle",
    "steam", "epic games", "playstation", "xbox", "nintendo", "app store", "google play", "cinema",
    "event cinema", "hoys", "village", "gu popcorn", "imax", "byrne jones", "bryne jones",
    "ticketek", "ticketmaster", "moshtix", "universe"};
constexpr std::string_view kBills[] = {
    "origin energy", "agl", "energy australia", "energyaustralia", "red energy", "lumo",
    "simply energy", "diamond energy", "powershop", "sydney water", "melbourne water",
    "yarra valley water", "water corp", "sa water", "urban utilities", "icon water", "actewagl",
    "jemena", "aqua", "nbn", "telstra", "optus", "vodafone", "tpg", "iinet", "westnet", "belong",
    "exetel", "launtel", "aussie broadband", "superloop", "leaptel", "spintel", "dodo",
    "electricity", "gas", "water", "rent", "strata", "bond"};
constexpr std::string_view kHealth[] = {
    "medicare", "bupa", "medibank", "nib", "hcf", "hbf", "teachers health", "australian unity",
    "pharmacy", "chemst warehouse", "chem warehouse", "terry white", "amcal", "soul patty",
    "doctor", "medical", "dental", "dentist", "physio", "chiro", "optometry", "specsavers",
    "ophthalmic", "anytime fitness", "fitness first", "plus fitness", "f45", "jetts",
    "snap fitness", "goodlife", "gym"};
constexpr std::string_view kShopping[] = {
    "amazon", "ebay", "kogan", "catch", "temu", "shein", "aliexpress", "etsy", "asos",
    "the iconic", "iconic", "uniqlo", "kmart", "target", "big", "bunnings", "mitre", "home timber",
    "office works", "officeworks", "jb hi fi", "jb hifi", "harvey norman", "good guys",
    "david jones", "myer", "uniqlo", "cotton on", "country road", "seed", "mikitel", "mikitel",
    "ikea", "ikea"};
constexpr std::string_view kIncome[] = {
    "salary", "wages", "payroll", "payg", "bonus", "commission", "dividend", "interest",
    "medicare levy"};
constexpr std::string_view kInvestments[] = {
    "stake", "selfwealth", "commsec", "nabtrade", "westpac online", "bell direct", "moomoo",
    "tiger", "ibkr", "interactive brokers", "pearler", "vanguard", "spaceship", "raiz",
    "betashares"};
constexpr std::string_view kInsurance[] = {
    "allianz", "qbe", "iag", "nrma", "racv", "racq", "rac", "aami", "glo", "budget direct", "youi",
    "real insurance", "woolworths insurance", "coles insurance"};
constexpr std::string_view kGovernment[] = {
    "ato", "australian tax office", "centrelink", "services australia", "fair trading",
    "transport for nsw", "vic roads", "service nsw"};
constexpr std::string_view kEducation[] = {
    "university", "uni ", "tafe", "school", "academy", " course", "udemy", "coursera", "skillshare"};
constexpr std::string_view kTravel[] = {
    "qantas", "virgin", "jetstar", "airbnb", "booking com", "expedia", "wotif", "trivago", "hotel",
    "motel", "flight", "hertz", "avis", "budget rent", "thrifty", "europcar"};
constexpr std::string_view kPersonalCare[] = {
    "haircut", "hairdresser", "barber", "salon", "nail", "beauty", "the body shop", "lush",
    "sephora", "mecca", "priceline"};
constexpr std::string_view kFees[] = {
    "fee", "charge", "overdraft", "late payment", "interest charge"};

// One category with its texts; the span views one of the static arrays above.
struct Block {
    std::string_view category;
    std::span<const std::string_view> matches;
};

// Block order is rule priority. For the key "interest charge", Income's "interest" is reached
// before Fees' "charge", so the key gets Income when the user has that category.
constexpr Block kBlocks[] = {
    {"Groceries", kGroceries},
    {"Dining", kDining},
    {"Transport", kTransport},
    {"Entertainment", kEntertainment},
    {"Bills", kBills},
    {"Health", kHealth},
    {"Shopping", kShopping},
    {"Income", kIncome},
    {"Investments", kInvestments},
    {"Insurance", kInsurance},
    {"Government", kGovernment},
    {"Education", kEducation},
    {"Travel", kTravel},
    {"Personal Care", kPersonalCare},
    {"Fees", kFees},
};

// Rows whose text is long enough for a word-start match but must match whole words only
// (stan is not standard, mobil is not mobile, bond is not bondi).
constexpr std::array<std::string_view, 3> kWholeWordOnly = {"mobil", "stan", "bond"};

// Pairs a rule text with a display name. A text absent from this table gives a rule with no name,
// so nameOf falls through to the most frequent description.
struct DisplayName {
    std::string_view match;
    std::string_view name;
};

constexpr DisplayName kDisplayNames[] = {
    {"coles", "Coles"}, {"woolworths", "Woolworths"}, {"aldi", "Aldi"}, {"iga", "IGA"},
    {"mcdonald", "McDonald's"}, {"maccas", "McDonald's"}, {"kfc", "KFC"},
    {"hungry jacks", "Hungry Jack's"}, {"subway", "Subway"}, {"dominos", "Domino's"},
    {"red rooster", "Red Rooster"}, {"nando", "Nando's"}, {"guzman y gomez", "Guzman y Gomez"},
    {"guzman", "Guzman y Gomez"}, {"sharetea", "ShareTea"}, {"gong cha", "Gong Cha"},
    {"top cha", "ShareTea"}, {"chatime", "Chatime"}, {"starbucks", "Starbucks"}, {"uber", "Uber"},
    {"didi", "DiDi"}, {"shell", "Shell"}, {"bp fuel", "BP"}, {"bp express", "BP"},
    {"caltex", "Caltex"}, {"ampol", "Ampol"}, {"7 eleven", "7-Eleven"},
    {"seven eleven", "7-Eleven"}, {"netflix", "Netflix"}, {"stan", "Stan"}, {"disney", "Disney+"},
    {"binge", "Binge"}, {"spotify", "Spotify"}, {"apple music", "Apple Music"},
    {"youtube music", "YouTube Music"}, {"audible", "Audible"}, {"amazon", "Amazon"},
    {"ebay", "eBay"}, {"kmart", "Kmart"}, {"target", "Target"}, {"bunnings", "Bunnings"},
    {"officeworks", "Officeworks"}, {"office works", "Officeworks"}, {"jb hifi", "JB Hi-Fi"},
    {"jb hi fi", "JB Hi-Fi"}, {"harvey norman", "Harvey Norman"}, {"good guys", "The Good Guys"},
    {"david jones", "David Jones"}, {"myer", "Myer"}, {"ikea", "IKEA"},
    {"the iconic", "The Iconic"}, {"iconic", "The Iconic"}, {"uniqlo", "Uniqlo"},
    {"telstra", "Telstra"}, {"optus", "Optus"}, {"vodafone", "Vodafone"},
    {"origin energy", "Origin Energy"}, {"agl", "AGL"}, {"energy australia", "Energy Australia"},
    {"energyaustralia", "Energy Australia"}, {"bupa", "Bupa"}, {"medibank", "Medibank"},
    {"chem warehouse", "Chemist Warehouse"}, {"chemst warehouse", "Chemist Warehouse"},
    {"priceline", "Priceline"}, {"specsavers", "Specsavers"},
    {"anytime fitness", "Anytime Fitness"}, {"fitness first", "Fitness First"},
    {"qantas", "Qantas"}, {"virgin", "Virgin Australia"}, {"jetstar", "Jetstar"},
    {"airbnb", "Airbnb"}, {"stake", "Stake"}, {"selfwealth", "SelfWealth"}, {"commsec", "CommSec"},
    {"nabtrade", "NABtrade"}, {"pearler", "Pearler"}, {"vanguard", "Vanguard"},
    {"spaceship", "Spaceship"}, {"raiz", "Raiz"}, {"mecca", "Mecca"}, {"sephora", "Sephora"},
    {"lush", "Lush"}, {"the body shop", "The Body Shop"},
};

// One row of the flattened table; edge and name are worked out once in rules(), not on every
// lookup.
struct Rule {
    std::string_view match;
    std::string_view category;
    WordEdge edge;
    std::optional<std::string_view> name;
};

// Counts ASCII letters and digits only, so blanks in a text do not count: "uni " gives 3, "7
// eleven" gives 7.
std::size_t alphanumericCount(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }));
}

// Short texts (three letters and digits or fewer) match whole words only, so iga is not found
// inside a longer word; longer texts match at a word start.
WordEdge edgeOf(std::string_view match) {
    // For example, "gas" and "fee" count 3 and must match whole words. "fuel" counts 4 and matches
    // at a word start, so a key word that begins with fuel also matches.
    const bool wholeWord =
        alphanumericCount(match) <= 3 ||
        std::find(kWholeWordOnly.begin(), kWholeWordOnly.end(), match) != kWholeWordOnly.end();
    return wholeWord ? WordEdge::Whole : WordEdge::Start;
}

// A linear scan: the first entry with an equal text gives the name.
std::optional<std::string_view> displayNameOf(std::string_view match) {
    for (const DisplayName& d : kDisplayNames)
        if (d.match == match) return d.name;
    return std::nullopt;
}

const std::vector<Rule>& rules() {
    // A function-local static is initialised once, and C++ makes that first initialisation
    // thread-safe; every later call returns the same vector.
    static const std::vector<Rule> table = [] {
        std::vector<Rule> all;
        for (const Block& block : kBlocks)
            for (std::string_view match : block.matches)
                all.push_back({match, block.category, edgeOf(match), displayNameOf(match)});
        return all;
    }();
    return table;
}

// Each word is tested as a whole word, so one found only inside a longer word does not count.
constexpr std::array<std::string_view, 7> kTransferWords = {
    "transfer", "tfr", "tfer", "osko", "payid", "npp", "pay anyone"};

// Only the first whole-word "payment" is used, and "to" must come after its end: "payment to
// savings" is true, "to payment" is false.
bool hasPaymentToSomeone(std::string_view key) {
    const std::size_t payment = findWord(key, "payment", WordEdge::Whole);
    return payment != std::string_view::npos &&
           findWord(key, "to", WordEdge::Whole, payment + std::string_view("payment").size()) !=
               std::string_view::npos;
}

}  // namespace

// The map holds positions into names_, which is never changed after construction, so spelling()
// can return a pointer that stays valid for this object's life.
CategoryNames::CategoryNames(std::vector<std::string> names) : names_(std::move(names)) {
    for (std::size_t i = 0; i < names_.size(); ++i)
        byLowerCase_.emplace(text::lower(names_[i]), i);  // the first spelling wins
}

// Case-sensitive and linear. suggest relies on this exact test, which a name returned by
// spelling() always passes.
bool CategoryNames::contains(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

const std::string* CategoryNames::spelling(std::string_view name) const {
    // The query is lowered the same way as the stored keys, so "BILLS" finds the user's "Bills".
    auto found = byLowerCase_.find(text::lower(name));
    return found == byLowerCase_.end() ? nullptr : &names_[found->second];
}

bool looksLikeTransfer(std::string_view key) {
    const bool moved =
        std::any_of(kTransferWords.begin(), kTransferWords.end(),
                    [&](std::string_view word) { return containsWord(key, word); }) ||
        hasPaymentToSomeone(key);
    // Either of the whole-word bill markers tested here cancels the transfer signal, so such keys
    // still reach the rule table.
    return moved && !containsWord(key, "bpay") && !containsWord(key, "direct debit");
}

std::optional<RuleMatch> lookupRule(std::string_view key, const CategoryNames& categories) {
    // With no category names no row could be usable, so the walk is skipped.
    if (key.empty() || categories.empty() || looksLikeTransfer(key)) return std::nullopt;
    for (const Rule& rule : rules()) {
        if (!containsWord(key, rule.match, rule.edge)) continue;
        const std::string* category = categories.spelling(rule.category);
        // A row whose category the user lacks is skipped rather than ending the search, so a later
        // row may still answer. For "interest charge" without an Income category, Fees' "charge"
        // matches next.
        if (category == nullptr) continue;
        RuleMatch match{*category, std::nullopt};
        // The display name is copied only when the table has one; otherwise name stays empty.
        if (rule.name) match.name = std::string(*rule.name);
        return match;
    }
    return std::nullopt;
}

}  // namespace oxbel::categorise
