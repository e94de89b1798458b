#pragma once
// What the core tells the person and the console: toasts the page shows, and console lines for
// developers (warnings of skipped rows, failed saves).

#include <string_view>

namespace oxbel::ports {

class Notices {
public:
    virtual ~Notices() = default;
    virtual void toast(std::string_view text) = 0;
    virtual void console(std::string_view line) = 0;
};

}  // namespace oxbel::ports
