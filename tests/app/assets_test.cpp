/*
 * Checks the embedded web assets: the start page is found under both / and /index.html, every
 * relative src or href it names is embedded and not empty, and lookup matches only exact paths.
 */
#include "app/assets.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace oxbel::app {
namespace {

TEST(Assets, TheStartPageAndEverythingItLoadsAreEmbedded) {
    const Asset* index = findAsset("/");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index, findAsset("/index.html"));
    EXPECT_EQ(index->mediaType, "text/html; charset=utf-8");

    const std::string html(index->bytes);
    // Captures the path after ./ in each quoted src or href; for src="./app.js" the lookup below
    // would be /app.js.
    const std::regex reference(R"re((?:src|href)="\./([^"]+)")re");
    int references = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), reference); it != std::sregex_iterator(); ++it) {
        SCOPED_TRACE((*it)[1].str());
        const Asset* asset = findAsset("/" + (*it)[1].str());
        ASSERT_NE(asset, nullptr);
        EXPECT_FALSE(asset->bytes.empty());
        ++references;
    }
    EXPECT_GE(references, 2) << "the page loads its script and its style sheet";
    EXPECT_EQ(html.find("<script>"), std::string::npos) << "no inline script may run under script-src 'self'";
}

TEST(Assets, OnlyExactPathsAreFound) {
    // An unknown file, a folder, a parent step, a trailing slash and a change of case must all
    // miss.
    for (const char* path : {"/nope.js", "/assets", "/../index.html", "index.html/", "/INDEX.HTML"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(findAsset(path), nullptr);
    }
}

}  // namespace
}  // namespace oxbel::app
