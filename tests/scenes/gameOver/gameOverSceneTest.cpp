/*
 * Tests the end-of-game scene, from the rows of its score lists to its sharing, scrolling and
 * exits. The first tests call localTopTen and markOnlineRows directly; the others run the
 * registered scene, whose requests go through scoreoid to an HTTP server owned by the test, where
 * answer() returns the canned replies. The handler and the setters share those replies under one
 * mutex. A test sets stats and replies first, then calls openGameOver(), then revealNow(), and
 * only then presses buttons, because they do nothing while the content is hidden.
 */
#include "tests/scenes/flowFixture.hpp"

#include "game/content/levelsLoader.hpp"
#include "game/foundation/popupTrovana.hpp"
#include "game/foundation/scoreoid.hpp"
#include "game/foundation/scores.hpp"
#include "game/scenes/scoreLists.hpp"
#include "tests/support/httpServer.hpp"

#include "engine/testing/harness.hpp"
#include "engine/ui/scrollView.hpp"
#include "engine/ui/textField.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>

namespace velmar::testing {
namespace {

using test_support::HttpReply;
using test_support::HttpRequest;

// ---- the local list as rows ----

TEST(LocalTopTen, AnEmptyHistoryGivesThisGameAtRankOne) {
    // The current score is passed apart from the history, so it gets a row of its own even when
    // nothing was stored before.
    const auto rows = localTopTen(500, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].thisGame);
}

TEST(LocalTopTen, TenHigherScoresLeaveThisGameOut) {
    std::vector<ScoreHistoryEntry> history;
    // The history is built in rising order, 1001 to 1010, while the result must start with 1010,
    // so the call has to sort. With 999 there are eleven candidates for ten rows, and the lowest
    // one drops out.
    for (int i = 1; i <= 10; ++i) history.push_back({1000 + i, 1000.0 + i});
    const auto rows = localTopTen(999, history);
    ASSERT_EQ(rows.size(), 10u);
    for (const auto& row : rows) EXPECT_FALSE(row.thisGame);
    EXPECT_EQ(rows.front().score, 1010);
}

TEST(LocalTopTen, TheKeyZeroIsNeverAScore) {
    // If the entry under key 0 counted, its 99999 would lead the list. It is skipped, so 20 comes
    // first and this game's 10 second.
    const auto rows = localTopTen(10, {{0, 99999}, {1700000000, 20}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].score, 20);
    EXPECT_TRUE(rows[1].thisGame);
}

TEST(OnlineRows, OwnRowsNeedTheScoreAndTheRememberedName) {
    // The rows vary the score and the name separately: the second has only the score right, the
    // third only the name. The first and last match on both, so more than one row can be marked.
    const std::vector<OnlineScore> list{{900, "Ola"}, {900, "Jan"}, {800, "Ola"}, {900, "Ola"}};
    const auto rows = markOnlineRows(list, 900, std::string("Ola"));
    EXPECT_TRUE(rows[0].own);
    EXPECT_FALSE(rows[1].own);
    EXPECT_FALSE(rows[2].own);
    EXPECT_TRUE(rows[3].own);
    // Without a remembered name a matching score is not enough, so even the 900 rows stay
    // unmarked.
    for (const auto& row : markOnlineRows(list, 900, std::nullopt)) EXPECT_FALSE(row.own);
}

// ---- the scene with the fake score service on 127.0.0.1 ----

class GameOverTest : public FlowFixture {
protected:
    explicit GameOverTest(engine::HarnessSettings settings = {})
        : FlowFixture(settings), server([this](const HttpRequest& request) { return answer(request); }) {}

