/*
 * Runs a throwaway PostgreSQL cluster in a fresh temporary folder, with the sync server against
 * it, and gives tests HTTP clients and ready-made accounts. SyncStack::shared() starts the stack
 * on first use and stops it at process exit. start() runs initdb, then postgres, waits until it
 * answers, and only then spawns the server with the database URL, an outbox folder and a random
 * anon key, which extra servers share. Accounts come from the mailed-code sign-in: the server
 * writes mails into the outbox, mailsTo and latestCode read them back, and createAccount verifies
 * the code and sets a password.
 */
#include "tests/server/support/sync_stack.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace oxbel::sync::testing {

namespace fs = std::filesystem;

namespace {

// Ends the whole test process, since no test can run without the stack.
[[noreturn]] void giveUp(const std::string& message) {
    std::fprintf(stderr, "sync stack: %s\n", message.c_str());
    std::exit(1);
}

// The newest installed PostgreSQL's programs, or OXBEL_PG_BIN.
fs::path postgresBin() {
    // OXBEL_PG_BIN wins; otherwise each subfolder of /usr/lib/postgresql holding bin/postgres is
    // compared by its name read as a number, and the largest wins.
    if (const char* given = std::getenv("OXBEL_PG_BIN")) return given;
    fs::path best;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "postgres") && (best.empty() || std::stoi(entry.path().filename()) >
                                                                 std::stoi(best.parent_path().filename()))) {
            best = bin;
        }
    }
    if (best.empty()) giveUp("no PostgreSQL under /usr/lib/postgresql (install postgresql, or set OXBEL_PG_BIN)");
    return best;
}

bool runningAsRoot() { return geteuid() == 0; }

