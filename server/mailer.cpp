/*
 * Builds the plain-text form of a mail and two Mailer callables that deliver it. One pipes the
 * text into a spawned command's standard input and judges success by the command's exit status.
 * The other writes the text as a numbered file into a folder. Both use mailText, so the bytes a
 * command receives and the bytes an outbox stores are the same. The outbox's counter and mutex
 * live in shared_ptrs captured by the lambda, so every copy of one outbox Mailer shares them.
 */
#include "server/mailer.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace oxbel::sync {

// Header lines end in CRLF, and an empty line separates them from the body; the recipient and
// subject are inserted as given.
std::string mailText(const Mail& mail) {
    return "To: " + mail.to + "\r\nSubject: " + mail.subject +
           "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + mail.body;
}

Mailer commandMailer(std::vector<std::string> argv) {
    return [argv](const Mail& mail) -> Status {
        int pipeFds[2];
        // O_CLOEXEC keeps both pipe ends out of the child, except the read end that the file
        // action duplicates onto its standard input, since dup2 clears close-on-exec on the new
        // descriptor.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) return failure("Error sending email");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        std::vector<char*> args;
        // posix_spawnp wants non-const char pointers; the strings stay alive in the lambda's own
        // copy of argv for the whole call.
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = 0;
        // The first word is looked up on PATH, and the server's environment is passed on
        // unchanged.
        int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its read end, so the child sees end of input as soon as the write end
        // is closed.
        close(pipeFds[0]);
        if (spawned != 0) {
            close(pipeFds[1]);
            return failure("Error sending email");
        }
        std::string text = mailText(mail);
        for (std::size_t written = 0; written < text.size();) {
            ssize_t n = write(pipeFds[1], text.data() + written, text.size() - written);
            // An interrupted write is retried; any other error, or a zero-byte write, stops
            // writing, but the child is still waited for and its exit status decides the result.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        close(pipeFds[1]);
        int status = 0;
        // Reaps the child even after a short write so it does not linger; an interrupted wait is
        // retried.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Death by a signal counts as failure, the same as a non-zero exit.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return failure("Error sending email");
        return success();
    };
}

Mailer outboxMailer(std::string folder) {
    auto sequence = std::make_shared<std::atomic<long>>(0);
    auto lock = std::make_shared<std::mutex>();
    return [folder, sequence, lock](const Mail& mail) -> Status {
        std::lock_guard guard(*lock);
        namespace fs = std::filesystem;
        std::error_code ec;
        // A failure to create the folder is ignored here; it shows up as the file failing to open
        // below.
        fs::create_directories(folder, ec);
        // The counter advances under the lock, so two mails sent at once never get the same name,
        // and names follow the order of sending.
        long n = ++*sequence;
        char name[48];
        // The start time keeps names rising across restarts of the server on one outbox.
        static const long long started = std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count();
        // Zero padding makes the names sort as text in numeric order: a start value of 42 and the
        // third mail give "000000000000042-00000003". The start time is fixed when the first mail
        // is sent and is shared by every outbox in the process.
        std::snprintf(name, sizeof name, "%015lld-%08ld", started, n);
        fs::path temporary = fs::path(folder) / (std::string(name) + ".tmp");
        fs::path final = fs::path(folder) / (std::string(name) + ".eml");
        {
            std::ofstream out(temporary, std::ios::binary);
            out << mailText(mail);
            // Checked after writing, so a failed open or a failed write both fail the send; the
            // .tmp file is not removed.
            if (!out) return failure("Error sending email");
        }
        // Only complete files ever carry the .eml name, so a reader scanning the folder for .eml
        // never sees half a mail.
        fs::rename(temporary, final, ec);
        return ec ? failure("Error sending email") : success();
    };
}

}  // namespace oxbel::sync
