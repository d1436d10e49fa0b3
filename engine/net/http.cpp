/*
 * Sends form POSTs through libcurl's multi interface and hands the replies to their handlers from
 * poll(). post() checks the address, sets up an easy handle and files it under `running`; a
 * request that fails on the way goes to `ready` with its error instead. poll() lets curl work,
 * moves finished transfers from `running` to `ready`, then calls the handlers of what is ready.
 * Between calls an id is in at most one of the two maps, which is why drop() looks in both. An
 * easy handle has to leave the multi handle before it is freed.
 */
#include "engine/net/http.hpp"

#include "engine/support/handle.hpp"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::net {

namespace {

using EasyHandle = Handle<CURL, curl_easy_cleanup>;
using MultiHandle = Handle<CURLM, curl_multi_cleanup>;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Ranges are spelled out so the locale plays no part, and UTF-8 bytes above 0x7F are encoded.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void percentEncode(std::string& out, const std::string& text) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    // The bytes must be unsigned: as a negative char, 0xC3 would index hexDigits out of range.
    // Here it gives "%C3", and a space (0x20) gives "%20".
    for (const unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0x0f];
        }
    }
}

// What a request is allowed to reach: https anywhere, plain http only to 127.0.0.1 when allowed.
bool addressAllowed(const std::string& url, bool allowLoopbackHttp) {
    const Handle<CURLU, curl_url_cleanup> parsed(curl_url());
    // Curl's own parser reads the address, and with no flags it refuses one without a scheme, such
    // as "example.com/x".
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    const auto part = [&](CURLUPart which) {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), which, &text, 0) != CURLUE_OK || !text) return std::string();
        // Curl allocates the text, so it is copied and then released with curl_free. A part that
        // is absent comes back empty and matches neither scheme.
        std::string out(text);
        curl_free(text);
        return out;
    };
    const std::string scheme = part(CURLUPART_SCHEME);
    if (scheme == "https") return true;
    // The host is compared as text and no name is looked up, so "localhost" is refused.
    return allowLoopbackHttp && scheme == "http" && part(CURLUPART_HOST) == "127.0.0.1";
}

HttpError errorOf(CURLcode result) {
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT: return HttpError::timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return HttpError::tlsVerification;
    // A body over the limit would land here too, as curl reports a write error for it; answerOf()
    // checks tooLarge before it asks.
    default: return HttpError::transfer;
    }
}

// Curl holds raw pointers to this struct and to its error buffer, so it lives on the heap and must
// stay at one address while its handle is in use.
struct Transfer {
    EasyHandle easy;
    ResponseHandler onDone;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

// Keeps the body up to its limit; past it, refuses the data, which makes curl drop the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto& transfer = *static_cast<Transfer*>(target);
    const size_t bytes = size * count;
    // The body never exceeds maxBody, so the subtraction cannot wrap, while adding the sizes
    // could. With a limit of 1000 and 900 held, 100 more bytes fit and 101 do not.
    if (bytes > transfer.maxBody - transfer.body.size()) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

} // namespace

std::string encodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Each field adds at least '=', so even a first field with an empty name and value leaves
        // text behind and the next one gets its '&'.
        if (!out.empty()) out += '&';
        percentEncode(out, name);
        out += '=';
        percentEncode(out, value);
    }
    return out;
}

struct HttpClient::Impl {
    HttpSettings settings;
    MultiHandle multi;
    RequestId nextId = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> running;
    // Answers decided without a transfer (a request that could not start), delivered at the next poll.
    std::map<RequestId, std::pair<HttpResponse, ResponseHandler>> ready;

    // Detaches the handle first because erasing the entry frees it. The id is taken by value, so a
    // caller may pass the key of the very entry that goes away.
    void remove(RequestId id) {
        const auto found = running.find(id);
        if (found == running.end()) return;
        curl_multi_remove_handle(multi.get(), found->second->easy.get());
        running.erase(found);
    }

    std::string configure(Transfer& transfer, const std::string& url, const std::string& body) {
        CURL* easy = transfer.easy.get();
        const auto ok = [](CURLcode code) { return code == CURLE_OK; };
        // The chain stops at the first option curl refuses. POSTFIELDSIZE has to come before
        // COPYPOSTFIELDS, which copies that many bytes at once; the copy is needed because post()
        // passes a temporary body. Following redirects is not switched on, so a 302 ends as
        // HttpError::status.
        const bool configured =
            ok(curl_easy_setopt(easy, CURLOPT_URL, url.c_str())) &&
            ok(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, settings.allowLoopbackHttp ? "http,https" : "https")) &&
            ok(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https")) &&
            ok(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()))) &&
            ok(curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str())) &&
            ok(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendBody)) &&
            ok(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer)) &&
            ok(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error)) &&
            ok(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs)) &&
            ok(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs)) &&
            ok(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L)) &&
            ok(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L)) &&
            ok(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L)) &&
            (settings.caFile.empty() || ok(curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str())));
        return configured ? std::string() : std::string("the request could not be set up");
    }

    // Reads the status from the easy handle and moves the body out, so it has to run before
    // remove() and only once per transfer.
    static HttpResponse answerOf(Transfer& transfer, CURLcode result) {
        HttpResponse response;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &response.status);
        if (transfer.tooLarge) {
            response.isError = true;
            response.error = HttpError::tooLarge;
            response.errorMessage = "the reply is larger than " + std::to_string(transfer.maxBody) + " bytes";
            transfer.body = {};
            return response;
        }
        response.body = std::move(transfer.body);
        // A curl failure outranks the status: a timeout halfway through a 200 reply is reported as
        // a timeout, with status 200 and the part of the body that came.
        if (result != CURLE_OK) {
            response.isError = true;
            response.error = errorOf(result);
            response.errorMessage = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
        } else if (response.status < 200 || response.status > 299) {
            response.isError = true;
            response.error = HttpError::status;
            response.errorMessage = "HTTP status " + std::to_string(response.status);
        }
        return response;
    }
};

