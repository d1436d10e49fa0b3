/*
 * Serves HTTP on a loopback port for tests, with real sockets and threads. An acceptor thread
 * takes connections and gives each its own worker, which reads one request, records it, asks the
 * handler for a reply, sends it and closes. Threads block in poll() on their socket together with
 * a wake pipe, so a single byte written to the pipe ends all the waiting when the server is
 * destroyed. One mutex covers the recorded requests, the worker list and the handler's calls.
 */
#include "tests/support/httpServer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace test_support {

namespace {

// Owns a descriptor and closes it when destroyed; -1 means it holds none. Declaring the moves
// rules out copies, so two owners can't close the same number.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    // Swapping hands the old descriptor to `other`, which closes it when it is destroyed in turn.
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

std::string lower(std::string text) {
    // The unsigned char parameter matters: tolower() is undefined for negative values, which plain
    // char can give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return std::string(text);
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Returns -1 for anything but a hex digit, which decodeComponent uses to tell a real escape from a
// stray percent sign.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns '+' into a space and "%41" into 4 * 16 + 1 = 65, 'A'. An incomplete or non-hex escape such
// as "%4" or "%zz" is kept as it stands.
std::string decodeComponent(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// Splits first and decodes afterwards, so an escaped '&' or '=' stays inside its name or value.
// "a=1&b" gives ("a", "1") and ("b", ""); order and repeated names are kept.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!body.empty()) {
        const auto amp = body.find('&');
        const auto pair = body.substr(0, amp);
        const auto eq = pair.find('=');
        out.emplace_back(decodeComponent(pair.substr(0, eq)),
                         eq == std::string_view::npos ? std::string() : decodeComponent(pair.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        body.remove_prefix(amp + 1);
    }
    return out;
}

struct HttpServer::Impl {
    // Runs with the mutex held, so calls don't overlap. It must not call requests(), which locks
    // the same mutex.
    Handler handler;
    Fd listener;
    Fd wakeRead;
    Fd wakeWrite;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    mutable std::mutex mutex; // guards requests, workers and the handler's calls
    std::condition_variable stopped;
    std::vector<HttpRequest> requests;
    std::vector<std::thread> workers;

    // Waits until the fd is readable (or writable); false when the server stops first.
    bool waitFor(int fd, short events) const {
        // The wake byte is not read by anyone, so the pipe stays readable and wakes every thread
        // that polls it, now or later.
        pollfd fds[2] = {{fd, events, 0}, {wakeRead.get(), POLLIN, 0}};
        for (;;) {
            const int n = ::poll(fds, 2, -1);
            if (n < 0 && errno == EINTR) continue;
            // The pipe is looked at before the socket, so stopping wins even when data is ready
            // too.
            if (n <= 0 || (fds[1].revents & POLLIN)) return false;
            return true;
        }
    }

    // send() may take just part of the data, so the loop drops what went out and waits again.
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would kill
    // the test.
    bool sendAll(int fd, std::string_view data) const {
        while (!data.empty()) {
            if (!waitFor(fd, POLLOUT)) return false;
            const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Takes the connection by value, so every early return closes it.
    void serve(Fd connection) {
        const int fd = connection.get();
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        // False when the server stops, the peer closes (recv gives 0) or an error occurs; the
        // callers then give up the connection.
        const auto readMore = [&] {
            if (!waitFor(fd, POLLIN)) return false;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            data.append(buffer, static_cast<std::size_t>(got));
            return true;
        };
        // One read may bring the headers and some of the body; those extra bytes stay in `data`
        // for the body loop.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore()) return;
        }
        HttpRequest request;
        {
            // These views point into `data`, so nothing may be appended to it within this block.
            std::string_view head(data.data(), headerEnd);
            const auto lineEnd = head.find("\r\n");
            const std::string_view first = head.substr(0, lineEnd);
            const auto space1 = first.find(' ');
            // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so the path is the 2 characters
            // from 5. A query string stays part of it.
            const auto space2 = first.find(' ', space1 + 1);
            request.method = std::string(first.substr(0, space1));
            request.path = std::string(first.substr(space1 + 1, space2 - space1 - 1));
            head.remove_prefix(lineEnd == std::string_view::npos ? head.size() : lineEnd + 2);
            while (!head.empty()) {
                const auto end = head.find("\r\n");
                const std::string_view line = head.substr(0, end);
                // Names are stored in lower case, so the lookups below work however the client
                // wrote them. A repeated header keeps its last value, and a line without a colon
                // is skipped.
                const auto colon = line.find(':');
                if (colon != std::string_view::npos)
                    request.headers[lower(std::string(line.substr(0, colon)))] = trim(line.substr(colon + 1));
                if (end == std::string_view::npos) break;
                head.remove_prefix(end + 2);
            }
        }
        std::size_t length = 0;
        if (const auto found = request.headers.find("content-length"); found != request.headers.end())
            length = static_cast<std::size_t>(std::stoul(found->second));
        // A client that sends this header may hold its body back until the interim reply comes, so
        // it has to go out before the body is waited for.
        if (const auto found = request.headers.find("expect");
            found != request.headers.end() && lower(found->second) == "100-continue") {
            if (!sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return;
        }
        // The 4 skips the blank line's "\r\n\r\n": with headerEnd 60 and 70 bytes read, 6 belong
        // to the body.
        while (data.size() - (headerEnd + 4) < length) {
            if (!readMore()) return;
        }
        request.body = data.substr(headerEnd + 4, length);

        HttpReply reply;
        {
            std::lock_guard lock(mutex);
            // Recorded before the reply is made, so a client that has its answer will find its
            // request in requests().
            requests.push_back(request);
            reply = handler ? handler(request) : HttpReply{};
        }
        if (reply.delayMs > 0) {
            std::unique_lock lock(mutex);
            // The wait releases the mutex, so other requests go on during the delay. It returns
            // true once the server is stopping, and then no reply is sent.
            if (stopped.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [&] { return stopping.load(); }))
                return;
        }
        if (reply.hangUp) return;
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += reply.body;
        sendAll(fd, out);
        ::shutdown(fd, SHUT_WR);
    }

    void acceptLoop() {
        for (;;) {
            if (!waitFor(listener.get(), POLLIN)) return;
            Fd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection.get() < 0) continue;
            // Held while checking the flag and adding the worker, so none is started once the
            // destructor has set the flag.
            std::lock_guard lock(mutex);
            if (stopping) return;
            workers.emplace_back([this, c = std::move(connection)]() mutable { serve(std::move(c)); });
        }
    }
};

HttpServer::HttpServer(Handler handler) : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    impl_->wakeRead = Fd(pipeFds[0]);
    impl_->wakeWrite = Fd(pipeFds[1]);
    // If a step from here on throws, the Fd members close whatever was already opened; no thread
    // is running yet.
    impl_->listener = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (impl_->listener.get() < 0) throw std::runtime_error("socket failed");
    const int yes = 1;
    ::setsockopt(impl_->listener.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname() reads back below, so servers
    // can run side by side.
    address.sin_port = 0;
    if (::bind(impl_->listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(impl_->listener.get(), 64) != 0)
        throw std::runtime_error("bind or listen failed");
    socklen_t size = sizeof address;
    ::getsockname(impl_->listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
    impl_->port = ntohs(address.sin_port);
    // Started last, since the loop uses the handler, pipe and listener at once.
    impl_->acceptor = std::thread([this] { impl_->acceptLoop(); });
}

HttpServer::~HttpServer() {
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the mutex, so a worker about to wait out its delay can't miss the notification
        // that follows.
        impl_->stopping = true;
    }
    impl_->stopped.notify_all();
    const char wake = 1;
    [[maybe_unused]] const auto written = ::write(impl_->wakeWrite.get(), &wake, 1);
    // Joined before the workers are collected: after this no more can be added.
    impl_->acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(impl_->mutex);
        // Moved out so that the joins run without the mutex, which a worker may still need to
        // finish.
        workers.swap(impl_->workers);
    }
    for (auto& worker : workers) worker.join();
}

std::uint16_t HttpServer::port() const { return impl_->port; }

std::string HttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

std::vector<HttpRequest> HttpServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    // Copied under the lock, so the caller's list doesn't change as more requests arrive.
    return impl_->requests;
}

std::uint16_t HttpServer::refusedPort() {
    Fd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port); // closed when probe goes: nothing listens there
}

} // namespace test_support