    void SetUp() override {
        FlowFixture::SetUp();
        engine::net::HttpSettings http;
        // The score server listens on 127.0.0.1. Both time limits below are shorter than the ten
        // seconds settle() waits, so a request without an answer fails before settle() gives up.
        http.allowLoopbackHttp = true;
        http.connectTimeoutMs = 2000;
        http.totalTimeoutMs = 3000;
        scoreoid.configure({server.url(""), "3c9a1f0e5b2d4068a9e1f7c3b5d2e4a6c8f0b1d7", "qW3rT5yU7"}, "linux", http);
        // The hook lets the runtime poll for replies, so no test has to call poll() itself.
        // TearDown needs the id to remove it.
        pollHook = harness.runtime().addPollHook([] { scoreoid.poll(); });
        harness.runtime().scenes().registerScene("saveGameScene", engine::makeScene([this](const std::any&) {
            entered.push_back("saveGameScene");
            return engine::Group::create();
        }));
        // With no lives left the game counts as lost, so each test starts from a loss unless it
        // changes the level and the lives.
        stats.level = 30;
        stats.lifes = 0;
        stats.score = 1500;
    }
    void TearDown() override {
        // This runs before the base class takes the runtime down. scoreoid is shared by all tests,
        // so it must also be pointed away from this test's server, which ends with the fixture
        // object.
        harness.runtime().removePollHook(pollHook);
        scoreoid.configure(settings().scoreService, "simulator");
        FlowFixture::TearDown();
    }

    HttpReply answer(const HttpRequest& request) {
        const std::lock_guard lock(mutex);
        if (request.path == "/api/getScores") {
            ++listRequests;
            // Only the first list request is slowed, so that a later one can overtake it. The
            // delay goes on a copy, because listReply itself must stay quick for the next request.
            if (listRequests == 1 && firstListDelayMs > 0) {
                HttpReply slow = listReply;
                slow.delayMs = firstListDelayMs;
                return slow;
            }
            return listReply;
        }
        // Every path other than the list counts as a post. The body is kept as it was sent, still
        // form encoded, for the tests to decode.
        posts.push_back(request.body);
        return postReply;
    }
    // The whole reply is replaced, including its delay, which goes back to 0. setPost() does the
    // same, so a test that wants a slow post sets delayMs after calling it.
    void setList(int status, std::string body) {
        const std::lock_guard lock(mutex);
        listReply = HttpReply{status, std::move(body), "application/json", 0, false};
    }
    void setPost(int status, std::string body) {
        const std::lock_guard lock(mutex);
        postReply = HttpReply{status, std::move(body), "application/json", 0, false};
    }
    // Runs frames until every request was answered (real waits for the server, one frame each step).
    void settle() {
        // The server answers in real time, which the manual clock does not follow, so the limit is
        // taken from the steady clock. A request that hangs then ends in failed expectations
        // instead of a test that never returns.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (scoreoid.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            scoreoid.waitForActivity(20);
            harness.stepFrames(1);
        }
        // These frames run even when nothing was pending, so that changes started by the last
        // reply are in place before the test looks.
        harness.stepFrames(3);
    }
    // Returns with the lists answered but the content still hidden; call revealNow() before using
    // the buttons.
    void openGameOver() {
        enter("gameOverScene");
        settle();
    }
    float contentAlpha() { return harness.find("gameOverContent")->alpha; }
    void touchBackground() {
        // Over the banner-free top-left corner of the score page.
        harness.tap(static_cast<float>(VELMAR.x + 8), static_cast<float>(VELMAR.y + 8), ++touchIds);
        harness.stepFrames(1);
    }
    // The first touch starts the fade, and 1100 ms is long enough for the content to reach alpha
    // 1.
    void revealNow() {
        touchBackground();
        advance(1100);
    }
    std::vector<std::string> texts(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& o : harness.findAll(name)) {
            // Removed objects can still turn up in the search, so they are skipped; otherwise a
            // list that was drawn again would be counted twice.
            if (auto t = std::dynamic_pointer_cast<engine::Text>(o); t && !t->isRemoved()) out.push_back(t->text());
        }
        return out;
    }
    // Share -> notice OK -> the name box with `name` -> OK.
    void shareAs(const std::string& name) {
        press(harness.find("share"));
        advance(200);
        tapOn(harness.find("shareNoticeOk"));
        advance(300);
        auto field = std::dynamic_pointer_cast<engine::ui::TextField>(harness.find("inputField"));
        // A failed ASSERT returns from this helper only, so the calling test goes on to its own
        // checks.
        ASSERT_TRUE(field);
        field->setText(name);
        tapOn(harness.find("popup_ok.png"));
        // The frames and the wait let the box close and the post begin. settle() returns almost at
        // once when nothing is pending, so calling it too early would miss the request. The last
        // wait gives the popup with the result time to open.
        harness.stepFrames(3);
        advance(200);
        settle();
        advance(200);
    }
    // The session decides whether a successful share removes the slot: 1234 is the running game's,
    // any other number belongs to another game. Level 5 marks the slot as filled, as a removed one
    // loads with level 0.
    void writeSlot(int slot, long long session) {
        Stats record = makeStats();
        record.level = 5;
        record.session = session;
        ASSERT_TRUE(saveGame::save(slot, record));
    }

    std::mutex mutex;
    // By default the list is empty and a post succeeds, so a test sets only the reply it is about.
    HttpReply listReply{200, "[]", "application/json", 0, false};
    HttpReply postReply{200, R"({"success":"Score saved"})", "application/json", 0, false};
    int listRequests = 0;
    int firstListDelayMs = 0;
    std::vector<std::string> posts;
    // Declared after the mutex, the replies and the posts that its handler uses. Members are built
    // in this order and destroyed in reverse, so those exist for as long as the server does;
    // moving it up would break that.
    test_support::HttpServer server;
    engine::ListenerId pollHook = 0;
};

