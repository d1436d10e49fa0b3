#pragma once
// HTTPS requests on libcurl's multi interface, polled from the main loop: no threads in game code.
// Every request gets exactly one answer, delivered from poll(), unless it was dropped first.
// Only https addresses are served (tests may allow plain http to 127.0.0.1), and a reply may hold at
// most maxReplyBytes: a larger one is dropped while it arrives and answered with an error.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpSettings {
    long connectTimeoutMs = 10000;
    // The whole request, connecting included; a request still running then answers with an error.
    long totalTimeoutMs = 20000;
    // Extra CA bundle for tests; empty uses the system's.
    std::string caFile;
    // The most a reply's body may hold.
    std::size_t maxReplyBytes = 1024 * 1024;
    // Tests only: also plain http, to 127.0.0.1 and nowhere else.
    bool allowLoopbackHttp = false;
};

// Why a request failed, for callers that act on the cause rather than only log it.
enum class HttpError {
    none,
    setup,           // the request could not be set up or started
    address,         // the address is not https (or not http to 127.0.0.1 where tests allow it)
    tooLarge,        // the reply's body grew past maxReplyBytes; the transfer was dropped
    timeout,         // connecting or the whole request took longer than the settings allow
    tlsVerification, // the peer's certificate or host name was refused, or no trusted certificates could be read
    transfer,        // any other failed transfer: no connection, TLS handshake failure, broken reply
    status,          // a reply came with a status outside 200-299
};

struct HttpResponse {
    // A failed transfer (no connection, timeout, TLS failure) or a status outside 200-299.
    bool isError = false;
    HttpError error = HttpError::none; // none exactly when isError is false
    long status = 0;          // HTTP status, 0 when none came
    std::string body;         // the response text; empty when the reply was too large
    std::string errorMessage; // why it failed, for the log (never the address or the body)
};

using FormFields = std::vector<std::pair<std::string, std::string>>;
using RequestId = std::uint64_t;
using ResponseHandler = std::function<void(const HttpResponse&)>;

// "a=1&b=x%20y": every name and value percent-encoded.
std::string encodeForm(const FormFields& fields);

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // POSTs a form body (application/x-www-form-urlencoded) over https, with the peer's certificate
    // and host name verified. Any other address is answered with HttpError::address and never contacted. Never answers from inside post(): the answer arrives through
    // the handler during a later poll(), also when the request could not even start.
    RequestId post(const std::string& url, const FormFields& form, ResponseHandler onDone);
    // Forgets a request: its answer never arrives. Unknown or finished ids are ignored.
    void drop(RequestId id);
    // Drives transfers without blocking and delivers finished answers; call once a frame.
    // A handler may post, drop, or destroy the client.
    void poll();
    // Requests that have not been answered or dropped yet.
    std::size_t pending() const;
    // Blocks until a transfer has something to do or the time is up: for tools and tests, never the game loop.
    void waitForActivity(int timeoutMs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<bool> alive_;
};

} // namespace engine::net
