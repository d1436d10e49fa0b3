/*
 * Drives the score service client over real HTTP against a local fake server, then feeds the
 * replies to the functions that interpret them. A test sets the server's answer, sends a request
 * with a listener, and polls the client until nothing is pending; listeners run only from poll(),
 * never from the call that sends. The fixture shares the prepared reply with the server's handler
 * under a mutex and captures the log, so tests can also check what was logged and that the key and
 * game id were not. The last tests need no server and pass handmade replies straight to the
 * readers.
 */
#include "game/foundation/scoreoid.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"
#include "tests/support/httpServer.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using test_support::HttpReply;
using test_support::HttpRequest;
using velmar::ScorePostOutcome;
using velmar::ScoreReply;

// The key and the game id are searched for in the captured log, so they must be strings that would
// not turn up in a log line by chance.
const std::string API_KEY = "3c5effe8ba22cd7fdcf140597e732cdbe549781b";
const std::string GAME_ID = "qW3rT5yU7";

using Fields = std::vector<std::pair<std::string, std::string>>;

// A fake score service on 127.0.0.1 answering with whatever the test sets, and a client pointed at it.
class ScoreoidTest : public ::testing::Test {
protected:
    // The handler returns a copy of the reply made under the lock, so a test can set the next
    // answer while the server is running.
    ScoreoidTest()
        : server([this](const HttpRequest&) {
              const std::lock_guard lock(mutex);
              return reply;
          }) {}

    void SetUp() override {
        // Resets the global game state so that nothing set by an earlier test carries over. The
        // total timeout of 3 seconds stays well below the 10 second deadline in
        // runUntilAnswered(), so a stuck request ends as an error reply before the waiting gives
        // up.
        velmar::VELMAR = {};
        engine::net::HttpSettings http;
        http.connectTimeoutMs = 2000;
        http.totalTimeoutMs = 3000;
        configure(http);
    }

    // An empty address stands for the fake server here. A test that wants the service switched off
    // therefore has to call client.configure() itself, because passing an empty address to this
    // helper would point the client back at the server.
    void configure(engine::net::HttpSettings http, std::string address = {}) {
        http.allowLoopbackHttp = true; // the fake service speaks plain http on 127.0.0.1
        client.configure({address.empty() ? server.url("") : address, API_KEY, GAME_ID}, "linux", http);
    }
    // Every logged line is short, whatever the service sent.
    bool linesAreShort() const {
        for (const auto& line : lines)
            if (line.size() > 400) return false;
        return true;
    }
    // The answer stays in force for every later request until the next call, so one call can serve
    // a whole loop of posts.
    void answer(int status, std::string body, int delayMs = 0) {
        const std::lock_guard lock(mutex);
        reply = HttpReply{status, std::move(body), "application/json", delayMs, false};
    }

    // Runs the loop until every listener was called, then a few frames more.
    void runUntilAnswered() {
        // The deadline turns a lost answer into failed checks in the caller instead of a test that
        // hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            client.waitForActivity(20);
            client.poll();
        }
        // With nothing pending these polls should do nothing; they give a listener that is wrongly
        // called twice the chance to show up as a second reply.
        for (int frame = 0; frame < 5; ++frame) client.poll();
    }

    // Posts a score and returns every reply its listener got.
    std::vector<ScoreReply> post(long long score, const std::string& name) {
        std::vector<ScoreReply> replies;
        client.save(score, name, [&replies](const ScoreReply& r) { replies.push_back(r); });
        // Checked before any poll, which proves that save() did not call the listener directly.
        EXPECT_TRUE(replies.empty()) << "the listener runs later, from the loop";
        runUntilAnswered();
        return replies;
    }

    // The level and the text must be on the same line, so an error about something else does not
    // count.
    bool errorLogged(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(" ERROR ") != std::string::npos && line.find(text) != std::string::npos) return true;
        return false;
    }

    bool secretsLogged() const {
        for (const auto& line : lines)
            if (line.find(API_KEY) != std::string::npos || line.find(GAME_ID) != std::string::npos) return true;
        return false;
    }

    // The mutex and the reply are declared before the server because its handler uses both:
    // members are built in this order and destroyed in reverse, so they outlive the server.
    std::mutex mutex;
    HttpReply reply;
    test_support::HttpServer server;
    velmar::Scoreoid client;
    testsupport::GameLogCapture capture;
    // A reference into the capture, so the capture must be declared first. Clearing it through
    // this name clears the captured log itself.
    std::vector<std::string>& lines = capture.lines;
};

