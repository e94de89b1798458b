#pragma once
// oxbel's start-up, in order: the configuration is built on a thread with an 8 MiB stack; the
// set-up step adopts a legacy installation's data and installs the crash hook; then the window
// runs, or browser mode serves (also when there is no display).

#include <filesystem>

namespace oxbel::app {

// Adopts a legacy installation's data and installs the crash hook; once, before the data
// directory is used.
void runSetupStep(const std::filesystem::path& dataDir);

// main(): answers the process's exit code.
int run(int argc, char** argv);

}  // namespace oxbel::app
