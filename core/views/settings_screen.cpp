/*
 * Builds the Settings screen's tiles: eight fixed entries in display order, each given a live hint
 * counted from the ledger. A section title or subtitle left empty falls back to the tile's own,
 * except that the Categories section's subtitle is always its count. `isRetiredConnectionType` is
 * the test the Connections hint uses, relying on the connection-type table.
 */
#include "core/views/settings_screen.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "core/categorise/aliases.hpp"
#include "core/ledger/categories.hpp"
#include "core/views/settings_connections.hpp"

namespace oxbel::views {

namespace {

struct Tile {
    std::string_view id;
    std::string_view title;
    std::string_view subtitle;
    std::string_view icon;
    std::string_view sectionTitle;     // "" for the tile's title
    std::string_view sectionSubtitle;  // "" for the tile's subtitle
};

// An empty `sectionTitle` or `sectionSubtitle` means the section reuses the tile's title or
// subtitle.
constexpr std::array<Tile, 8> kTiles = {{
    {"accounts", "Accounts", "Bank and cash accounts, and your Oxbel account", "bank", "",
     "Where your money is, and where each one gets its data"},
    {"profiles", "Profiles", "Who a transaction belongs to, and how it is taxed", "profile", "",
     "Tax and income profiles"},
    {"categories", "Categories", "The list expenses are sorted into", "tag", "", ""},
    {"connections", "Connections", "Bank feeds and tokens you hold", "link", "", ""},
    {"merchants", "Merchants", "Names Oxbel learned, and the ones you set", "store", "",
     "Raw transaction names → display aliases"},
    {"data", "Data", "Export, import and back up", "data", "",
     "Export, import and back up. Everything stays on this device unless you turn on sync."},
    {"appearance", "Appearance", "Theme, accent colour, and date format", "palette", "", ""},
    {"privacy", "Privacy & legal", "What stays on this device, the documents, and reporting a problem", "shield", "",
     ""},
}};

// Counts connections whose type is not retired; a type the table does not know counts as live.
std::size_t liveConnections(const json::Value& settings) {
    const auto connections = settings["apiConnections"].asArray();
    return static_cast<std::size_t>(std::count_if(connections.begin(), connections.end(), [](const json::Value& c) {
        return !isRetiredConnectionType(c["type"].asString());
    }));
}

// Counts only string-valued merchant entries, matching what the Merchants section lists.
std::size_t aliasCount(const json::Value& settings) {
    std::size_t named = 0;
    for (const auto& member : settings["merchants"].asObject())
        if (member.second.isString()) ++named;
    return named;
}

// The word is used exactly as passed, with the number in front: 3 and "profiles" give "3
// profiles".
std::string counted(std::size_t n, std::string_view word) { return std::to_string(n) + " " + std::string(word); }

// Appearance and Privacy have no count, so their hint is null. Connections reads "none yet" at
// zero and otherwise, for example, "2 connected".
json::Value hintOf(std::string_view id, const ledger::LedgerData& ledger) {
    if (id == "accounts") return counted(ledger::items(ledger.accounts).size(), "accounts");
    if (id == "profiles") return counted(ledger::profileList(ledger.settings).size(), "profiles");
    if (id == "categories") return counted(ledger::categoryList(ledger.settings).size(), "categories");
    if (id == "connections") {
        const std::size_t live = liveConnections(ledger.settings);
        return live ? std::to_string(live) + " connected" : std::string("none yet");
    }
    if (id == "merchants") return counted(aliasCount(ledger.settings), "named");
    if (id == "data") return counted(ledger::items(ledger.transactions).size(), "transactions");
    return nullptr;
}

}  // namespace

// Only a known type of broker or labeller kind is retired; an unknown type is not.
bool isRetiredConnectionType(std::string_view type) {
    auto known = connectionType(type);
    return known && known->kind != ConnectionKind::Feed;
}

json::Value settingsJson(const ledger::LedgerData& ledger) {
    json::Array tiles;
    for (const Tile& tile : kTiles) {
        const json::Value hint = hintOf(tile.id, ledger);
        std::string sectionSubtitle(tile.sectionSubtitle.empty() ? tile.subtitle : tile.sectionSubtitle);
        // The Categories section's subtitle is its hint, such as "12 categories", whatever the
        // tile table holds.
        if (tile.id == "categories") sectionSubtitle = hint.asString();
        tiles.push_back(json::Object{
            {"id", tile.id},
            {"title", tile.title},
            {"subtitle", tile.subtitle},
            {"icon", tile.icon},
            {"hint", hint},
            {"sectionTitle", tile.sectionTitle.empty() ? tile.title : tile.sectionTitle},
            {"sectionSubtitle", sectionSubtitle},
        });
    }
    return json::Object{{"tiles", std::move(tiles)}};
}

}  // namespace oxbel::views
