/*
 * Sends one HTTP request through libcurl under an HttpPolicy. send first checks the address with
 * refusalOf and the headers with headerIsSafe. It then gets the lazily loaded library from
 * curlLibrary, sets up a fresh easy handle and runs it. onBody and onHeader receive curl's data
 * through an Exchange that send owns on its stack. The Exchange's byte limit and tooLarge flag let
 * send tell an oversized reply apart from other transfer errors.
 */
#include "host/http_client.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <memory>

#include "core/text/url.hpp"
#include "host/modules.hpp"

namespace oxbel::host {
namespace {

// libcurl's functions the client calls. The library (with its TLS library and the thirty others
// it maps) is loaded and started at the first request rather than linked: a process that never
// goes online, such as a headless report, never maps it.
struct Curl {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    void (*easyCleanup)(CURL* handle);
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easyPerform)(CURL* handle);
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...);
    const char* (*easyStrerror)(CURLcode code);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);
};

// Loaded and started once; null when the library is missing or is not libcurl 4.
const Curl* curlLibrary() {
    // A function-local static is initialised once, even under concurrent first calls. A failed
    // load is kept too, so later requests fail at once without trying again.
    static const Curl* const loaded = [] () -> const Curl* {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        // Static, so the returned pointer stays valid for the whole process; the library handle is
        // never closed.
        static Curl curl;
        const bool bound = bindSymbol(library, "curl_global_init", curl.globalInit) &&
                           bindSymbol(library, "curl_easy_init", curl.easyInit) &&
                           bindSymbol(library, "curl_easy_cleanup", curl.easyCleanup) &&
                           bindSymbol(library, "curl_easy_setopt", curl.easySetopt) &&
                           bindSymbol(library, "curl_easy_perform", curl.easyPerform) &&
                           bindSymbol(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                           bindSymbol(library, "curl_easy_strerror", curl.easyStrerror) &&
                           bindSymbol(library, "curl_slist_append", curl.slistAppend) &&
                           bindSymbol(library, "curl_slist_free_all", curl.slistFreeAll);
        // curl_global_init is called only here, once, before any easy handle is made.
        if (!bound || curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &curl;
    }();
    return loaded;
}

struct Exchange {
    ports::HttpResponse response;
    std::size_t limit = 0;
    bool tooLarge = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    // With the default 32 MiB limit, a body already at 32 MiB minus 10 bytes refuses a 16-byte
    // chunk, and nothing of that chunk is kept.
    if (exchange.response.body.size() + n > exchange.limit) {
        exchange.tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    exchange.response.body.append(data, n);
    return n;
}

// Curl calls this once per header line, including the status line and the final blank line. A line
// without a colon, such as "\r\n", is passed over. "Content-Type: text/html\r\n" is stored as
// {"content-type", "text/html"}.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        exchange.response.headers.clear();  // a 100 Continue's headers are not the reply's
        return n;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) {
        value.remove_suffix(1);
    }
    exchange.response.headers.push_back({std::move(name), std::string(value)});
    return n;
}

// A CR or LF would start a new header line, and a NUL would cut the text at c_str(). A colon in
// the name would move the point where the name is split from the value.
bool headerIsSafe(const ports::HttpHeader& h) {
    const auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !h.name.empty() && std::none_of(h.name.begin(), h.name.end(), bad) &&
           h.name.find(':') == std::string::npos && std::none_of(h.value.begin(), h.value.end(), bad);
}

}  // namespace

std::string refusalOf(const HttpPolicy& policy, const std::string& url) {
    const auto parsed = text::parseUrl(url);
    if (!parsed) return "The address is not a web address the app can use.";
    // Plain http is refused unless the policy allows loopback http and the host is a loopback one.
    // The scheme test comes before the origin list.
    if (parsed->scheme == "http" && !(policy.allowLoopbackHttp && text::isLoopbackHost(parsed->host))) {
        return "Only secure (https) addresses can be reached.";
    }
    const std::string origin = text::originOf(*parsed);
    const bool allowed = std::any_of(policy.origins.begin(), policy.origins.end(),
                                     [&](const std::string& o) { return text::originOf(o) == origin; });
    // The address's origin must equal originOf of some entry, so an empty list refuses every
    // address.
    return allowed ? std::string() : "The app is not set up to reach " + origin + ".";
}

CurlHttpClient::CurlHttpClient(HttpPolicy policy) : policy_(std::move(policy)) {}

Result<ports::HttpResponse> CurlHttpClient::send(const ports::HttpRequest& request) {
    using Failure = Result<ports::HttpResponse>;
    if (const std::string why = refusalOf(policy_, request.url); !why.empty()) return Failure::failure(why);
    if (!std::all_of(request.headers.begin(), request.headers.end(), headerIsSafe)) {
        return Failure::failure("A request header has a line break in it.");
    }
    const Curl* lib = curlLibrary();
    if (!lib) return Failure::failure("The network client could not start.");
    // easyCleanup releases the handle on every return below.
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(lib->easyInit(), lib->easyCleanup);
    if (!curl) return Failure::failure("The network client could not start.");
    curl_slist* headerList = nullptr;
    // curl_slist_append copies each text, so the temporary joined string may go away at once.
    for (const auto& h : request.headers) headerList = lib->slistAppend(headerList, (h.name + ": " + h.value).c_str());
    // Declared after the handle, so the list is freed before it, once easyPerform has used the
    // list.
    const std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(headerList, lib->slistFreeAll);

    Exchange exchange;
    exchange.limit = policy_.maxResponseBytes;
    CURL* c = curl.get();
    lib->easySetopt(c, CURLOPT_URL, request.url.c_str());
    // Repeats the scheme rule inside curl itself.
    lib->easySetopt(c, CURLOPT_PROTOCOLS_STR, policy_.allowLoopbackHttp ? "http,https" : "https");
    lib->easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    lib->easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl's timeout handling from using signals, which matters in a process with several
    // threads.
    lib->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    // "*" turns off every proxy, including those named by environment variables, so the connection
    // goes straight to the checked host.
    lib->easySetopt(c, CURLOPT_NOPROXY, "*");
    lib->easySetopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(policy_.timeout.count()));
    lib->easySetopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Without NOBODY, curl would wait for a body that a HEAD reply never has.
    if (request.method == "HEAD") lib->easySetopt(c, CURLOPT_NOBODY, 1L);
    // POSTFIELDS points at request.body without copying it, so the request must live through
    // easyPerform. The explicit size sends a body with NUL bytes whole and makes an empty POST
    // send zero bytes.
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        lib->easySetopt(c, CURLOPT_POSTFIELDS, request.body.data());
        lib->easySetopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    lib->easySetopt(c, CURLOPT_HTTPHEADER, headers.get());
    lib->easySetopt(c, CURLOPT_WRITEFUNCTION, onBody);
    lib->easySetopt(c, CURLOPT_WRITEDATA, &exchange);
    lib->easySetopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    lib->easySetopt(c, CURLOPT_HEADERDATA, &exchange);

    const CURLcode code = lib->easyPerform(c);
    // Checked first, because a refused chunk surfaces from curl as a write error, which would
    // otherwise read as an unreachable server.
    if (exchange.tooLarge) return Failure::failure("The reply was larger than allowed.");
    if (code == CURLE_OPERATION_TIMEDOUT) return Failure::failure("The server took too long to answer.");
    if (code != CURLE_OK) return Failure::failure(std::string("The server could not be reached (") + lib->easyStrerror(code) + ").");
    long status = 0;
    lib->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    exchange.response.status = static_cast<int>(status);
    return std::move(exchange.response);
}

}  // namespace oxbel::host
