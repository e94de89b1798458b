/*
 * Turns the argument list into Options by reading name-value pairs, then checks the combination as
 * a whole. Every option takes exactly one following value. The first missing value, malformed
 * number or unknown name ends parsing with a message, which main prints together with kUsage. A
 * repeated option keeps its last value, except --mail-command, whose words are appended each time
 * it appears.
 */
#include "server/options.hpp"

#include <sstream>

namespace oxbel::sync {

const char* const kUsage =
    "usage: oxbel-sync --database URL --port N (--mail-command CMD | --outbox DIR)\n"
    "                  [--bind ADDRESS] [--anon-key KEY] [--bank-feed-provider URL]\n"
    "  --database URL            PostgreSQL connection URL; the schema is applied on start\n"
    "  --port N                  TCP port to listen on (0 picks a free one)\n"
    "  --bind ADDRESS            address to listen on (default 127.0.0.1)\n"
    "  --anon-key KEY            the public key clients send as apikey (default: generated once)\n"
    "  --mail-command CMD        command that sends a mail read from its standard input\n"
    "                            (split at spaces, run without a shell), e.g. \"/usr/sbin/sendmail -t\"\n"
    "  --outbox DIR              write each mail to a file in DIR instead (for tests)\n"
    "  --bank-feed-provider URL  where bank-feed requests are passed on\n";

Result<Options> parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // A name with no value after it fails, so a trailing "--port" is reported rather than read
        // past the end.
        if (i + 1 >= args.size()) return Result<Options>::failure(name + " needs a value");
        const std::string& value = args[++i];
        if (name == "--database") {
            o.database = value;
        } else if (name == "--port") {
            try {
                std::size_t used = 0;
                // stoi throws on text that does not start with a number. The used-length check
                // rejects trailing characters: "80x" parses 2 of 3 characters and fails.
                o.port = std::stoi(value, &used);
                if (used != value.size() || o.port < 0 || o.port > 65535) throw std::out_of_range("port");
            } catch (const std::exception&) {
                return Result<Options>::failure("--port must be a number from 0 to 65535");
            }
        } else if (name == "--bind") {
            o.bind = value;
        } else if (name == "--anon-key") {
            o.anonKey = value;
        } else if (name == "--mail-command") {
            // Splits on whitespace with no quoting: "/usr/sbin/sendmail -t" becomes two words, and
            // a quoted path containing spaces would be broken apart.
            std::istringstream words(value);
            for (std::string w; words >> w;) o.mailCommand.push_back(w);
            if (o.mailCommand.empty()) return Result<Options>::failure("--mail-command is empty");
        } else if (name == "--outbox") {
            o.outbox = value;
        } else if (name == "--bank-feed-provider") {
            o.bankFeedProvider = value;
        } else {
            return Result<Options>::failure("unknown option " + name);
        }
    }
    if (o.database.empty()) return Result<Options>::failure("--database is required");
    // The field starts at -1 to mean "not given", because 0 is a valid choice.
    if (o.port < 0) return Result<Options>::failure("--port is required");
    // Equal emptiness means either both were given or neither was.
    if (o.mailCommand.empty() == o.outbox.empty()) {
        return Result<Options>::failure("give exactly one of --mail-command and --outbox");
    }
    // The length rule applies only to a key given on the command line.
    if (!o.anonKey.empty() && o.anonKey.size() < 16) return Result<Options>::failure("--anon-key must be at least 16 characters");
    return o;
}

}  // namespace oxbel::sync
