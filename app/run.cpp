/*
 * Starts the program from its arguments. A headless command runs first and ends the process with
 * _Exit. Otherwise, the options and the data directory are resolved on a thread with an 8 MiB
 * stack, and help and version print and return. Window and serve modes go on to runMode, which
 * performs the set-up step and builds the command table over a context that turns toasts into hub
 * events and opens addresses in the browser. runMode then tries the window module, and falls back
 * to browser mode when the module or a display is missing, except under the smoke test, which
 * fails instead.
 */
#include "app/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "api/commands.hpp"
#include "app/browser_mode.hpp"
#include "app/cli.hpp"
#include "app/commands_cli.hpp"
#include "app/open_url.hpp"
#include "app/window_module.hpp"
#include "host/crash_hook.hpp"
#include "host/data_dir.hpp"
#include "host/error_log.hpp"
#include "host/legacy_adoption.hpp"
#include "oxbel/build_settings.hpp"

namespace oxbel::app {

namespace {

// 8 × 1024 × 1024 = 8,388,608 bytes, the 8 MiB named in run()'s failure message.
constexpr std::size_t kConfigurationStackBytes = 8 * 1024 * 1024;

struct Configuration {
    Options options;
    std::filesystem::path dataDir;  // resolved for the modes that run
};

// Parse errors get a pointer to --help. Help and version return before the data directory is
// resolved, so they work even when no directory can be found, and their dataDir stays empty.
Result<Configuration> buildConfiguration(const std::vector<std::string>& args) {
    Result<Options> options = parseArguments(args);
    if (!options) return Result<Configuration>::failure(options.error() + "\nTry 'oxbel --help'.");
    Configuration configuration{*options, {}};
    if (options->mode == Options::Mode::Help || options->mode == Options::Mode::Version) return configuration;
    Result<std::filesystem::path> dataDir = host::resolveDataDir(options->dataDir);
    if (!dataDir) return Result<Configuration>::failure(dataDir.error() + " (use --data-dir DIR)");
    configuration.dataDir = *dataDir;
    return configuration;
}

// The pthread entry point: `work` is the address of the std::function held by
// runOnThreadWithStack, which stays alive because that function joins before it returns.
void* runWork(void* work) {
    host::prepareThreadForCrashes();
    (*static_cast<std::function<void()>*>(work))();
    return nullptr;
}

// Runs `work` on a new thread with a stack of `stackBytes` and waits for it; false when no such
// thread could be made.
bool runOnThreadWithStack(std::size_t stackBytes, std::function<void()> work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread;
    // When setstacksize fails, the && skips pthread_create; the attributes are destroyed either
    // way.
    const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                         pthread_create(&thread, &attributes, runWork, &work) == 0;
    pthread_attr_destroy(&attributes);
    // Joining keeps `work`, which was passed by address, alive for the whole run of the thread.
    if (started) pthread_join(thread, nullptr);
    return started;
}

int runMode(const Configuration& configuration) {
    const Options& options = configuration.options;
    // The set-up step runs before the command table or either mode reads the data directory.
    runSetupStep(configuration.dataDir);
    EventHub events;
    // Toasts raised by commands go to the event hub, which both the window and browser mode
    // receive.
    api::Context context{configuration.dataDir, [&events](std::string_view text) { events.toast(text); }};
    context.openAddress = openInDefaultBrowser;
    api::CommandTable commands = api::makeCommandTable(context);
    if (options.mode == Options::Mode::Window) {
        Result<WindowModule> window = loadWindowModule();
        // runWindow is reached only when the module loaded and a display opened; its result is the
        // window's exit code.
        if (window && window->openDisplay())
            return window->runWindow(commands, events, {configuration.dataDir, options.smokeTestScreenshot});
        // Under the smoke test a missing window or display is a failure (exit 1), not a fall-back
        // to the browser.
        if (options.smokeTestScreenshot) {
            std::cerr << "oxbel: " << (window ? "no display" : "no window module (" + window.error() + ")")
                      << " for the window smoke test\n";
            return 1;
        }
        if (window)
            std::cerr << "oxbel: no display found; serving in the browser instead\n";
        else
            std::cerr << "oxbel: the window cannot be shown (" << window.error() << "); serving in the browser instead\n";
    }
    // Serve mode, and window mode without a window, end here; the browser is opened unless noOpen
    // is set.
    return serveInBrowser(commands, events, {options.port, !options.noOpen});
}

}  // namespace

void runSetupStep(const std::filesystem::path& dataDir) {
    host::reportAdoption(host::adoptLegacyData(dataDir), std::cerr);
    host::installCrashHook(dataDir / host::kLogFolder);
}

int run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Headless commands are handled without the configuration thread and without reaching runMode.
    if (isHeadlessCommand(args)) {
        // The process ends here: what the command wrote is stored and its output is flushed, so
        // the ledger it loaded is left to the system rather than freed record by record.
        std::shared_ptr<void> ledger;
        const int status = runHeadless(args, std::cout, std::cerr, &ledger);
        std::cout.flush();
        std::cerr.flush();
        // std::_Exit skips atexit handlers and static destructors, so every stream, including C
        // stdio, is flushed by hand first.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    std::optional<Result<Configuration>> configuration;
    // The lambda fills `configuration` by reference; the optional stays empty only when the thread
    // never started, which the false return reports.
    if (!runOnThreadWithStack(kConfigurationStackBytes, [&] { configuration.emplace(buildConfiguration(args)); })) {
        std::cerr << "unable to create thread with 8MiB stack\n";
        return 1;
    }
    // Configuration errors exit with 2, apart from the 1 used when the thread cannot be made.
    if (!configuration->ok()) {
        std::cerr << "oxbel: " << configuration->error() << '\n';
        return 2;
    }
    const Configuration& built = configuration->value();
    switch (built.options.mode) {
        case Options::Mode::Help:
            std::cout << kUsage;
            return 0;
        case Options::Mode::Version:
            std::cout << "oxbel " << settings::kVersion << '\n';
            return 0;
        case Options::Mode::Window:
        case Options::Mode::Serve:
            return runMode(built);
    }
    // Reached only with a mode value outside the four handled above.
    return 1;
}

}  // namespace oxbel::app
