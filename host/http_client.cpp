#include "host/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "core/text/url.hpp"

namespace oxbel::host {
namespace {

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Exchange {
    ports::HttpResponse response;
    std::size_t limit = 0;
    bool tooLarge = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    if (exchange.response.body.size() + n > exchange.limit) {
        exchange.tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    exchange.response.body.append(data, n);
    return n;
}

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

bool headerIsSafe(const ports::HttpHeader& h) {
    const auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !h.name.empty() && std::none_of(h.name.begin(), h.name.end(), bad) &&
           h.name.find(':') == std::string::npos && std::none_of(h.value.begin(), h.value.end(), bad);
}

}  // namespace

std::string refusalOf(const HttpPolicy& policy, const std::string& url) {
    const auto parsed = text::parseUrl(url);
    if (!parsed) return "The address is not a web address the app can use.";
    if (parsed->scheme == "http" && !(policy.allowLoopbackHttp && text::isLoopbackHost(parsed->host))) {
        return "Only secure (https) addresses can be reached.";
    }
    const std::string origin = text::originOf(*parsed);
    const bool allowed = std::any_of(policy.origins.begin(), policy.origins.end(),
                                     [&](const std::string& o) { return text::originOf(o) == origin; });
    return allowed ? std::string() : "The app is not set up to reach " + origin + ".";
}

CurlHttpClient::CurlHttpClient(HttpPolicy policy) : policy_(std::move(policy)) {}

Result<ports::HttpResponse> CurlHttpClient::send(const ports::HttpRequest& request) {
    using Failure = Result<ports::HttpResponse>;
    if (const std::string why = refusalOf(policy_, request.url); !why.empty()) return Failure::failure(why);
    if (!std::all_of(request.headers.begin(), request.headers.end(), headerIsSafe)) {
        return Failure::failure("A request header has a line break in it.");
    }
    // libcurl (and the TLS library under it) starts on the first request, so an app that never
    // goes online never pays for it.
    initialiseCurlOnce();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return Failure::failure("The network client could not start.");
    curl_slist* headerList = nullptr;
    for (const auto& h : request.headers) headerList = curl_slist_append(headerList, (h.name + ": " + h.value).c_str());
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, curl_slist_free_all);

    Exchange exchange;
    exchange.limit = policy_.maxResponseBytes;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, policy_.allowLoopbackHttp ? "http,https" : "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(policy_.timeout.count()));
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "HEAD") curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);

    const CURLcode code = curl_easy_perform(c);
    if (exchange.tooLarge) return Failure::failure("The reply was larger than allowed.");
    if (code == CURLE_OPERATION_TIMEDOUT) return Failure::failure("The server took too long to answer.");
    if (code != CURLE_OK) return Failure::failure(std::string("The server could not be reached (") + curl_easy_strerror(code) + ").");
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    exchange.response.status = static_cast<int>(status);
    return std::move(exchange.response);
}

}  // namespace oxbel::host