// One score is text and the other a number, and both forms must be read. The second row carries
// the fixture's score of 1500, so it becomes the player's own once the name Ola is remembered.
const char* twoRows = R"([{"Score":{"score":"2000"},"Player":{"username":"Jan"}},
                          {"Score":{"score":1500},"Player":{"username":"Ola"}}])";

struct OutcomeCase {
    int levelAfterLast; // 1: the level after the last; 0: the last
    int lifes;
    bool won;
};
class OutcomeTest : public GameOverTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, WonOnlyPastTheLastLevelWithLivesLeft) {
    const auto& c = GetParam();
    // Adding 0 leaves the player in the last level, which is not a win even with lives left;
    // adding 1 means that level was finished.
    stats.level = LEVELS.size() + c.levelAfterLast;
    stats.lifes = c.lifes;
    openGameOver();
    EXPECT_EQ(GameOverScene::isWon(), c.won);
    // Both tracks are counted, so the wrong music playing beside the right one fails too.
    EXPECT_EQ(playsOf("win_music.mp3"), c.won ? 1 : 0);
    EXPECT_EQ(playsOf("single_game_over_music.mp3"), c.won ? 0 : 1);
    EXPECT_TRUE(harness.find(c.won ? "background_end_screen_win.jpg" : "background_end_screen_loose.jpg"));
}
// The first case meets both conditions. Each of the others drops one: no lives, then a last level
// not yet passed.
INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomeTest,
                         ::testing::Values(OutcomeCase{1, 3, true}, OutcomeCase{1, 0, false}, OutcomeCase{0, 3, false}));

TEST_F(GameOverTest, EntryMarksTheSceneRaisesTheTotalsAndStoresTheScore) {
    // The kills of this game are added to the lasting total on entry. The storage is new for each
    // test, so the total starts from nothing and must come out as exactly 7, and the history holds
    // one score.
    statistics.store("monstersKilled", 7.0);
    openGameOver();
    EXPECT_EQ(game->loadedScene, "gameOverScene");
    EXPECT_EQ(statisticsGlobal.number("global_monstersKilled"), 7);
    const auto history = scores::load();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].score, 1500);
}

TEST_F(GameOverTest, TheLocalListMarksThisGameAndSortsTextScoresAsNumbers) {
    // The old scores are stored as text, where "900" would sort above "1000". Read as numbers, and
    // with this game's 950 between them, the order is 1000, 950, 900. The 5000 under key 0 must
    // not appear at all.
    auto box = openBox("scores");
    box->store(engine::storage::Key("1700000000"), std::string("900"));
    box->store(engine::storage::Key("1700000100"), std::string("1000"));
    box->store(engine::storage::Key("0"), 5000.0);
    box->save();
    stats.score = 950;
    openGameOver();
    EXPECT_EQ(texts("localScore"), (std::vector<std::string>{"1000", "900"}));
    EXPECT_EQ(texts("localScoreThisGame"), (std::vector<std::string>{"950"}));
    const auto dates = texts("localDate");
    ASSERT_EQ(dates.size(), 3u);
    // Index 1 is the middle row, where 950 belongs; it shows a label instead of a date.
    EXPECT_EQ(dates[1], "This game");
    auto own = std::dynamic_pointer_cast<engine::Text>(harness.find("localScoreThisGame"));
    EXPECT_EQ(own->color(), (engine::Color{255, 255, 1, 255}));
}

