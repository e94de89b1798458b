#pragma once
// The command line of `oxbel-sync`.
//
// Invariants:
// - `--database` and `--port` are required, and exactly one way of delivering mail:
//   `--mail-command` (its words become the argument vector, no shell) or `--outbox`.
// - Nothing here is a default secret: without `--anon-key` the key is generated once and kept in
//   the database.

#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"

namespace oxbel::sync {

struct Options {
    std::string database;
    int port = -1;  // 0 picks a free port
    std::string bind = "127.0.0.1";
    std::string anonKey;
    std::vector<std::string> mailCommand;
    std::string outbox;
    std::string bankFeedProvider;
};

extern const char* const kUsage;

Result<Options> parseOptions(const std::vector<std::string>& args);

}  // namespace oxbel::sync
