#pragma once
// One run of a headless command, as the tests of the command line make it: the arguments with
// `--data-dir` added, and what the command printed and answered.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands_cli.hpp"

namespace oxbel::testing {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome runIn(const std::filesystem::path& dataDir, std::vector<std::string> args) {
    args.push_back("--data-dir=" + dataDir.string());
    std::ostringstream out, err;
    const int status = app::runHeadless(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace oxbel::testing