TEST_F(GameOverTest, TheOnlineListMarksTheOwnRowsByTheRememberedName) {
    // This is the remembered name. Together with the score of 1500 it picks the second row of
    // twoRows, which is then drawn under its own object names and with "You" in place of the name.
    game->username = "Ola";
    setList(200, twoRows);
    openGameOver();
    EXPECT_EQ(textOf("onlineStatus"), "");
    EXPECT_EQ(texts("onlineScore"), (std::vector<std::string>{"2000"}));
    EXPECT_EQ(texts("onlineScoreOwn"), (std::vector<std::string>{"1500"}));
    EXPECT_EQ(texts("onlineName"), (std::vector<std::string>{"Jan", "You"}));
}

TEST_F(GameOverTest, TheOnlineListDrawsEveryRowOfTheReply) {
    std::string body = "[";
    // Twelve rows are more than the ten of the local list, to show that the online list has no
    // such limit. The scores run from 5000 down to 4989 in the order of the reply.
    for (int i = 0; i < 12; ++i) {
        body += std::string(i ? "," : "") + R"({"Score":{"score":)" + std::to_string(5000 - i) +
                R"(},"Player":{"username":"P)" + std::to_string(i) + "\"}}";
    }
    setList(200, body + "]");
    openGameOver();
    const auto scores = texts("onlineScore");
    ASSERT_EQ(scores.size(), 12u);
    EXPECT_EQ(scores.front(), "5000");
    EXPECT_EQ(scores.back(), "4989");
    EXPECT_EQ(texts("onlineName").back(), "P11");
}

TEST_F(GameOverTest, AFailedOrMalformedListSaysNetworkError) {
    // Three ways to fail: an error status whose body would be a valid empty list, a body that is
    // not JSON, and valid JSON that is an object instead of a list. None of them may pass for an
    // empty list.
    for (const auto& [status, body] : {std::pair{500, std::string("[]")}, std::pair{200, std::string("not json")},
                                       std::pair{200, std::string(R"({"error":"x"})")}}) {
        setList(status, body);
        openGameOver();
        EXPECT_EQ(textOf("onlineStatus"), "Network error!") << body;
        EXPECT_TRUE(texts("onlineScore").empty());
    }
}

TEST_F(GameOverTest, TheContentShowsAfterFiveSecondsOrTheFirstTouch) {
    openGameOver();
    EXPECT_EQ(contentAlpha(), 0);
    // Still short of the five seconds. The next step brings the total past six, which covers the
    // start of the fade and its end.
    advance(4500);
    EXPECT_EQ(contentAlpha(), 0);
    advance(1600);
    EXPECT_FLOAT_EQ(contentAlpha(), 1);

    // Entering again starts from hidden content, so the first touch can be tried on its own.
    openGameOver();
    EXPECT_EQ(contentAlpha(), 0);
    revealNow();
    EXPECT_FLOAT_EQ(contentAlpha(), 1);
}

TEST_F(GameOverTest, ALossWithAchievementsShowsTheCardsAndIgnoresTheBackgroundUntilTheyEnd) {
    // The fixture's stats make this a loss, the outcome that shows cards.
    game->achievements = {{"10_achievement_poison_soul.jpg", "Poison soul"}};
    openGameOver();
    ASSERT_TRUE(harness.find("gameOverCards"));
    EXPECT_EQ(game->interfaceGroup, harness.find("gameOverCards"));
    advance(500);
    touchBackground();
    // After an accepted touch this wait would bring the content to full alpha, as in revealNow().
    // It is still 0, so the touch was ignored.
    advance(1100);
    EXPECT_EQ(contentAlpha(), 0) << "a card is still on screen";
    // No further touch is made: the content appears by itself once the cards have run out and
    // their group is gone.
    advance(6000);
    EXPECT_FLOAT_EQ(contentAlpha(), 1);
    EXPECT_FALSE(harness.find("gameOverCards"));
}

