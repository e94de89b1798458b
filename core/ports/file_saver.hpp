#pragma once
// Saving a finished file where the user will find it. The host writes it into the Downloads
// folder (home when there is none), never overwriting, and answers the full path it used.

#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace oxbel::ports {

class FileSaver {
public:
    virtual ~FileSaver() = default;
    // The full path written, or the host's error text.
    virtual Result<std::string> saveFile(std::string_view content, std::string_view fileName) = 0;
};

}  // namespace oxbel::ports
