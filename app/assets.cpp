/*
 * Looks up a request path in the generated table by binary search, which depends on the table
 * being sorted by path. A leading slash is dropped, and an empty path means index.html.
 */
#include "app/assets.hpp"

#include <algorithm>

namespace oxbel::app {

const Asset* findAsset(std::string_view requestPath) {
    if (requestPath.starts_with('/')) requestPath.remove_prefix(1);
    if (requestPath.empty()) requestPath = "index.html";
    const Asset* end = kEmbeddedAssets + kEmbeddedAssetCount;
    const Asset* found = std::lower_bound(kEmbeddedAssets, end, requestPath,
                                          [](const Asset& asset, std::string_view path) { return asset.path < path; });
    return found != end && found->path == requestPath ? found : nullptr;
}

}  // namespace oxbel::app