TEST_F(ScoreoidTest, PostingSendsTheFieldsInOrderAndTheNameArrivesWhole) {
    answer(200, R"({"success":"Score saved"})");
    // Each name breaks a different encoding mistake: & and = separate form fields, + can decode to
    // a space, repeated and leading spaces could be trimmed, the Polish letters take several
    // bytes, and x%20y would turn into "x y" if its percent sign were sent unescaped.
    const std::vector<std::string> names = {"Ann & Bob", "a=b", "1+1", "  two  spaces ", "Zażółć gęślą jaźń",
                                            "x%20y"};
    for (const auto& name : names) {
        const auto replies = post(4321, name);
        ASSERT_EQ(replies.size(), 1u) << name;
    }
    const auto requests = server.requests();
    // Equal counts mean that each post made exactly one request, and they make the shared index in
    // the loop below valid.
    ASSERT_EQ(requests.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, "/api/createScore");
        // The fields are a vector of pairs, so the comparison covers their order and any
        // duplicates as well as their values. The score travels as decimal text.
        const Fields expected = {{"api_key", API_KEY}, {"game_id", GAME_ID}, {"username", names[i]},
                                 {"score", "4321"},    {"response", "json"}, {"platform", "linux"},
                                 {"difficulty", "1"}};
        EXPECT_EQ(test_support::decodeForm(requests[i].body), expected) << names[i];
    }
}

TEST_F(ScoreoidTest, TheTopListAndNewPlayerRequestsSendTheirFieldsInOrder) {
    answer(200, "[]");
    client.getScores([](const ScoreReply&) {}, 10);
    // A password and email that are not given must be left out of the form altogether, not sent as
    // empty fields.
    client.newPlayer("Ola", std::nullopt, std::nullopt, [](const ScoreReply&) {});
    client.newPlayer("Ola", std::string("p&ss"), std::string("ola@example.com"), [](const ScoreReply&) {});
    runUntilAnswered();
    const auto requests = server.requests(); // in arrival order, which may differ from the order sent
    ASSERT_EQ(requests.size(), 3u);
    const Fields list = {{"api_key", API_KEY}, {"game_id", GAME_ID}, {"response", "json"}, {"platform", "linux"},
                         {"order_by", "score"}, {"order", "desc"},    {"limit", "10"},      {"difficulty", "1"}};
    const Fields player = {{"api_key", API_KEY}, {"game_id", GAME_ID}, {"username", "Ola"}, {"response", "json"},
                           {"platform", "linux"}};
    Fields playerFull = player;
    playerFull.emplace_back("password", "p&ss");
    playerFull.emplace_back("email", "ola@example.com");
    for (const auto& r : requests) {
        // Arrival order is open, so each request is recognised by its content: the path picks out
        // the top list, and five fields instead of seven pick out the player without password and
        // email.
        const auto fields = test_support::decodeForm(r.body);
        if (r.path == "/api/getScores") EXPECT_EQ(fields, list);
        else if (fields.size() == player.size()) EXPECT_EQ(fields, player);
        else EXPECT_EQ(fields, playerFull);
        EXPECT_TRUE(r.path == "/api/getScores" || r.path == "/api/createPlayer") << r.path;
    }
}

