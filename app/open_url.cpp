#include "app/open_url.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "core/legal/documents.hpp"
#include "host/crash_hook.hpp"

extern char** environ;

namespace oxbel::app {

Status openInDefaultBrowser(const std::string& url) {
    if (!legal::isOpenableAddress(url)) return failure("only http, https and mail addresses are opened");
    pid_t child = 0;
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    if (const int error = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ); error != 0)
        return failure(std::string("cannot start xdg-open: ") + std::strerror(error));
    // xdg-open hands the address to the browser and ends; collect it so no zombie stays.
    host::startThread([child] { waitpid(child, nullptr, 0); }).detach();
    return success();
}

}  // namespace oxbel::app
