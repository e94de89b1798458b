#pragma once
// The page's files, compiled into the executable by the build (tools/embed_assets): the window's
// oxbel:// scheme and browser mode serve only these, and nothing is read from disk at run time.

#include <cstddef>
#include <string_view>

namespace oxbel::app {

struct Asset {
    std::string_view path;  // relative to the page's root, "index.html", "assets/index-1a2b.js"
    std::string_view mediaType;
    std::string_view bytes;
};

// The generated table, sorted by path.
extern const Asset kEmbeddedAssets[];
extern const std::size_t kEmbeddedAssetCount;

// The asset for a request path ("/", "/index.html", "/assets/x.js"); null when there is none.
const Asset* findAsset(std::string_view requestPath);

}  // namespace oxbel::app