TEST_F(GameOverTest, AWinShowsNoCards) {
    // One level past the last with lives left is a win. The achievement is the same as in the test
    // of the loss, so only the outcome keeps the cards away.
    stats.level = LEVELS.size() + 1;
    stats.lifes = 2;
    game->achievements = {{"10_achievement_poison_soul.jpg", "Poison soul"}};
    openGameOver();
    EXPECT_FALSE(harness.find("gameOverCards"));
    revealNow();
    EXPECT_FLOAT_EQ(contentAlpha(), 1);
}

// ---- sharing ----

TEST_F(GameOverTest, AnEmptyNamePostsNothing) {
    openGameOver();
    revealNow();
    // The box accepts the empty name; the refusal comes after its OK, before any request is sent.
    shareAs("");
    EXPECT_EQ(popupText(), "Name not submited. Score was not saved!");
    EXPECT_TRUE(posts.empty());
}

struct FailedPost {
    int status;
    std::string body;
    std::string shown;
};
class FailedPostTest : public GameOverTest, public ::testing::WithParamInterface<FailedPost> {};

TEST_P(FailedPostTest, KeepsShareTheSlotsAndTheStoredName) {
    const auto& c = GetParam();
    // The slot belongs to the running session, so a success would remove it. That it still loads
    // with level 5 shows the failure left it alone.
    writeSlot(2, 1234);
    setPost(c.status, c.body);
    openGameOver();
    revealNow();
    shareAs("Ola");
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_EQ(popupText(), c.shown);
    EXPECT_FALSE(harness.find("Loading") && harness.find("popupBody") && popupText().empty());
    EXPECT_TRUE(harness.find("share"));
    EXPECT_EQ(saveGame::load(2).level, 5);
    EXPECT_FALSE(openBox("options")->retrieve("username"));
    // The one request is from opening the scene; the list is fetched again only after a success.
    EXPECT_EQ(listRequests, 1);
}
// An error text from the service is shown as it came. The general message covers the rest: an
// error status even with a success body, a body that is not JSON, and JSON with neither of the
// expected keys.
INSTANTIATE_TEST_SUITE_P(
    Replies, FailedPostTest,
    ::testing::Values(FailedPost{200, R"({"error":"Name taken"})", "Name taken"},
                      FailedPost{500, R"({"success":"ok"})", "Network error! Please try again."},
                      FailedPost{200, "<html>oops</html>", "Network error! Please try again."},
                      FailedPost{200, R"({"result":"fine"})", "Network error! Please try again."}));

TEST_F(GameOverTest, APostWithoutAnAnswerEndsInTheErrorPopupNotAnEndlessLoading) {
    writeSlot(2, 1234);
    openGameOver();
    revealNow();
    // The short limits are set after the scene has opened, so the list is fetched under the normal
    // ones and only the post runs into 300 ms.
    engine::net::HttpSettings quick;
    quick.allowLoopbackHttp = true;
    quick.connectTimeoutMs = 300;
    quick.totalTimeoutMs = 300;
    scoreoid.configure({server.url(""), "3c9a1f0e5b2d4068a9e1f7c3b5d2e4a6c8f0b1d7", "qW3rT5yU7"}, "linux", quick);
    {
        // The block ends the lock before shareAs(). The handler needs the same mutex, so holding
        // it any longer would keep the server from answering.
        const std::lock_guard lock(mutex);
        postReply.delayMs = 3000; // answered only long after the client gave up
    }
    shareAs("Ola");
    EXPECT_EQ(popupText(), "Network error! Please try again.");
    for (const auto& body : harness.findAll("popupBody")) {
        // A closed popup may still be found in the tree, so the check asks each Loading popup
        // whether it is closed instead of expecting none.
        auto loading = std::dynamic_pointer_cast<popup_trovana::LoadingPopup>(body);
        EXPECT_TRUE(!loading || loading->isClosed()) << "the Loading cover is gone";
    }
    EXPECT_TRUE(harness.find("share"));
    EXPECT_EQ(saveGame::load(2).level, 5);
}

