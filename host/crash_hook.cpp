/*
 * Records a fatal signal or std::terminate as one JSON line in the error log, then lets the
 * process end. installCrashHook copies the log paths into static buffers, gives the installing
 * thread the static alternate stack and registers onFatalSignal and onTerminate. Both handlers
 * build a description in a stack buffer and hand it to logCrash, which claims the single global
 * line buffer through gPhase, formats it with composeLine and appends it with open, write and
 * close. FixedText keeps every piece bounded without allocating, and crashLine runs the same
 * formatter into a string.
 */
#include "host/crash_hook.hpp"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <typeinfo>

#include "host/error_log.hpp"

namespace oxbel::host {
namespace {

constexpr const char* kSource = "host-crash";
constexpr std::size_t kMaxDescription = 4096;
// A description byte grows to at most six bytes ("\u001f", "\ufffd"); the rest is the frame.
constexpr std::size_t kMaxLine = kMaxDescription * 6 + 128;
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Text in a caller's fixed buffer; bytes past its end are dropped. Async-signal-safe.
class FixedText {
public:
    FixedText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
    void add(const char* text, std::size_t length) {
        // Copies only what fits in the remaining capacity, so a long text is cut at the buffer's
        // end; size_ never exceeds capacity_.
        std::size_t n = length < capacity_ - size_ ? length : capacity_ - size_;
        std::memcpy(buffer_ + size_, text, n);
        size_ += n;
    }
    void add(const char* text) { add(text, std::strlen(text)); }
    void add(char c) { add(&c, 1); }
    void addDecimal(std::uint64_t value) {
        char digits[20];
        int n = 0;
        // Digits come out least significant first and are added in reverse; the do-while writes
        // "0" for zero, and twenty digits hold the largest 64-bit value.
        do digits[n++] = static_cast<char>('0' + value % 10); while ((value /= 10) != 0);
        while (n > 0) add(digits[--n]);
    }
    void addHex(std::uint64_t value, int width) {
        // Writes exactly width hex digits, most significant first, padded with zeros: addHex(0x1f,
        // 2) gives "1f".
        for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) add("0123456789abcdef"[(value >> shift) & 0xf]);
    }
    std::size_t size() const { return size_; }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

// Length of the valid UTF-8 sequence starting at `s`, or 0 when it is not one.
std::size_t utf8SequenceLength(const unsigned char* s, std::size_t available) {
    auto within = [&](std::size_t i, unsigned char lo, unsigned char hi) {
        return i < available && s[i] >= lo && s[i] <= hi;
    };
    // The ranges reject overlong forms (C0, C1, E0 below A0, F0 below 90), surrogates (ED above
    // 9F) and anything past U+10FFFF (F4 above 8F); a sequence cut short by the end also reads as
    // 0.
    const unsigned char c = s[0];
    if (c >= 0xc2 && c <= 0xdf) return within(1, 0x80, 0xbf) ? 2 : 0;
    if (c >= 0xe0 && c <= 0xef) {
        const unsigned char lo = c == 0xe0 ? 0xa0 : 0x80, hi = c == 0xed ? 0x9f : 0xbf;
        return within(1, lo, hi) && within(2, 0x80, 0xbf) ? 3 : 0;
    }
    if (c >= 0xf0 && c <= 0xf4) {
        const unsigned char lo = c == 0xf0 ? 0x90 : 0x80, hi = c == 0xf4 ? 0x8f : 0xbf;
        return within(1, lo, hi) && within(2, 0x80, 0xbf) && within(3, 0x80, 0xbf) ? 4 : 0;
    }
    return 0;
}

// Double quotes become single quotes and line feeds spaces; then JSON escapes keep the line valid.
void addDescription(FixedText& out, const char* text, std::size_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < length;) {
        const unsigned char c = s[i];
        if (c >= 0x80) {
            const std::size_t n = utf8SequenceLength(s + i, length - i);
            if (n == 0) out.add("\\ufffd"); else out.add(text + i, n);
            i += n == 0 ? 1 : n;
            continue;
        }
        ++i;
        if (c == '"') out.add('\'');
        else if (c == '\n') out.add(' ');
        else if (c == '\\') out.add("\\\\");
        else if (c == '\b') out.add("\\b");
        else if (c == '\f') out.add("\\f");
        else if (c == '\r') out.add("\\r");
        else if (c == '\t') out.add("\\t");
        else if (c < 0x20) { out.add("\\u00"); out.addHex(c, 2); }
        else out.add(static_cast<char>(c));
    }
}

void composeLine(FixedText& out, std::int64_t seconds, const char* description, std::size_t length) {
    // Cutting the description before escaping keeps the line within kMaxLine even when every byte
    // expands to six.
    if (length > kMaxDescription) length = kMaxDescription;
    out.add("{\"ts\":");
    // A time before the epoch is printed as 0.
    out.addDecimal(seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0);
    out.add(",\"source\":\"");
    out.add(kSource);
    out.add("\",\"msg\":\"");
    addDescription(out, description, length);
    out.add("\"}");
}

// Everything the hook touches when it fires, prepared at installation.
struct HookPaths {
    char folder[PATH_MAX];
    char log[PATH_MAX];
    char oldLog[PATH_MAX];
};
// Filled once at installation so the handlers allocate nothing when they run; gLine is the one
// line buffer, which is why only one thread may format at a time.
HookPaths gPaths;
char gLine[kMaxLine];
constexpr int kIdle = 0, kWriting = 1, kWritten = 2;
// gPhase moves from idle to writing to written and is never reset, so any later crash only waits
// out a writer and logs nothing.
std::atomic<int> gPhase{kIdle};
std::terminate_handler gPreviousTerminate = nullptr;
alignas(16) char gAlternateStack[64 * 1024];

void makeFolders(const char* folder) {
    char path[PATH_MAX];
    std::size_t length = std::strlen(folder);
    std::memcpy(path, folder, length + 1);
    // Creates each ancestor in turn by cutting the path at every '/' after the first character;
    // mkdir errors, including for folders that already exist, are ignored.
    for (std::size_t i = 1; i < length; ++i) {
        if (path[i] != '/') continue;
        path[i] = '\0';
        mkdir(path, 0755);
        path[i] = '/';
    }
    mkdir(path, 0755);
}

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        // A zero write or any error other than EINTR stops writing, and the rest of the line is
        // dropped.
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

void appendToLog(const char* line, std::size_t length) {
    // errno is restored afterwards so the interrupted code sees the value it had.
    const int savedErrno = errno;
    makeFolders(gPaths.folder);
    struct stat status {};
    // Same rule as appendErrorLog: a log larger than kErrorLogRotateBytes is renamed to the old
    // name before the append.
    if (stat(gPaths.log, &status) == 0 && static_cast<std::uintmax_t>(status.st_size) > kErrorLogRotateBytes)
        rename(gPaths.log, gPaths.oldLog);
    const int fd = open(gPaths.log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeAll(fd, line, length);
        close(fd);
    }
    errno = savedErrno;
}

std::int64_t secondsNow() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

void logCrash(const char* description, std::size_t length) {
    int expected = kIdle;
    // Only the thread that moves gPhase from idle to writing formats a line.
    if (!gPhase.compare_exchange_strong(expected, kWriting)) {
        // Another thread is writing its line: give it up to two seconds before this one dies.
        const timespec pause {0, 10 * 1000 * 1000};
        // Two hundred pauses of 10 ms make the two seconds; the loop ends early once the writer
        // stores kWritten.
        for (int i = 0; i < 200 && gPhase.load() == kWriting; ++i) nanosleep(&pause, nullptr);
        return;
    }
    FixedText line(gLine, sizeof gLine);
    composeLine(line, secondsNow(), description, length);
    line.add('\n');
    appendToLog(gLine, line.size());
    gPhase.store(kWritten);
}

const char* signalDescription(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGABRT: return "SIGABRT (abort)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        default: return "unknown";
    }
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
    char text[128];
    FixedText description(text, sizeof text);
    description.add("fatal signal ");
    description.add(signalDescription(signal));
    // SIGABRT is reported without a faulting address; the other signals print si_addr with two hex
    // digits per pointer byte.
    if (signal != SIGABRT) {
        description.add(" at address 0x");
        description.addHex(reinterpret_cast<std::uintptr_t>(info->si_addr), sizeof(void*) * 2);
    }
    logCrash(text, description.size());
    // End as without the hook: the default action, delivered once this handler returns.
    struct sigaction defaultAction {};
    // Without this reset the raised signal would enter this handler again instead of ending the
    // process.
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    raise(signal);
}

