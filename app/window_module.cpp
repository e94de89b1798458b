#include "app/window_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace oxbel::app {

namespace {

constexpr const char* kModuleName = "liboxbel_window.so";

std::vector<std::filesystem::path> candidates() {
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) paths.push_back(self.parent_path() / kModuleName);
    paths.push_back(std::filesystem::path(OXBEL_WINDOW_MODULE_DIR) / kModuleName);
    return paths;
}

}  // namespace

Result<WindowModule> loadWindowModule() {
    std::string errors;
    for (const std::filesystem::path& path : candidates()) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            errors += (errors.empty() ? "" : "; ") + std::string(error ? error : path.string());
            continue;
        }
        WindowModule module{
            reinterpret_cast<bool (*)()>(dlsym(handle, "oxbel_window_open_display")),
            reinterpret_cast<int (*)(api::CommandTable&, EventHub&, const WindowOptions&)>(
                dlsym(handle, "oxbel_window_run")),
        };
        if (module.openDisplay && module.runWindow) return module;
        errors += (errors.empty() ? "" : "; ") + path.string() + " is not oxbel's window module";
        dlclose(handle);
    }
    return Result<WindowModule>::failure(errors);
}

}  // namespace oxbel::app
