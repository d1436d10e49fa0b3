/*
 * Runs the form encoder, the HTTP client and the JSON parser, mostly against a local test server.
 * The client tests share one pattern: post() registers a request and returns its id, the test
 * polls until nothing is pending, and handlers run from inside poll(), not from post(). Handlers
 * store what they get in local variables, so the tests can count answers as well as read them. The
 * server keeps the requests it received, which shows both what was sent and that refused addresses
 * led to no contact.
 */
#include "engine/net/http.hpp"
#include "engine/net/json.hpp"
#include "tests/support/httpServer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using engine::net::encodeForm;
using engine::net::FormFields;
using engine::net::HttpClient;
using engine::net::HttpResponse;
using engine::net::HttpSettings;
using test_support::HttpReply;
using test_support::HttpRequest;
using test_support::HttpServer;

namespace {

// Polls like the game loop does, waiting on the sockets in between, until nothing is pending.
void pollUntilDone(HttpClient& client, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    // Reaching the deadline only ends the wait and reports nothing; a request that never finishes
    // shows up in the caller's count of answers. The steady clock does not jump when the system
    // time is changed.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.waitForActivity(20);
        client.poll();
    }
}

// Collects every answer a request gets.
struct Answers {
    std::vector<HttpResponse> got;
    engine::net::ResponseHandler handler() {
        // The handler keeps a pointer to this object, so the object must not be moved or destroyed
        // while a poll() can still run the handler.
        return [this](const HttpResponse& r) { got.push_back(r); };
    }
};

HttpSettings shortTimeouts() {
    HttpSettings settings;
    settings.connectTimeoutMs = 1000;
    // Shorter than the connect limit, so this is the limit that ends a stalled request. The
    // failure table relies on it with a reply delayed by 3000 ms.
    settings.totalTimeoutMs = 300;
    settings.allowLoopbackHttp = true; // the test server speaks plain http on 127.0.0.1
    return settings;
}

} // namespace

TEST(EncodeForm, PercentEncodesEveryNameAndValue) {
    // Encoding works on UTF-8 bytes, so the single letter Ł turns into %C5%81. A space becomes %20
    // and not +, while a literal + becomes %2B. Letters, digits and - . _ ~ stay as they are, an
    // empty value keeps its equals sign, and names are encoded like values.
    const std::vector<std::pair<FormFields, std::string>> cases = {
        {{}, ""},
        {{{"a", "1"}}, "a=1"},
        {{{"username", "Tom & Jerry"}, {"score", "1200"}}, "username=Tom%20%26%20Jerry&score=1200"},
        {{{"x", "a=b+c"}}, "x=a%3Db%2Bc"},
        {{{"empty", ""}, {"k", "v"}}, "empty=&k=v"},
        {{{"name", "Łucja żółw"}}, "name=%C5%81ucja%20%C5%BC%C3%B3%C5%82w"},
        {{{"keep", "AZaz09-._~"}}, "keep=AZaz09-._~"},
        {{{"odd key&", "%/?#"}}, "odd%20key%26=%25%2F%3F%23"},
    };
    for (const auto& [fields, expected] : cases) EXPECT_EQ(encodeForm(fields), expected);
}

TEST(HttpClient, PostsTheFormAndAnswersOnceWithTheBody) {
    HttpServer server([](const HttpRequest&) { return HttpReply{200, R"({"success":"Score saved"})"}; });
    HttpClient client(shortTimeouts());
    Answers answers;
    // The user name contains &, =, + and a space, which would split or change the field if they
    // were sent bare.
    const FormFields form = {{"api_key", "0123abcd"}, {"username", "A&B=C+D E"}, {"score", "1500"}};
    client.post(server.url("/api/createScore"), form, answers.handler());
    EXPECT_TRUE(answers.got.empty()); // never from inside post
    EXPECT_EQ(client.pending(), 1u);
    pollUntilDone(client);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_FALSE(answers.got[0].isError) << answers.got[0].errorMessage;
    EXPECT_EQ(answers.got[0].error, engine::net::HttpError::none);
    EXPECT_EQ(answers.got[0].status, 200);
    EXPECT_EQ(answers.got[0].body, R"({"success":"Score saved"})");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/createScore");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(test_support::decodeForm(requests[0].body), form); // the name arrives whole, in one field

    // Further polls must not deliver the same answer again.
    for (int frame = 0; frame < 5; ++frame) client.poll();
    EXPECT_EQ(answers.got.size(), 1u);
}