void addTypeName(FixedText& out, const std::type_info* type) {
    if (!type) return;
    int status = -1;
    // The demangled name is heap memory and is freed after use; when demangling fails the raw name
    // is printed.
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    out.add(status == 0 && demangled ? demangled : type->name());
    std::free(demangled);
}

void describeTermination(FixedText& out) {
    std::exception_ptr current = std::current_exception();
    if (!current) {
        out.add("std::terminate called without an active exception");
        return;
    }
    out.add("uncaught exception ");
    addTypeName(out, abi::__cxa_current_exception_type());
    // Rethrowing lets a std::exception add its what() text; any other type leaves only its name.
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        out.add(": ");
        out.add(e.what());
    } catch (...) {
    }
}

void onTerminate() {
    char text[kMaxDescription];
    FixedText description(text, sizeof text);
    describeTermination(description);
    logCrash(text, description.size());
    // A previous terminate handler runs next; if it returns, abort raises SIGABRT, whose handler
    // finds gPhase already written and adds no second line.
    if (gPreviousTerminate) gPreviousTerminate();
    std::abort();
}

bool copyPath(char (&target)[PATH_MAX], const std::filesystem::path& path) {
    const std::string& text = path.native();
    // A path that would not fit PATH_MAX with its terminator makes installCrashHook return before
    // installing anything.
    if (text.size() >= PATH_MAX) return false;
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

// A thread's own alternate signal stack; the kernel stops using it before the memory goes.
class ThreadSignalStack {
public:
    // Sized like the static stack; the destructor disables the alternate stack before unique_ptr
    // frees the memory, because members are destroyed after the destructor body.
    ThreadSignalStack() : memory_(new char[kThreadStackBytes]) {
        stack_t alternate {};
        alternate.ss_sp = memory_.get();
        alternate.ss_size = kThreadStackBytes;
        sigaltstack(&alternate, nullptr);
    }
    ~ThreadSignalStack() {
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    static constexpr std::size_t kThreadStackBytes = sizeof gAlternateStack;
    std::unique_ptr<char[]> memory_;
};

}  // namespace

void prepareThreadForCrashes() {
    // thread_local builds the stack once per thread; later calls on the same thread find it built.
    thread_local ThreadSignalStack stack;
}

std::thread startThread(std::function<void()> work) {
    return std::thread([work = std::move(work)] {
        prepareThreadForCrashes();
        work();
    });
}

void installCrashHook(const std::filesystem::path& logFolder) {
    // The folder is made absolute at installation, so a later change of working folder does not
    // move the log.
    const std::filesystem::path folder = std::filesystem::absolute(logFolder);
    if (!copyPath(gPaths.folder, folder) || !copyPath(gPaths.log, folder / kErrorLogName) ||
        !copyPath(gPaths.oldLog, folder / kOldErrorLogName))
        return;

    stack_t alternate {};
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof gAlternateStack;
    sigaltstack(&alternate, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_ONSTACK runs the handler on the alternate stack, which is what lets a stack overflow
    // still be logged; SA_SIGINFO supplies the faulting address.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
    gPreviousTerminate = std::set_terminate(onTerminate);
}

std::string crashLine(std::int64_t seconds, std::string_view description) {
    // Reserves the largest possible line and shrinks it to what was written, the same bound the
    // static buffer has.
    std::string line(kMaxLine, '\0');
    FixedText out(line.data(), line.size());
    composeLine(out, seconds, description.data(), description.size());
    line.resize(out.size());
    return line;
}

}  // namespace oxbel::host
