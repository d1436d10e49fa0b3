// The HTTPS client against a real TLS peer: a certificate is only accepted when it chains to a trusted
// certificate and names the host that was asked for.

#include "engine/net/http.hpp"
#include "tests/engine/net/tlsServer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using engine::net::HttpClient;
using engine::net::HttpError;
using engine::net::HttpResponse;
using engine::net::HttpSettings;
using tls_test::Certificate;
using tls_test::TlsServer;

namespace {

// The declared length has to match the body, whose text is 16 bytes long; change both together.
const std::string REPLY = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 16\r\n"
                          "Connection: close\r\n\r\n{\"success\":\"ok\"}";
// What the form below looks like on the wire; seeing it at the server means the request got through.
const std::string SENT_FORM = "username=Ann&score=1500";

// Creates the certificates once for the whole suite and keeps them in function-local statics,
// since suite setup has no fixture object to store them in. Problems met there are saved as text,
// and SetUp() raises them for each test: a missing openssl command skips it, any other trouble
// fails it. Within a test, postTo() performs one exchange and expectRefused() judges a rejected
// one.
class HttpsVerification : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!tls_test::opensslAvailable()) {
            skipReason() = "the openssl command is not installed; it makes the certificates and runs the TLS peer";
            return;
        }
        folder() = std::make_unique<tls_test::TempFolder>();
        if (!folder()->valid()) {
            setupFailure() = "no temporary folder for the certificates";
            return;
        }
        // Remembers only the first failure. A certificate that could not be made becomes an empty
        // one so that setup can finish; SetUp() then stops each test before it is used.
        const auto make = [](const char* stem, const char* name, const char* altNames) {
            auto made = tls_test::makeSelfSigned(folder()->path(), stem, name, altNames);
            if (!made && setupFailure().empty()) setupFailure() = made.error();
            return std::move(made).valueOr({});
        };
        certificates().localhost = make("localhost", "localhost", "DNS:localhost,IP:127.0.0.1");
        certificates().localhostNameOnly = make("localhostNameOnly", "localhost", "DNS:localhost");
        certificates().otherName = make("otherName", "other.example", "DNS:other.example");
    }

    // The certificates were made in this folder, so their files must not be needed once the suite
    // has ended.
    static void TearDownTestSuite() { folder().reset(); }

    void SetUp() override {
        // The skip comes first because no certificates exist in that case. After a skip or a fatal
        // failure here, GoogleTest does not run the test body.
        if (!skipReason().empty()) GTEST_SKIP() << skipReason();
        ASSERT_TRUE(setupFailure().empty()) << setupFailure();
    }

    struct Certificates {
        Certificate localhost;         // localhost and 127.0.0.1
        Certificate localhostNameOnly; // localhost, not its address
        Certificate otherName;         // other.example only
    };
    static Certificates& certificates() {
        static Certificates made;
        return made;
    }

    // Serves `presented`, posts to it by `host` trusting `trusted` (system CAs when empty), and returns the
    // one answer the client gives; `server` stays up for the caller to read what it received.
    HttpResponse postTo(const Certificate& presented, const std::string& trusted, const std::string& host) {
        auto started = TlsServer::start(presented, REPLY);
        if (!started) {
            // The recorded failure marks the test as failed, whatever the caller goes on to check
            // in the default answer.
            ADD_FAILURE() << started.error();
            return {};
        }
        // Kept in the fixture so that its output can be read after the client is gone. In a loop
        // over cases this replaces the previous peer, whose output is lost.
        server = std::move(*started);
        HttpSettings settings;
        settings.connectTimeoutMs = 2000;
        settings.totalTimeoutMs = 4000;
        settings.caFile = trusted;
        HttpClient client(settings);
        std::vector<HttpResponse> answers;
        client.post("https://" + host + ":" + std::to_string(server->port()) + "/api/createScore",
                    {{"username", "Ann"}, {"score", "1500"}},
                    [&answers](const HttpResponse& answer) { answers.push_back(answer); });
        // Six seconds exceed the client's own limit of four, so a stalled request should end as a
        // timeout answer and not as a missing one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            client.waitForActivity(50);
            client.poll();
        }
        // Gives a wrongly repeated answer the chance to arrive before the count is checked.
        for (int frame = 0; frame < 3; ++frame) client.poll();
        if (answers.size() != 1) {
            ADD_FAILURE() << "expected exactly one answer, got " << answers.size();
            return {};
        }
        return answers.front();
    }

    // A refused peer: an error of the verification kind, no status, and nothing of the form reached it.
    void expectRefused(const HttpResponse& answer) {
        EXPECT_TRUE(answer.isError);
        EXPECT_EQ(answer.error, HttpError::tlsVerification) << answer.errorMessage;
        // Verification happens during the handshake, before any HTTP reply, so there is no status
        // to report.
        EXPECT_EQ(answer.status, 0);
        EXPECT_FALSE(answer.errorMessage.empty());
        // Null when no peer could be started; postTo() has already recorded that failure.
        if (server) {
            EXPECT_EQ(server->output().find(SENT_FORM), std::string::npos) << server->output();
        }
    }

    std::unique_ptr<TlsServer> server;