// argv, behind `runuser -u postgres --` as root.
std::vector<std::string> asClusterOwner(std::vector<std::string> argv) {
    // postgres refuses to run as root, so as root the cluster commands run as the postgres user.
    if (!runningAsRoot()) return argv;
    std::vector<std::string> wrapped = {"runuser", "-u", "postgres", "--"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

// Starts argv with stdout going to `stdoutFd` (or /dev/null), stderr to `logPath`; the child
// gets SIGTERM when this process dies.
pid_t spawn(const std::vector<std::string>& argv, int stdoutFd, const std::string& logPath) {
    // Taken before fork so the child can tell whether the parent died before prctl took effect.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) giveUp("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent already died, getppid no longer matches and the child exits instead of
        // running orphaned.
        if (getppid() != parent) _exit(1);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // A negative stdoutFd sends stdout into the same log as stderr.
        int out = stdoutFd >= 0 ? stdoutFd : log;
        dup2(out, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        // stdin comes from /dev/null so no child reads the terminal.
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // 127 is the status a shell reports for a command it cannot run.
        _exit(127);
    }
    return pid;
}

int runToEnd(const std::vector<std::string>& argv, const std::string& logPath) {
    pid_t pid = spawn(argv, -1, logPath);
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 when the child ended by a signal rather than by exiting.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives the child 200 × 50 ms, ten seconds, to exit after SIGTERM, then kills it; pid becomes -1
// either way, so a second call does nothing.
void endChild(int& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

std::string randomKey() {
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    std::string out;
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // 32 characters from 36 letters and digits, more than the 16 that --anon-key requires.
    for (int i = 0; i < 32; ++i) out.push_back(kAlphabet[static_cast<unsigned char>(urandom.get()) % 36]);
    return out;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Created once by shared() and never deleted; the atexit hook stops it.
SyncStack* instance = nullptr;

}  // namespace

SyncStack& SyncStack::shared() {
    if (!instance) {
        // start() runs before the hook is registered; a failing start ends the process through
        // giveUp.
        instance = new SyncStack();
        instance->start();
        // Stopped at exit, whatever the tests' outcome.
        std::atexit([] { instance->stop(); });
    }
    return *instance;
}

SyncStack::~SyncStack() { stop(); }

void SyncStack::start() {
    // mkdtemp fills the XXXXXX in place, giving each run its own folder.
    char pattern[] = "/tmp/oxbel-sync-stack-XXXXXX";
    if (!mkdtemp(pattern)) giveUp("could not make a temporary folder");
    folder_ = pattern;
    fs::path bin = postgresBin();
    fs::path data = fs::path(folder_) / "data";
    std::string log = folder_ + "/postgres.log";
    if (runningAsRoot()) {
        passwd* owner = getpwnam("postgres");
        if (!owner) giveUp("running as root needs the postgres user (install postgresql)");
        // The folder must belong to postgres so that initdb, run through runuser, can create the
        // data folder in it.
        if (chown(folder_.c_str(), owner->pw_uid, owner->pw_gid) != 0) giveUp("could not hand the folder to postgres");
    }
    // trust authentication with superuser postgres lets the URL below go without a password; the C
    // locale fixes text order to byte order, which the id-ordered paging tests read.
    if (runToEnd(asClusterOwner({(bin / "initdb").string(), "-D", data.string(), "-A", "trust", "-U", "postgres",
                                 "--no-sync", "-E", "UTF8", "--locale=C"}),
                 "/dev/null") != 0) {
        giveUp("initdb failed in " + folder_);
    }
    const std::string port = "5432";  // the socket lives in our own folder, so any number is free
    // -k puts the socket in the folder and an empty listen_addresses opens no TCP port; the
    // durability settings are off because the data is thrown away.
    postgresPid_ = spawn(asClusterOwner({(bin / "postgres").string(), "-D", data.string(), "-k", folder_, "-p", port,
                                         "-c", "listen_addresses=", "-c", "fsync=off", "-c",
                                         "synchronous_commit=off", "-c", "full_page_writes=off"}),
                         -1, log);
    // A folder as host makes libpq connect through the socket in it.
    databaseUrl_ = "postgresql:///postgres?host=" + folder_ + "&port=" + port + "&user=postgres";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 50 ms, for up to 60 seconds, until the server accepts connections.
    while (PQping(databaseUrl_.c_str()) != PQPING_OK) {
        if (std::chrono::steady_clock::now() > deadline) giveUp("PostgreSQL did not start; see " + log);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    anonKey_ = randomKey();
    ExtraServer main = startExtraServer({});
    // Port 0 lets the server pick a free port; main reports the one it chose.
    port_ = main.port();
    baseUrl_ = "http://127.0.0.1:" + std::to_string(port_);
    // The shared server lives as long as the stack; stop() ends it.
    serverPid_ = main.release();
}

SyncStack::ExtraServer SyncStack::startExtraServer(const std::vector<std::string>& extraArgs) const {
    int pipeFds[2];
    // The server's stdout goes into this pipe, and its first line reports the port.
    if (pipe(pipeFds) != 0) giveUp("pipe failed");
    std::vector<std::string> argv = {OXBEL_SYNC_EXECUTABLE, "--database", databaseUrl_, "--port", "0", "--outbox",
                                     folder_ + "/outbox", "--anon-key", anonKey_};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    int pid = spawn(argv, pipeFds[1], folder_ + "/server.log");
    // The write end is closed here so read sees end of file if the server exits before printing.
    close(pipeFds[1]);
    std::string line;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(pipeFds[0]);
    std::smatch match;
    // The whole line must match; anything else, end of file included, ends the run with the server
    // log.
    if (!std::regex_match(line, match, std::regex(R"(oxbel-sync: listening on http://127\.0\.0\.1:(\d+))"))) {
        giveUp("oxbel-sync did not start: " + readFile(folder_ + "/server.log"));
    }
    // The ExtraServer owns pid and ends that server when destroyed, unless release() has taken the
    // pid.
    return ExtraServer(pid, std::stoi(match[1]));
}

SyncStack::ExtraServer::~ExtraServer() { endChild(pid_); }

// Can run more than once, from the destructor and the atexit hook; endChild and clearing folder_
// make a later call do nothing.
void SyncStack::stop() {
    endChild(serverPid_);
    endChild(postgresPid_);
    // OXBEL_KEEP_SYNC_STACK leaves the folder, logs and outbox in place for inspection.
    if (!folder_.empty() && !std::getenv("OXBEL_KEEP_SYNC_STACK")) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        folder_.clear();
    }
}

// Mails are .eml files in the outbox, read in sorted name order; only those whose text starts with
// this To header count.
std::vector<std::string> SyncStack::mailsTo(std::string_view email) const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_ + "/outbox", ec)) {
        if (entry.path().extension() == ".eml") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> mails;
    std::string header = "To: " + std::string(email) + "\r\n";
    for (const auto& f : files) {
        std::string text = readFile(f);
        if (text.rfind(header, 0) == 0) mails.push_back(text);
    }
    return mails;
}

std::optional<std::string> SyncStack::latestCode(std::string_view email) const {
    auto mails = mailsTo(email);
    if (mails.empty()) return std::nullopt;
    std::smatch match;
    // The code is the first run of 6 to 10 digits standing alone on a line of the last mail.
    if (!std::regex_search(mails.back(), match, std::regex(R"(\n(\d{6,10})\n)"))) return std::nullopt;
    return match[1];
}

int SyncStack::mailCount(std::string_view email) const { return static_cast<int>(mailsTo(email).size()); }

std::string uniqueEmail(std::string_view label) {
    static std::atomic<int> counter{0};
    // The pid keeps concurrent test processes apart and the counter keeps calls within one apart:
    // the first call with label paging gives paging-<pid>-1.
    return std::string(label) + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "@example.org";
}

namespace {

httplib::Headers headersFor(const std::string& token, const std::string& prefer = "") {
    // Every request carries the anon key; Authorization and Prefer are added only when given.
    httplib::Headers h = {{"apikey", SyncStack::shared().anonKey()}};
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    if (!prefer.empty()) h.emplace("Prefer", prefer);
    return h;
}

Response toResponse(const httplib::Result& r) {
    // A transport failure becomes status 0 with the error in the body, so tests fail on the status
    // instead of crashing.
    if (!r) return Response{0, "no reply: " + httplib::to_string(r.error())};
    return Response{r->status, r->body};
}

httplib::Client connect(int port) {
    // Port 0 means the shared server; each request gets a fresh client with a 60 second read
    // timeout.
    httplib::Client c("127.0.0.1", port ? port : SyncStack::shared().port());
    c.set_read_timeout(60);
    return c;
}

}  // namespace

Response SyncClient::get(const std::string& path) const { return toResponse(connect(port_).Get(path, headersFor(token_))); }

Response SyncClient::post(const std::string& path, const nlohmann::json& body, const std::string& prefer) const {
    return toResponse(connect(port_).Post(path, headersFor(token_, prefer), body.dump(), "application/json"));
}

Response SyncClient::put(const std::string& path, const nlohmann::json& body) const {
    return toResponse(connect(port_).Put(path, headersFor(token_), body.dump(), "application/json"));
}

Response SyncClient::del(const std::string& path, const std::optional<nlohmann::json>& body) const {
    auto c = connect(port_);
    // The body goes only when given, as storage removal needs.
    if (body) return toResponse(c.Delete(path, headersFor(token_), body->dump(), "application/json"));
    return toResponse(c.Delete(path, headersFor(token_)));
}

Response SyncClient::upload(const std::string& path, const std::string& bytes) const {
    return toResponse(connect(port_).Post(path, headersFor(token_), bytes, "application/octet-stream"));
}

// Signs up the way a client does: ask for a code, read it from the outbox, verify it, then set the
// password with the new access token.
Account createAccount(std::string_view label, std::string password) {
    Account a;
    a.email = uniqueEmail(label);
    a.password = password;
    SyncClient anon;
    Response sent = anon.post("/auth/v1/otp", {{"email", a.email}});
    EXPECT_EQ(sent.status, 200) << sent.body;
    auto code = SyncStack::shared().latestCode(a.email);
    // EXPECT rather than ASSERT, so without a code the calls still run with an empty one and their
    // failures are reported too.
    EXPECT_TRUE(code.has_value()) << "no code was mailed to " << a.email;
    Response verified = anon.post("/auth/v1/verify", {{"type", "email"}, {"email", a.email}, {"token", code.value_or("")}});
    EXPECT_EQ(verified.status, 200) << verified.body;
    auto session = verified.json();
    // Each field falls back to an empty string if the reply lacks it.
    a.userId = session["user"].value("id", "");
    a.accessToken = session.value("access_token", "");
    a.refreshToken = session.value("refresh_token", "");
    Response set = SyncClient(a.accessToken).put("/auth/v1/user", {{"password", a.password}});
    EXPECT_EQ(set.status, 200) << set.body;
    return a;
}

}  // namespace oxbel::sync::testing
