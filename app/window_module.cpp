/*
 * Loads the window module and looks up its two entry points by their C names. It returns them as
 * function pointers, or the reason the module cannot be used.
 */
#include "app/window_module.hpp"

#include <dlfcn.h>

#include "host/modules.hpp"

namespace oxbel::app {

Result<WindowModule> loadWindowModule() {
    constexpr const char* kModuleName = "liboxbel_window.so";
    const Result<void*> handle = host::openModule(kModuleName);
    if (!handle) return Result<WindowModule>::failure(handle.error());
    WindowModule module{
        reinterpret_cast<bool (*)()>(dlsym(*handle, "oxbel_window_open_display")),
        reinterpret_cast<int (*)(api::CommandTable&, EventHub&, const WindowOptions&)>(dlsym(*handle, "oxbel_window_run")),
    };
    // A library lacking either symbol is refused, so both pointers are non-null in any module
    // returned.
    if (module.openDisplay && module.runWindow) return module;
    return Result<WindowModule>::failure(std::string(kModuleName) + " is not oxbel's window module");
}

}  // namespace oxbel::app
