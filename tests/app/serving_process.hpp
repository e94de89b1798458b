#pragma once
// oxbel serving in the browser as a child process on a temporary data directory, for tests that
// drive the real executable over HTTP. The child runs without a display; its standard error goes
// to a file beside the data directory. It is stopped with SIGTERM (and killed if it lingers).

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace oxbel {

class ServingProcess {
public:
    // `mode` is "serve", or "" for oxbel's own choice (browser mode, with no display).
    ServingProcess(const std::filesystem::path& dataDir, const std::string& mode = "serve")
        : errorFile_(dataDir.string() + ".stderr") {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args = {OXBEL_EXECUTABLE, "--data-dir", dataDir.string(), "--port", "0", "--no-open"};
        if (!mode.empty()) args.insert(args.begin() + 1, mode);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("DISPLAY=") && !std::string_view(*e).starts_with("WAYLAND_DISPLAY="))
                env.push_back(*e);
        env.push_back(nullptr);
        const int error = posix_spawn(&pid_, OXBEL_EXECUTABLE, &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (error != 0) throw std::runtime_error("cannot start " OXBEL_EXECUTABLE);
        output_ = fdopen(out[0], "r");
        char line[512] = {};
        if (!fgets(line, sizeof line, output_)) throw std::runtime_error("oxbel serve printed nothing");
        firstLine_ = line;
        if (!firstLine_.empty() && firstLine_.back() == '\n') firstLine_.pop_back();
        const std::string prefix = "oxbel: serving at http://127.0.0.1:";
        if (!firstLine_.starts_with(prefix)) throw std::runtime_error("unexpected first line: " + firstLine_);
        port_ = std::stoi(firstLine_.substr(prefix.size()));
        token_ = firstLine_.substr(firstLine_.find("?token=") + 7);
    }

    ~ServingProcess() {
        if (pid_ > 0) stop();
        if (output_) fclose(output_);
    }

    // SIGTERM, then the exit status (waitpid's), killing the child if it has not ended in 10 s.
    int stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    const std::string& firstLine() const { return firstLine_; }
    const std::string& errorFile() const { return errorFile_; }
    int port() const { return port_; }
    const std::string& token() const { return token_; }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        return c;
    }

private:
    std::string errorFile_;
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    std::string firstLine_;
    int port_ = 0;
    std::string token_;
};

}  // namespace oxbel