private:
    // Returns a reference to a static built on first use, so the same function serves suite setup
    // for writing and SetUp() for reading.
    static std::string& skipReason() {
        static std::string reason;
        return reason;
    }
    static std::string& setupFailure() {
        static std::string failure;
        return failure;
    }
    static std::unique_ptr<tls_test::TempFolder>& folder() {
        static std::unique_ptr<tls_test::TempFolder> made;
        return made;
    }
};

// The certificate is held by reference and must outlive the case; the ones used here live in a
// static until the program ends. The host is what the client asks for, which decides the name that
// is checked.
struct Case {
    const char* name;
    const Certificate& presented;
    std::string trusted; // empty: the system's CAs
    const char* host;
};

} // namespace

TEST_F(HttpsVerification, AnUntrustedSelfSignedCertificateIsRefused) {
    const auto& made = certificates();
    // The presented certificate covers both the name and the address, so the host check has
    // nothing to object to and only the lack of trust can cause the refusal.
    const std::vector<Case> cases = {
        {"system CAs, by address", made.localhost, "", "127.0.0.1"},
        {"system CAs, by name", made.localhost, "", "localhost"},
        {"only another certificate trusted", made.localhost, made.otherName.certificateFile, "127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(postTo(c.presented, c.trusted, c.host));
    }
}

TEST_F(HttpsVerification, ATrustedCertificateForTheHostIsAccepted) {
    const auto& made = certificates();
    // A self-signed certificate is its own issuer, so naming its file as the trusted one completes
    // the chain. The last case shows that the address may be absent from the certificate as long
    // as the client asks by name.
    const std::vector<Case> cases = {
        {"by address", made.localhost, made.localhost.certificateFile, "127.0.0.1"},
        {"by name", made.localhost, made.localhost.certificateFile, "localhost"},
        {"by name, certificate without the address", made.localhostNameOnly,
         made.localhostNameOnly.certificateFile, "localhost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse answer = postTo(c.presented, c.trusted, c.host);
        EXPECT_FALSE(answer.isError) << answer.errorMessage;
        EXPECT_EQ(answer.error, HttpError::none);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, R"({"success":"ok"})");
        // Stops here if there is no peer, since the next line dereferences the pointer.
        ASSERT_TRUE(server);
        // The peer's output may lag behind the client's answer, so it is waited for before being
        // searched.
        const std::string& received = server->waitForOutput(SENT_FORM, 3000);
        // The space after the path marks its end, so a longer path would not match.
        EXPECT_NE(received.find("POST /api/createScore "), std::string::npos) << received;
        EXPECT_NE(received.find(SENT_FORM), std::string::npos) << received;
    }
}

TEST_F(HttpsVerification, ATrustedCertificateForAnotherHostIsRefused) {
    const auto& made = certificates();
    // Each case trusts the very certificate that is presented, so the chain is in order and the
    // refusal has to come from the host: other.example, for instance, does not match localhost.
    const std::vector<Case> cases = {
        {"issued for another name, by address", made.otherName, made.otherName.certificateFile, "127.0.0.1"},
        {"issued for another name, by name", made.otherName, made.otherName.certificateFile, "localhost"},
        // The same trusted certificate that is accepted by name: only the host name check can refuse it.
        {"issued for the name, asked by address", made.localhostNameOnly, made.localhostNameOnly.certificateFile,
         "127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(postTo(c.presented, c.trusted, c.host));
    }
}
