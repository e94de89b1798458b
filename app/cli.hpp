#pragma once
// oxbel's command line. `--data-dir DIR` (else $OXBEL_DATA_DIR) chooses the data directory in
// every mode; `--port` and `--no-open` matter whenever oxbel serves in the browser, which the
// window mode falls back to without a display.

#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"

namespace oxbel::app {

struct Options {
    enum class Mode { Window, Serve, Help, Version };
    Mode mode = Mode::Window;
    std::optional<std::string> dataDir;
    int port = 0;  // 0: any free port
    bool noOpen = false;
    // Window only, for tests: once the page reports ready, save a screenshot here and close.
    std::optional<std::string> smokeTestScreenshot;
};

// `args` are the arguments after the program name. The error names what was wrong.
Result<Options> parseArguments(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace oxbel::app