TEST_F(ScoreoidTest, PostRepliesAreClassifiedAndEachListenerRunsOnce) {
    struct Case {
        int status;
        std::string body;
        ScorePostOutcome outcome;
        std::string text;
    };
    const std::vector<Case> cases = {
        {200, R"({"success":"Score saved"})", ScorePostOutcome::Accepted, "Score saved"},
        {200, R"({"error":"Name taken"})", ScorePostOutcome::Refused, "Name taken"},
        {200, "<html>garbage", ScorePostOutcome::Failed, ""},
        {500, R"({"success":"Score saved"})", ScorePostOutcome::Failed, ""},
        {200, "", ScorePostOutcome::Failed, ""},
    };
    for (const auto& c : cases) {
        answer(c.status, c.body);
        const auto replies = post(10, "Ola");
        ASSERT_EQ(replies.size(), 1u) << c.body;
        // Only the status makes a transfer an error in these cases. Garbage or an empty body with
        // status 200 still arrives as a normal reply and fails later, when it is read.
        EXPECT_EQ(replies[0].isError, c.status != 200) << c.body;
        EXPECT_EQ(replies[0].status, c.status);
        // Drops what the client logged during the transfer, so the check below sees only the lines
        // written by readScorePostReply().
        lines.clear();
        const auto result = velmar::readScorePostReply(replies[0]);
        EXPECT_EQ(result.outcome, c.outcome) << c.status << " " << c.body;
        EXPECT_EQ(result.text, c.text) << c.body;
        if (c.status == 200) { // a failed transfer was logged by the client when it arrived
            EXPECT_EQ(errorLogged("Score service score post"), c.outcome == ScorePostOutcome::Failed) << c.body;
        }
    }
    EXPECT_FALSE(secretsLogged());
}

TEST_F(ScoreoidTest, ASlowServiceTimesOutAsATransportError) {
    engine::net::HttpSettings http;
    http.connectTimeoutMs = 300;
    http.totalTimeoutMs = 300;
    configure(http);
    // The delay is ten times the 300 ms timeout, so the client gives up long before this otherwise
    // acceptable answer arrives.
    answer(200, R"({"success":"Score saved"})", 3000);
    const auto replies = post(10, "Ola");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].isError);
    EXPECT_EQ(velmar::readScorePostReply(replies[0]).outcome, ScorePostOutcome::Failed);
    EXPECT_FALSE(secretsLogged());
}

TEST_F(ScoreoidTest, NoServiceListeningIsATransportError) {
    configure({}, "http://127.0.0.1:" + std::to_string(test_support::HttpServer::refusedPort()));
    const auto replies = post(10, "Ola");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].isError);
    // No HTTP answer was received, so there is no status to report and it stays 0.
    EXPECT_EQ(replies[0].status, 0);
    EXPECT_EQ(velmar::readScorePostReply(replies[0]).outcome, ScorePostOutcome::Failed);
    EXPECT_FALSE(secretsLogged());
}

TEST_F(ScoreoidTest, AServiceWithoutAnAddressIsOffAndEveryRequestFailsAtTheNextPoll) {
    // The empty address switches the service off. This calls the client directly because the
    // fixture's configure() would replace it with the server's address.
    client.configure({"", API_KEY, GAME_ID}, "linux");
    std::vector<ScoreReply> replies;
    const auto keep = [&replies](const ScoreReply& r) { replies.push_back(r); };
    client.save(10, "Ola", keep);
    client.getScores(keep, 10);
    client.newPlayer("Ola", std::nullopt, std::nullopt, keep);
    EXPECT_TRUE(replies.empty()) << "the listeners run later, from the loop";
    // Requests to a service that is off still count as pending until a poll answers them, so a
    // loop that waits for pending() to reach zero works the same way in both cases.
    EXPECT_EQ(client.pending(), 3u);
    client.poll();
    ASSERT_EQ(replies.size(), 3u) << "all answered at the first poll";
    for (const auto& reply : replies) {
        EXPECT_TRUE(reply.isError);
        // One of these replies answers a top list request and one a new player request, but the
        // reader can be used on all three because a reply marked as an error fails whatever its
        // body is.
        EXPECT_EQ(velmar::readScorePostReply(reply).outcome, ScorePostOutcome::Failed);
    }
    client.poll();
    EXPECT_EQ(replies.size(), 3u) << "each listener once";
    EXPECT_EQ(client.pending(), 0u);
    EXPECT_TRUE(server.requests().empty());
    // Having no address is a valid configuration, so nothing may be logged as an error.
    for (const auto& line : lines) EXPECT_EQ(line.find(" ERROR "), std::string::npos) << line;
    EXPECT_FALSE(secretsLogged());
}