HttpClient::HttpClient(HttpSettings settings)
    : impl_(std::make_unique<Impl>()), alive_(std::make_shared<bool>(true)) {
    // The global setup has to precede curl_multi_init().
    initCurlOnce();
    impl_->settings = std::move(settings);
    impl_->multi.reset(curl_multi_init());
}

HttpClient::~HttpClient() {
    // Handles are detached before clear() frees them; the multi handle goes later, with impl_.
    // Handlers still waiting are not called.
    for (auto& [id, transfer] : impl_->running) curl_multi_remove_handle(impl_->multi.get(), transfer->easy.get());
    impl_->running.clear();
}

RequestId HttpClient::post(const std::string& url, const FormFields& form, ResponseHandler onDone) {
    const RequestId id = impl_->nextId++;
    auto transfer = std::make_unique<Transfer>();
    transfer->onDone = std::move(onDone);
    transfer->maxBody = impl_->settings.maxReplyBytes;
    transfer->easy.reset(curl_easy_init());
    std::string failure;
    HttpError kind = HttpError::setup;
    if (!addressAllowed(url, impl_->settings.allowLoopbackHttp)) {
        failure = "the address is not an https address";
        kind = HttpError::address;
    } else if (!impl_->multi || !transfer->easy) {
        failure = "no network library available";
    } else {
        failure = impl_->configure(*transfer, url, encodeForm(form));
        if (failure.empty() && curl_multi_add_handle(impl_->multi.get(), transfer->easy.get()) != CURLM_OK)
            failure = "the request could not be started";
    }
    if (!failure.empty()) {
        HttpResponse response;
        response.isError = true;
        response.error = kind;
        response.errorMessage = failure;
        impl_->ready.emplace(id, std::make_pair(std::move(response), std::move(transfer->onDone)));
        return id;
    }
    // Only the owning pointer moves into the map, so the addresses given to curl in configure()
    // stay valid.
    impl_->running.emplace(id, std::move(transfer));
    return id;
}

void HttpClient::drop(RequestId id) {
    impl_->remove(id);
    impl_->ready.erase(id);
}

void HttpClient::poll() {
    if (impl_->multi && !impl_->running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(impl_->multi.get(), &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(impl_->multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            for (auto it = impl_->running.begin(); it != impl_->running.end(); ++it) {
                if (it->second->easy.get() != message->easy_handle) continue;
                Transfer& transfer = *it->second;
                // The result is read before remove(), because curl's message does not outlive the
                // detaching of its handle. The erase also ends `it`, hence the break.
                impl_->ready.emplace(it->first,
                                     std::make_pair(Impl::answerOf(transfer, message->data.result),
                                                    std::move(transfer.onDone)));
                impl_->remove(it->first);
                break;
            }
        }
    }
    // Answers ready now are delivered now; a handler may post (answered at a later poll), drop another
    // request (which is then not answered) or destroy the client (the rest is then never answered).
    std::vector<RequestId> due;
    // The ids are copied first, so an answer that a handler adds to `ready` waits for the next
    // poll.
    due.reserve(impl_->ready.size());
    for (const auto& entry : impl_->ready) due.push_back(entry.first);
    const std::weak_ptr<bool> alive = alive_;
    for (const RequestId id : due) {
        // A handler may have destroyed the client; the token is a local, so it can be asked
        // without touching any member.
        if (alive.expired()) return;
        // The entry is taken out before the call, so the running handler stays alive even if it
        // drops its own id or destroys the client. An empty node means an earlier handler dropped
        // this request.
        auto node = impl_->ready.extract(id);
        if (node.empty()) continue;
        auto& [response, handler] = node.mapped();
        if (handler) handler(response);
    }
}

void HttpClient::waitForActivity(int timeoutMs) {
    // With an answer already waiting, blocking would only delay it; with nothing running there is
    // nothing to wait for.
    if (!impl_->multi || impl_->running.empty() || !impl_->ready.empty()) return;
    curl_multi_poll(impl_->multi.get(), nullptr, 0, timeoutMs, nullptr);
}

std::size_t HttpClient::pending() const { return impl_->running.size() + impl_->ready.size(); }

} // namespace engine::net
