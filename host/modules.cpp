/*
 * Loads a shared module by trying paths in order: the executable's folder, then the module folder
 * configured relative to it, then the build's module folder. The first two are tried only when
 * /proc/self/exe can be read. The first dlopen that succeeds gives the handle.
 */
#include "host/modules.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace oxbel::host {

namespace {

std::vector<std::filesystem::path> candidates(std::string_view fileName) {
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        paths.push_back(self.parent_path() / fileName);
        paths.push_back((self.parent_path() / OXBEL_MODULE_DIR_FROM_BIN / fileName).lexically_normal());
    }
    paths.push_back(std::filesystem::path(OXBEL_BUILD_MODULE_DIR) / fileName);
    return paths;
}

}  // namespace

Result<void*> openModule(std::string_view fileName) {
    std::string errors;
    for (const std::filesystem::path& path : candidates(fileName)) {
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const char* error = dlerror();
        // Each failed attempt adds dlerror's text, or the path when dlerror gives none, joined by
        // "; ".
        errors += (errors.empty() ? "" : "; ") + std::string(error ? error : path.string());
    }
    return Result<void*>::failure(errors);
}

}  // namespace oxbel::host