TEST_F(GameOverTest, SuccessStoresTheNameRemovesOnlyThisSessionsSlotsAndFetchesAgain) {
    // Slots 1 and 3 belong to the running session and must go; slot 4 is from session 99 and must
    // stay.
    writeSlot(1, 1234);
    writeSlot(3, 1234);
    writeSlot(4, 99);
    setList(200, twoRows);
    openGameOver();
    revealNow();
    shareAs("Ola");
    EXPECT_EQ(popupText(), "Score saved");
    EXPECT_FALSE(harness.find("share"));
    EXPECT_EQ(saveGame::load(1).level, 0);
    EXPECT_EQ(saveGame::load(3).level, 0);
    EXPECT_EQ(saveGame::load(4).level, 5);
    const auto stored = openBox("options")->retrieve("username");
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::get<std::string>(*stored), "Ola");
    // One request is from opening the scene, the other follows the successful post. The second
    // reply has the same two rows, so four names would mean the old ones were left in place.
    EXPECT_EQ(listRequests, 2);
    EXPECT_EQ(texts("onlineName").size(), 2u) << "the old rows are replaced, not doubled";
}

TEST_F(GameOverTest, WithoutARememberedNameAStoredNameStays) {
    auto box = openBox("options");
    // A name is already stored but game->username is not set. The typed name is posted, yet it
    // does not overwrite the stored one; it would be stored if the box had none.
    box->store("username", std::string("Earlier"));
    box->save();
    openGameOver();
    revealNow();
    shareAs("Other");
    EXPECT_EQ(popupText(), "Score saved");
    EXPECT_EQ(std::get<std::string>(*openBox("options")->retrieve("username")), "Earlier");
}

TEST_F(GameOverTest, ARememberedNameIsReplacedByTheTypedOne) {
    // Here the game remembers a name, and that is what allows the typed one to replace the stored
    // one.
    game->username = "Ola";
    auto box = openBox("options");
    box->store("username", std::string("Ola"));
    box->save();
    openGameOver();
    revealNow();
    shareAs("Jan");
    EXPECT_EQ(std::get<std::string>(*openBox("options")->retrieve("username")), "Jan");
}

TEST_F(GameOverTest, TheNameIsCutAtACharacterBoundaryAndArrivesWhole) {
    openGameOver();
    revealNow();
    // In UTF-8 the Z and the a take one byte each and the next four letters two each, so the first
    // six characters fill exactly the ten bytes allowed and the rest is cut.
    shareAs("Zażółć&gęś"); // 15 bytes
    ASSERT_EQ(posts.size(), 1u);
    std::string sent;
    for (const auto& [key, value] : test_support::decodeForm(posts[0])) {
        if (key == "username") sent = value;
    }
    EXPECT_EQ(sent, "Zażółć");
    EXPECT_LE(sent.size(), 10u);
}

TEST_F(GameOverTest, AnEarlierListReplyArrivingAfterTheRefetchIsDropped) {
    {
        const std::lock_guard lock(mutex);
        // The delay is in real time and applies to the first list request only, so the fetch after
        // the share can be answered before it.
        firstListDelayMs = 600;
    }
    setList(200, twoRows);
    // openGameOver() is not used here, because its settle() would wait for the slow reply before
    // the share could begin.
    enter("gameOverScene");
    revealNow();
    shareAs("Ola");
    settle();
    EXPECT_EQ(listRequests, 2);
    // Both replies carry the same two rows, so a late one added to the list would make four.
    EXPECT_EQ(texts("onlineScore").size() + texts("onlineScoreOwn").size(), 2u);
}

// ---- leaving ----

