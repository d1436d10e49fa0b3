#pragma once
// A small HTTP/1.1 server for tests: listens on 127.0.0.1 on a free port, answers each request with what
// the test's handler says (status, body, a delay, or hanging up without a reply), and records the requests.
// One connection per request ("Connection: close"); the handler runs on the server's threads, one call at
// a time. Plain sockets, POSIX only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct HttpRequest {
    std::string method;
    std::string path; // with the query, as sent
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Wait this long before answering (the server's own wait; stopping the server cuts it short).
    int delayMs = 0;
    // Close the connection without any reply.
    bool hangUp = false;
};

class HttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    explicit HttpServer(Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t port() const;
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(std::string_view path = "/") const;
    // The requests received so far, in arrival order.
    std::vector<HttpRequest> requests() const;

    // A port on 127.0.0.1 where nothing listens (a connection there is refused).
    static std::uint16_t refusedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes "a=1&b=x%20y" (with "+" as a space) into its pairs, in order.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body);

} // namespace test_support