TEST(HttpClient, EveryFailureKindGivesExactlyOneErrorAnswer) {
    // With refused set, the request goes to a port that turns connections away and the running
    // server is left out. A status of 0 means no HTTP status was received.
    struct Case {
        const char* name;
        HttpReply reply;
        bool refused;
        long status;
        engine::net::HttpError error;
    };
    using engine::net::HttpError;
    // A complete reply with status 500 or 404 still counts as an error and keeps its status. The
    // others end without one: a 3000 ms delay exceeds the 300 ms limit and gives a timeout, while
    // a hang-up and a refused connection are both transfer errors.
    const std::vector<Case> cases = {
        {"server error", HttpReply{500, R"({"error":"boom"})"}, false, 500, HttpError::status},
        {"not found", HttpReply{404, "missing"}, false, 404, HttpError::status},
        {"slower than the timeout", HttpReply{200, "late", "text/plain", 3000}, false, 0, HttpError::timeout},
        {"hang-up without reply", HttpReply{200, "", "text/plain", 0, true}, false, 0, HttpError::transfer},
        {"refused connection", HttpReply{}, true, 0, HttpError::transfer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server([&](const HttpRequest&) { return c.reply; });
        HttpClient client(shortTimeouts());
        Answers answers;
        const std::string url =
            c.refused ? "http://127.0.0.1:" + std::to_string(HttpServer::refusedPort()) + "/x" : server.url("/x");
        const auto started = std::chrono::steady_clock::now();
        client.post(url, {{"a", "1"}}, answers.handler());
        pollUntilDone(client);
        for (int frame = 0; frame < 5; ++frame) client.poll();
        // Exactly one answer is needed before got[0] is read; a wrong count ends the whole test,
        // not just this case.
        ASSERT_EQ(answers.got.size(), 1u);
        const auto& answer = answers.got[0];
        EXPECT_TRUE(answer.isError);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.error, c.error) << answer.errorMessage;
        EXPECT_FALSE(answer.errorMessage.empty());
        // Lies between the 300 ms limit and the 3000 ms delay, so passing shows that the client
        // gave up and did not wait for the late reply.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
        if (c.status == 500) {
            EXPECT_EQ(answer.body, R"({"error":"boom"})"); // the service's text is kept
        }
    }
}

TEST(HttpClient, AGarbageBodyIsDeliveredAndFailsToParseAsAValue) {
    HttpServer server([](const HttpRequest&) { return HttpReply{200, "<html>not json {", "text/html"}; });
    HttpClient client(shortTimeouts());
    Answers answers;
    client.post(server.url("/api/getScores"), {{"limit", "10"}}, answers.handler());
    pollUntilDone(client);
    ASSERT_EQ(answers.got.size(), 1u);
    // The client judges the transfer, not the content: status 200 is a success even when the body
    // is not what the caller hoped for.
    EXPECT_FALSE(answers.got[0].isError);
    EXPECT_EQ(answers.got[0].body, "<html>not json {");
    const auto parsed = engine::net::parseJson(answers.got[0].body);
    // A parse failure comes back as a value that tests false and carries its reason, so callers
    // check it instead of catching an exception.
    EXPECT_FALSE(parsed);
    EXPECT_FALSE(parsed.error().empty());
}

TEST(HttpClient, HttpsToAPlainServerFailsTheHandshake) {
    HttpServer server([](const HttpRequest&) { return HttpReply{200, "{}"}; });
    HttpClient client(shortTimeouts());
    Answers answers;
    // The client opens with a TLS hello, which a plain http server cannot answer in kind.
    client.post("https://127.0.0.1:" + std::to_string(server.port()) + "/x", {}, answers.handler());
    pollUntilDone(client);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_TRUE(answers.got[0].isError);
    // No certificate was ever seen, so this is not a verification failure.
    EXPECT_NE(answers.got[0].error, engine::net::HttpError::tlsVerification) << answers.got[0].errorMessage;
    // Only two kinds are ruled out; which of the remaining ones is reported is left open.
    EXPECT_NE(answers.got[0].error, engine::net::HttpError::none);
}

TEST(HttpClient, ARequestThatCannotStartStillAnswersOnceAtTheNextPoll) {
    HttpClient client(shortTimeouts());
    Answers answers;
    // One address has an unsupported scheme and the other is empty. Neither error may surface
    // inside post(), so callers meet failures in the same place as other answers.
    client.post("gopher://127.0.0.1/", {}, answers.handler());
    client.post("", {}, answers.handler());
    EXPECT_TRUE(answers.got.empty());
    // The helper polls only while pending() is above zero, so requests that could not start must
    // count as pending, or their answers would never be delivered.
    pollUntilDone(client);
    ASSERT_EQ(answers.got.size(), 2u);
    EXPECT_TRUE(answers.got[0].isError);
    EXPECT_TRUE(answers.got[1].isError);
}