TEST_F(ScoreoidTest, ARequestSentFromAnOffServicesAnswerIsAnsweredAtTheFollowingPoll) {
    client.configure({"", API_KEY, GAME_ID}, "linux");
    int answers = 0;
    client.getScores([&](const ScoreReply&) {
        // The second request is made from inside poll(). It must wait for the next poll; if it
        // were answered in the same one, a listener that always asks again would keep that poll
        // from ever returning.
        if (++answers == 1) client.getScores([&](const ScoreReply&) { ++answers; }, 5);
    }, 5);
    client.poll();
    EXPECT_EQ(answers, 1);
    client.poll();
    EXPECT_EQ(answers, 2);
}

TEST_F(ScoreoidTest, TheTopListSkipsMalformedEntriesKeepsRankOrderAndStopsAtTheLimit) {
    // With a limit of 3, Ann, Bob and Cid are taken and Dee is cut off. The five skipped entries
    // are the one without a player, the one without a score, the score "lots", the name 42 and the
    // bare string. Bob's score "750" is text but reads as a number, so it counts as valid.
    answer(200, R"([
        {"Score":{"score":900},"Player":{"username":"Ann"}},
        {"Score":{"score":800}},
        {"Score":{"score":"750"},"Player":{"username":"Bob\nSmith"}},
        {"Player":{"username":"NoScore"}},
        {"Score":{"score":"lots"},"Player":{"username":"Text"}},
        {"Score":{"score":700},"Player":{"username":42}},
        "junk",
        {"Score":{"score":650},"Player":{"username":"<b>Cid</b>"}},
        {"Score":{"score":600},"Player":{"username":"Dee"}}
    ])");
    std::vector<ScoreReply> replies;
    client.getScores([&replies](const ScoreReply& r) { replies.push_back(r); }, 3);
    runUntilAnswered();
    ASSERT_EQ(replies.size(), 1u);
    lines.clear();
    const auto list = velmar::readScoreList(replies[0], 3);
    ASSERT_TRUE(list);
    EXPECT_TRUE(errorLogged("skipped 5 malformed entries"));
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].username, "Ann");
    EXPECT_EQ((*list)[0].score, 900);
    // The line break inside the name has become a space, so a name cannot spread over two lines of
    // the list.
    EXPECT_EQ((*list)[1].username, "Bob Smith");
    EXPECT_EQ((*list)[1].score, 750);
    EXPECT_EQ((*list)[2].username, "<b>Cid</b>"); // shown as it is, never interpreted
    EXPECT_EQ((*list)[2].score, 650);
}

TEST_F(ScoreoidTest, APlainHttpServiceIsRefusedAndNeverSentTheKey) {
    answer(200, R"({"success":"Score saved"})");
    engine::net::HttpSettings http; // as the game runs: no plain http anywhere
    client.configure({server.url(""), API_KEY, GAME_ID}, "linux", http);
    const auto replies = post(10, "Ola");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].isError);
    EXPECT_EQ(velmar::readScorePostReply(replies[0]).outcome, ScorePostOutcome::Failed);
    // The refusal has to come before anything is sent, since a request that reached the server
    // would already have carried the key.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(errorLogged("not an https address"));
    EXPECT_FALSE(secretsLogged());
}

TEST_F(ScoreoidTest, AReplyPastTheLimitIsOneErrorAnswerAndOneShortLine) {
    // Every entry added ends in a comma and the last comma is then replaced by the closing
    // bracket. The result is valid JSON of just over 2 MiB, which leaves its size as the only
    // reason to reject it.
    std::string huge = "[";
    while (huge.size() < 2 * 1024 * 1024) huge += R"({"Score":{"score":900},"Player":{"username":"Ann"}},)";
    huge.back() = ']';
    answer(200, huge);
    std::vector<ScoreReply> replies;
    client.getScores([&replies](const ScoreReply& r) { replies.push_back(r); }, 10);
    runUntilAnswered();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].isError);
    EXPECT_TRUE(replies[0].response.empty());
    EXPECT_FALSE(velmar::readScoreList(replies[0], 10));
    // This is counted after readScoreList() has run, so the reader must add no line of its own for
    // a transfer that the client has already logged.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(errorLogged("larger than"));
    EXPECT_TRUE(linesAreShort());
}

