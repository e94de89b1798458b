/*
 * Builds the JSON the first-run set-up dialog reads. setupJson gives the profile choices, account
 * kinds, colour palette and a single starting card made by setupCardJson(0). setupCardJson makes a
 * blank card for each further position. setupCheckJson leaves the rules to guide::cardProblems and
 * only pairs each typed card with its bubble, placeholder, masked date and message.
 */
#include "core/views/setup.hpp"

#include <vector>

#include "core/dates/day_first.hpp"
#include "core/ledger/account_kinds.hpp"
#include "core/views/settings_accounts.hpp"

namespace oxbel::views {

json::Value setupJson(const ledger::LedgerData& ledger, const std::optional<std::string>& onboarded,
                      std::string_view today) {
    json::Array profiles;
    for (const guide::ProfileChoice& c : guide::profileChoices())
        profiles.push_back(json::Object{{"name", c.profile.name},
                                        {"color", c.profile.color},
                                        {"taxType", c.profile.taxType},
                                        {"line", c.line},
                                        {"always", c.always}});
    json::Array palette;
    for (std::string_view color : ledger::accountPalette()) palette.push_back(json::Value(color));
    return json::Object{
        {"open", guide::shouldOffer(onboarded, ledger)},
        {"profiles", json::Value(std::move(profiles))},
        {"kinds", accountKindsJson()},
        {"palette", json::Value(std::move(palette))},
        {"cards", json::Array{setupCardJson(0, today)}},
    };
}

// Only position 0 gets the sample name and bubble. Later cards start blank but take the palette
// colour of their position, so the card at position 2 gets paletteColor(2). The balance date
// always starts as today in day-first form.
json::Value setupCardJson(std::size_t position, std::string_view today) {
    const bool first = position == 0;
    return json::Object{
        {"name", first ? "Everyday" : ""},
        {"bubble", first ? "EVR" : ""},
        {"color", ledger::paletteColor(position)},
        {"kind", "debit"},
        {"balance", ""},
        {"balanceDate", dates::formatDayFirstDate(today)},
    };
}

json::Value setupCheckJson(const ledger::LedgerData& ledger, std::span<const guide::SetupCard> cards,
                           std::string_view today) {
    // problems is read by the same index as cards, so this code relies on cardProblems returning
    // one message per card, empty where that card is fine.
    const std::vector<std::string> problems = guide::cardProblems(ledger, cards, today);
    json::Array checked;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // When the name suggests no bubble, the placeholder falls back to the fixed example text.
        const std::string suggested = guide::suggestedBubble(cards[i].name);
        checked.push_back(json::Object{
            {"bubble", guide::cardBubble(cards[i].bubble, cards[i].name)},
            {"placeholder", suggested.empty() ? "e.g. UPB" : suggested},
            {"balanceDate", dates::maskDayFirstDate(cards[i].balanceDate)},
            {"error", problems[i]},
        });
    }
    return json::Object{{"cards", json::Value(std::move(checked))},
                        {"complete", guide::accountsComplete(cards, problems)}};
}

}  // namespace oxbel::views