TEST_F(GameOverTest, ExitGoesToTheMenuAndLoadToTheLoadScreen) {
    openGameOver();
    revealNow();
    press(harness.find("exitGame"));
    harness.stepFrames(2);
    EXPECT_FALSE(game->loadedScene);
    EXPECT_EQ(currentScene(), "mainMenuScene");

    // The exit ended the first game, so the second half starts with a new controller, and the
    // lives are set to 0 again to make it a loss.
    game = gameController::create(1234);
    stats.lifes = 0;
    openGameOver();
    revealNow();
    press(harness.find("loadGameHeader"));
    harness.stepFrames(2);
    EXPECT_EQ(enteredCount("saveGameScene"), 1);
}

TEST_F(GameOverTest, ButtonsAreDeadBeforeTheReveal) {
    openGameOver();
    // press() fails when the button is missing, so the button does exist before the reveal; only
    // its action must not run.
    press(harness.find("exitGame"));
    harness.stepFrames(2);
    EXPECT_EQ(currentScene(), "gameOverScene");
}

TEST_F(GameOverTest, ThePagesScrollOneWayAtATime) {
    openGameOver();
    revealNow();
    auto view = std::dynamic_pointer_cast<engine::ui::ScrollView>(harness.find("gameOverPages"));
    ASSERT_TRUE(view);
    // The position goes below 0 as the page scrolls, down to this minimum. Were it 0, the vertical
    // checks below would have nothing to move.
    ASSERT_LT(view->minPosition().y, 0) << "the statistics page is taller than the screen";
    // Moves the finger in five equal steps with a frame after each, so the view sees a drag and
    // not a jump, and returns where the content comes to rest. From y 400 to 150 it passes 350,
    // 300, 250 and 200.
    const auto drag = [&](float x1, float y1, float x2, float y2) {
        const auto id = ++touchIds;
        harness.touchBegan(id, x1, y1);
        for (int step = 1; step <= 5; ++step) {
            harness.touchMoved(id, x1 + (x2 - x1) * step / 5, y1 + (y2 - y1) * step / 5);
            harness.stepFrames(1);
        }
        harness.touchEnded(id, x2, y2);
        advance(1000); // any inertia or spring back comes to rest
        return view->contentPosition();
    };
    // On the score page: up and down does nothing.
    EXPECT_FLOAT_EQ(drag(160, 400, 160, 150).y, 0);
    // At the right end the statistics page scrolls down, and then not sideways.
    view->scrollToPosition(view->minPosition().x, std::nullopt);
    advance(100);
    const float down = drag(160, 400, 160, 250).y;
    EXPECT_LT(down, 0);
    // A drag to the right would lead back to the score page, but with the statistics page scrolled
    // down x has to stay at its minimum.
    EXPECT_FLOAT_EQ(drag(60, 300, 260, 300).x, view->minPosition().x);
    // Back at its top, sideways works again.
    EXPECT_FLOAT_EQ(drag(160, 100, 160, 400).y, 0);
    // The same drag as before now works, because the page is back at its top: x rises from its
    // minimum towards the score page.
    EXPECT_GT(drag(60, 300, 260, 300).x, view->minPosition().x);
}