TEST(HttpClient, ADroppedRequestNeverAnswers) {
    // The reply echoes the path, which tells the requests apart. The 200 ms delay is below the 300
    // ms limit, so the slow request would have succeeded had it not been dropped.
    HttpServer server([](const HttpRequest& r) {
        return HttpReply{200, r.path, "text/plain", r.path == "/slow" ? 200 : 0};
    });
    HttpClient client(shortTimeouts());
    Answers answers;
    const auto slow = client.post(server.url("/slow"), {}, answers.handler());
    const auto fast = client.post(server.url("/fast"), {}, answers.handler());
    const auto kept = client.post(server.url("/kept"), {}, answers.handler());
    client.drop(slow);
    client.drop(fast);
    client.drop(fast);   // twice is harmless
    client.drop(999999); // unknown too
    // Dropping takes effect without a poll: three requests posted less two dropped leaves one.
    EXPECT_EQ(client.pending(), 1u);
    pollUntilDone(client);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_EQ(answers.got[0].body, "/kept");
    (void)kept;
}

TEST(HttpClient, AHandlerMayDropAnotherFinishedRequestOrDestroyTheClient) {
    HttpServer server([](const HttpRequest& r) { return HttpReply{200, r.path}; });
    {
        HttpClient client(shortTimeouts());
        std::vector<std::string> got;
        // Declared before the first post because that handler captures it by reference. The real
        // id is stored once the second post returns, which is early enough since handlers wait for
        // poll().
        engine::net::RequestId second = 0;
        const auto first = client.post(server.url("/1"), {}, [&](const HttpResponse& r) {
            got.push_back(r.body);
            client.drop(second);
        });
        second = client.post(server.url("/2"), {}, [&](const HttpResponse& r) {
            got.push_back(r.body);
            client.drop(first);
        });
        pollUntilDone(client);
        EXPECT_EQ(got.size(), 1u); // whichever came first dropped the other
    }
    {
        // Held by pointer so that a handler can destroy the client while its poll() is still
        // running.
        auto client = std::make_unique<HttpClient>(shortTimeouts());
        int calls = 0;
        for (int i = 0; i < 3; ++i) {
            client->post(server.url("/gone"), {}, [&](const HttpResponse&) {
                // Counted before the reset, because destroying the client may destroy this handler
                // too; nothing is read through the captures afterwards.
                ++calls;
                client.reset();
            });
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // pollUntilDone() would go on using its reference after the client is gone, so this loop
        // tests the pointer before each round.
        while (client && std::chrono::steady_clock::now() < deadline) {
            client->waitForActivity(20);
            client->poll();
        }
        EXPECT_FALSE(client);
        // Three requests were posted; the first answer destroys the client, and the other two must
        // not answer.
        EXPECT_EQ(calls, 1);
    }
}

TEST(HttpClient, ManyRequestsAnswerEachTheirOwn) {
    HttpServer server([](const HttpRequest& r) { return HttpReply{200, r.body}; });
    HttpClient client(shortTimeouts());
    // Keeps a list for each request number, so a doubled answer or one given to the wrong handler
    // would be noticed.
    std::map<int, std::vector<std::string>> got;
    for (int i = 0; i < 12; ++i) {
        // The number is captured by value because the handlers run after the loop has moved on;
        // the map is shared by reference.
        client.post(server.url("/echo"), {{"n", std::to_string(i)}},
                    [&got, i](const HttpResponse& r) { got[i].push_back(r.body); });
    }
    pollUntilDone(client);
    ASSERT_EQ(got.size(), 12u);
    for (const auto& [i, bodies] : got) {
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0], "n=" + std::to_string(i));
    }
}

TEST(HttpClient, DestroyingTheClientWithRequestsInFlightAnswersNothing) {
    // The 100 ms delay keeps the reply from being ready at the single poll() made before the
    // client is destroyed.
    HttpServer server([](const HttpRequest&) { return HttpReply{200, "x", "text/plain", 100}; });
    int calls = 0;
    {
        HttpClient client(shortTimeouts());
        client.post(server.url("/a"), {}, [&](const HttpResponse&) { ++calls; });
        client.poll();
    }
    EXPECT_EQ(calls, 0);
}

