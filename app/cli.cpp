/*
 * Parses command-line words into Options and stops at the first problem with a message. A long
 * option takes its value either after '=' or from the next word. --help and --version return as
 * soon as they are seen, and the word serve sets serve mode once. Any other word is refused. A
 * screenshot path is accepted only when the mode stays the window.
 */
#include "app/cli.hpp"

#include <charconv>

namespace oxbel::app {

const char* const kUsage =
    "Usage: oxbel [serve] [options]\n"
    "\n"
    "  oxbel                  open the window (serve in the browser when there is no display)\n"
    "  oxbel serve            serve the application to a browser on 127.0.0.1\n"
    "  oxbel import|link-transfers|categorise|report ...\n"
    "                         work on the ledger without a window (oxbel import --help)\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR         keep the data in DIR (default: $OXBEL_DATA_DIR, else\n"
    "                         $XDG_DATA_HOME/com.tarnwell.oxbel)\n"
    "  --port N               serve on port N (default: any free port)\n"
    "  --no-open              serve without opening the default browser\n"
    "  --smoke-test FILE      test aid: once the window's page is ready, save a screenshot\n"
    "                         to FILE and close\n"
    "  --help                 show this text\n"
    "  --version              show the version\n";

namespace {

using OptionsResult = Result<Options>;

// from_chars must consume the whole text, and the value must lie between 0 and 65535. "8080"
// passes, while "80x", "" and "70000" fail; 0 is accepted.
Result<int> parsePort(const std::string& text) {
    int port = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        return Result<int>::failure("invalid port: " + text);
    return port;
}

}  // namespace

Result<Options> parseArguments(const std::vector<std::string>& args) {
    Options options;
    bool sawCommand = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Only words starting with -- are split, and only at the first '='. So "--port=8080"
        // becomes "--port" with "8080", while "--data-dir=a=b" keeps "a=b" as its value.
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            arg.resize(equals);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            // Taking the next word advances i, so "--port 8080" consumes both words and the loop
            // resumes after the value.
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        const bool takesValue = arg == "--data-dir" || arg == "--port" || arg == "--smoke-test";
        // An inline value on a flag is refused, as in "--no-open=1". An unknown long option with
        // '=' also fails here, as "takes no value", before the unknown-option check is reached.
        if (inlineValue && !takesValue) return OptionsResult::failure("option " + arg + " takes no value");

        // Help and version return immediately, so later words are never checked: "--help --bogus"
        // still shows help.
        if (arg == "--help" || arg == "-h") {
            options.mode = Options::Mode::Help;
            return options;
        }
        if (arg == "--version") {
            options.mode = Options::Mode::Version;
            return options;
        }
        if (takesValue) {
            std::optional<std::string> given = value();
            if (!given) return OptionsResult::failure("option " + arg + " needs a value");
            if (arg == "--data-dir") {
                if (given->empty()) return OptionsResult::failure("option --data-dir needs a folder");
                options.dataDir = *given;
            } else if (arg == "--port") {
                Result<int> port = parsePort(*given);
                if (!port) return OptionsResult::failure(port.error());
                options.port = *port;
            } else {
                options.smokeTestScreenshot = *given;
            }
        } else if (arg == "--no-open") {
            options.noOpen = true;
        } else if (arg == "serve" && !sawCommand) {
            options.mode = Options::Mode::Serve;
            sawCommand = true;
        } else if (arg.starts_with("-")) {
            return OptionsResult::failure("unknown option: " + arg);
        } else {
            return OptionsResult::failure("unknown command: " + arg);
        }
    }
    // Checked after the loop, so word order does not matter: "--smoke-test f serve" fails just
    // like "serve --smoke-test f".
    if (options.smokeTestScreenshot && options.mode != Options::Mode::Window)
        return OptionsResult::failure("--smoke-test is for the window only");
    return options;
}

}  // namespace oxbel::app