// The box of an object in content coordinates.
engine::Rect contentBox(const engine::DisplayObject& object) {
    const auto box = object.localBox();
    // Each bound starts at the opposite extreme, so the first corner sets all four.
    float left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
    // All four corners are needed, since a rotation can make any of them the outermost: at 180
    // degrees the top left corner ends up at the bottom right.
    for (const auto& corner : {engine::Vec2{box.x, box.y}, engine::Vec2{box.x + box.w, box.y},
                               engine::Vec2{box.x, box.y + box.h},
                               engine::Vec2{box.x + box.w, box.y + box.h}}) {
        const auto at = object.localToContent(corner);
        left = std::min(left, at.x);
        right = std::max(right, at.x);
        top = std::min(top, at.y);
        bottom = std::max(bottom, at.y);
    }
    return {left, top, right - left, bottom - top};
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // Boxes that only touch do not overlap: if one ends at x 10 and the other begins there, 10 <
    // 10 is false.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(GameOverTest, TheGoldArrowsPointAtTheOtherPageAndCoverNoText) {
    loadAllAnimations();
    // The loading scene normally hands this map to the controller; these tests skip that scene, so
    // it is set by hand before the scene is built.
    game->otherAnimations = animationsLoader.otherAnimations;
    openGameOver();
    revealNow();
    const auto arrows = harness.findAll("gold_arrow");
    ASSERT_EQ(arrows.size(), 2u);
    auto content = harness.find("gameOverContent");
    ASSERT_TRUE(content);
    std::vector<std::shared_ptr<engine::Text>> shown;
    // A std::function, because the lambda has to call itself for nested groups. Empty texts are
    // left out, as they cover nothing.
    std::function<void(const engine::Group&)> gather = [&](const engine::Group& group) {
        for (const auto& child : group.children()) {
            if (auto text = std::dynamic_pointer_cast<engine::Text>(child); text && !text->text().empty()) {
                shown.push_back(text);
            } else if (auto inner = std::dynamic_pointer_cast<engine::Group>(child)) {
                gather(*inner);
            }
        }
    };
    gather(*std::dynamic_pointer_cast<engine::Group>(content));
    // Without any texts the loop below would pass without checking a thing.
    ASSERT_FALSE(shown.empty());
    // The sheet's arrow points left: the score page's one is turned to point right, at the statistics page.
    for (const auto& arrow : arrows) {
        // The pages lie side by side, the first one VELMAR.width wide, so an arrow left of that
        // line is on the score page.
        const bool onScorePage = arrow->localToContent({0, 0}).x < content->localToContent({static_cast<float>(VELMAR.width), 0}).x;
        EXPECT_FLOAT_EQ(arrow->rotation, onScorePage ? 180 : 0);
        for (const auto& text : shown) {
            EXPECT_FALSE(overlap(contentBox(*arrow), contentBox(*text))) << "an arrow covers \"" << text->text() << "\"";
        }
    }
}

// ---- screenshots ----

class GameOverScreenshotTest : public GameOverTest {
protected:
    GameOverScreenshotTest() : GameOverTest(drawnSettings()) {}
};

TEST_F(GameOverScreenshotTest, BothListsAndTheStatisticsPage) {
    loadAllAnimations();
    game->otherAnimations = animationsLoader.otherAnimations;
    // Gives 800, 1150, 1500, 1850, 2200 and 2550, each a day of 86400 seconds after the one
    // before. This game's 2450 then lands in second place, and it also matches Ola's online row.
    for (int i = 0; i < 6; ++i) scores::save(800.0 + 350 * i, 1760000000 + 86400 * i);
    game->username = "Ola";
    setList(200, R"([{"Score":{"score":"98400"},"Player":{"username":"Kasia"}},
                     {"Score":{"score":"71250"},"Player":{"username":"Tomek"}},
                     {"Score":{"score":"2450"},"Player":{"username":"Ola"}},
                     {"Score":{"score":"1900"},"Player":{"username":"Marek"}}])");
    stats.score = 2450;
    for (const auto& [key, value] : std::vector<std::pair<std::string, double>>{
             {"arrowShotNum", 412}, {"arrowHitNum", 301}, {"arrowTopHitFromLastMiss", 37}, {"monstersKilled", 268},
             {"magicArrowKill_fire", 21}, {"magicSpellKill_fire", 14}, {"magicArrowKill_ice", 9},
             {"magicSpellCast_fire", 11}, {"magicSpellCast_ice", 4}, {"magicSuperSpellCast_fire", 2}}) {
        // Stored before the scene opens, so that the statistics page has numbers to show.
        statistics.store(key, value);
    }
    openGameOver();
    revealNow();
    harness.stepFrames(2);
    EXPECT_TRUE(screenshot("game_over_lists.png"));
    auto view = std::dynamic_pointer_cast<engine::ui::ScrollView>(harness.find("gameOverPages"));
    ASSERT_TRUE(view);
    view->scrollToPosition(view->minPosition().x, std::nullopt);
    harness.stepFrames(2);
    EXPECT_TRUE(screenshot("game_over_statistics.png"));
}

} // namespace
} // namespace velmar::testing