TEST(HttpClient, OnlyHttpsAddressesAreContacted) {
    HttpServer server([](const HttpRequest&) { return HttpReply{200, "{}"}; });
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string url;
        bool allowLoopbackHttp;
    };
    // The http entries carry the port of the running server, so one that slipped through would
    // appear in its request list. In the entry with @, the text before that sign is a user name
    // and the real host is localhost; comparing only the start of the address would wrongly let it
    // pass.
    const std::vector<Case> refused = {
        {"http://127.0.0.1:" + port + "/x", false},         // plain http without the test switch
        {"HTTP://127.0.0.1:" + port + "/x", false},
        {"http://localhost:" + port + "/x", true},          // the switch allows 127.0.0.1 only
        {"http://127.0.0.1:" + port + "@localhost:" + port + "/x", true}, // 127.0.0.1 as a user name
        {"ftp://127.0.0.1:" + port + "/x", true},
        {"file:///etc/passwd", true},
        {"127.0.0.1:" + port + "/x", true},                 // no scheme at all
        {"", true},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.url);
        HttpSettings settings = shortTimeouts();
        settings.allowLoopbackHttp = c.allowLoopbackHttp;
        HttpClient client(settings);
        Answers answers;
        client.post(c.url, {{"api_key", "secret"}}, answers.handler());
        pollUntilDone(client);
        ASSERT_EQ(answers.got.size(), 1u);
        EXPECT_TRUE(answers.got[0].isError);
        EXPECT_EQ(answers.got[0].error, engine::net::HttpError::address);
        EXPECT_EQ(answers.got[0].errorMessage.find("127.0.0.1"), std::string::npos); // the address is not logged
    }
    EXPECT_TRUE(server.requests().empty());

    // Counterpart to the refusals: the same server does answer an allowed address, so the empty
    // request list above is not due to an unreachable server.
    HttpClient allowed(shortTimeouts());
    Answers answers;
    allowed.post(server.url("/x"), {}, answers.handler());
    pollUntilDone(allowed);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_FALSE(answers.got[0].isError) << answers.got[0].errorMessage;
}

TEST(HttpClient, AReplyLargerThanTheLimitIsDroppedWithOneErrorAnswer) {
    // Taken from the default settings, which the clients below keep, so the reply sizes follow the
    // limit in force.
    const std::size_t limit = HttpSettings{}.maxReplyBytes;
    EXPECT_EQ(limit, 1024u * 1024u);
    HttpServer server([limit](const HttpRequest& r) {
        // With a limit of 1,048,576 bytes, /over sends 1,048,577, /huge sends 8,388,608 and other
        // paths send exactly the limit.
        const std::size_t size = r.path == "/huge" ? 8 * limit : r.path == "/over" ? limit + 1 : limit;
        return HttpReply{200, std::string(size, 'x'), "text/plain"};
    });
    HttpSettings settings = shortTimeouts();
    // Large replies need more time than the usual 300 ms; otherwise a timeout could be reported in
    // place of tooLarge.
    settings.totalTimeoutMs = 5000;
    for (const std::string path : {"/over", "/huge"}) {
        SCOPED_TRACE(path);
        HttpClient client(settings);
        Answers answers;
        client.post(server.url(path), {}, answers.handler());
        pollUntilDone(client);
        for (int frame = 0; frame < 5; ++frame) client.poll();
        ASSERT_EQ(answers.got.size(), 1u);
        EXPECT_TRUE(answers.got[0].isError);
        EXPECT_EQ(answers.got[0].error, engine::net::HttpError::tooLarge) << answers.got[0].errorMessage;
        // The part received before the limit was passed is not handed over, and the message stays
        // short however big the reply was.
        EXPECT_TRUE(answers.got[0].body.empty());
        EXPECT_LT(answers.got[0].errorMessage.size(), 100u);
    }
    HttpClient client(settings);
    Answers answers;
    client.post(server.url("/limit"), {}, answers.handler());
    pollUntilDone(client);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_FALSE(answers.got[0].isError) << answers.got[0].errorMessage;
    EXPECT_EQ(answers.got[0].body.size(), limit); // a reply of exactly the limit arrives whole
}

TEST(ParseJson, TheReasonQuotesAtMostAShortExcerptOfTheText) {
    // An opening quote that is never closed, followed by 300,000 letters: an error that quoted its
    // input in full would be just as long.
    const std::string unterminated = "\"" + std::string(300000, 'a');
    const auto parsed = engine::net::parseJson(unterminated);
    ASSERT_FALSE(parsed);
    EXPECT_FALSE(parsed.error().empty());
    // The failure output is cut as well, so a reason that grew too long would not flood the test
    // log.
    EXPECT_LT(parsed.error().size(), 300u) << parsed.error().substr(0, 300);
}