TEST_F(ScoreoidTest, AnUnreadableReplyIsLoggedAsAShortExcerpt) {
    // An unclosed string, a long run of opening braces and an endless number in an unclosed list.
    // Each is below the size limit, so it reaches the JSON reader, and an error that quoted the
    // bad part in full would be half a million characters long.
    for (const std::string& body : {"\"" + std::string(500000, 'a'), std::string(500000, '{'),
                                    "[" + std::string(500000, '7')}) {
        answer(200, body);
        lines.clear();
        std::vector<ScoreReply> replies;
        client.getScores([&replies](const ScoreReply& r) { replies.push_back(r); }, 10);
        runUntilAnswered();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_FALSE(velmar::readScoreList(replies[0], 10));
        EXPECT_TRUE(errorLogged("not JSON"));
        EXPECT_TRUE(linesAreShort()) << lines.back().substr(0, 400);
    }
}

TEST(ScoreReplies, PostShapesOtherThanASuccessTextAreNotSuccess) {
    struct Case {
        ScoreReply reply;
        ScorePostOutcome outcome;
    };
    // Only text under "success" with status 200 or 201 is accepted, and that text may be empty. An
    // error text wins over a success text in the same reply, while an error that is not text gives
    // Failed and not Refused. A reply marked as a transport error fails even with a good body.
    const std::vector<Case> cases = {
        {{false, 200, R"({"success":"ok"})"}, ScorePostOutcome::Accepted},
        {{false, 201, R"({"success":""})"}, ScorePostOutcome::Accepted},
        {{true, 0, R"({"success":"ok"})"}, ScorePostOutcome::Failed},
        {{false, 302, R"({"success":"ok"})"}, ScorePostOutcome::Failed},
        {{false, 200, R"({"success":5})"}, ScorePostOutcome::Failed},
        {{false, 200, R"({"success":true})"}, ScorePostOutcome::Failed},
        {{false, 200, R"({"success":{"text":"ok"}})"}, ScorePostOutcome::Failed},
        {{false, 200, R"(["success"])"}, ScorePostOutcome::Failed},
        {{false, 200, R"("success")"}, ScorePostOutcome::Failed},
        {{false, 200, R"({})"}, ScorePostOutcome::Failed},
        {{false, 200, R"({"success":"ok"} trailing)"}, ScorePostOutcome::Failed},
        {{false, 200, R"({"success":"ok","error":"not saved"})"}, ScorePostOutcome::Refused},
        {{false, 200, R"({"error":7})"}, ScorePostOutcome::Failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velmar::readScorePostReply(c.reply).outcome, c.outcome) << c.reply.status << " " << c.reply.response;
}

TEST(ScoreReplies, ServiceTextsAreShownOnOneLine) {
    const auto result = velmar::readScorePostReply({false, 200, R"({"error":"Bad\tname\r\nTry again"})"});
    EXPECT_EQ(result.outcome, ScorePostOutcome::Refused);
    // Each control character becomes one space: the tab gives one, and the carriage return and
    // line feed together give the two before "Try".
    EXPECT_EQ(result.text, "Bad name  Try again");
}

TEST(ScoreReplies, ATopListThatIsNotAListFails) {
    for (const ScoreReply& reply : {ScoreReply{false, 200, R"({"error":"No scores"})"}, ScoreReply{false, 200, "garbage"},
                                    ScoreReply{false, 500, "[]"}, ScoreReply{true, 0, "[]"}})
        EXPECT_FALSE(velmar::readScoreList(reply, 10)) << reply.response;
    // An empty list is a valid answer and returns a value with no entries, so callers can tell "no
    // scores yet" from a failure, which returns no value.
    const auto empty = velmar::readScoreList({false, 200, "[]"}, 10);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(ScorePlatform, TheSimulatorIsNamedAsSuch) {
    // "simulator" as the first argument overrides the system name; with "device" the second
    // argument is passed through unchanged.
    EXPECT_EQ(velmar::scorePlatform("simulator", "Linux"), "simulator");
    EXPECT_EQ(velmar::scorePlatform("device", "Android"), "Android");
}

} // namespace
