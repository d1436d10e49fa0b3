// Whole games on the real scenes: a new game lost to its end, game over and the score posted to the
// fake score service; a game saved into slot 3 from the between-levels panel, the menu, and the load
// from slot 3 opening on the panel; a shop visit from the panel through both shops to the next level.

#include "tests/battle/level/levelFixture.hpp"
#include "tests/support/httpServer.hpp"

#include "game/battle/sceneParams.hpp"
#include "game/foundation/scoreoid.hpp"
#include "game/scenes/flowScenes.hpp"
#include "game/scenes/menuScenes.hpp"
#include "game/scenes/menuServices.hpp"
#include "game/battle/storyline.hpp"
#include "game/shops/chooseShopScene.hpp"
#include "game/shops/shopPanelSeam.hpp"
#include "game/shops/shopTutorial.hpp"
#include "game/shops/shopScene.hpp"
#include "game/shops/shopVisit.hpp"

#include "engine/ui/textField.hpp"

#include <chrono>
#include <mutex>

namespace velmar::testing {
namespace {

using test_support::HttpReply;
using test_support::HttpRequest;

class WholeGameTest : public LevelFixture {
protected:
    WholeGameTest() : server([this](const HttpRequest& request) { return answer(request); }) {}

    void SetUp() override {
        LevelFixture::SetUp();
        // A base set-up that skips the test does not end this method, so it has to return by
        // itself. `TearDown` asks the same question before it judges the log.
        if (IsSkipped()) return;
        openStorageFile();
        options = makeOptions();
        options.init();
        statistics.init();
        language = "en";
        installMenuServices({&harness.runtime(), particles.get(), &native, [](engine::ads::AdvertListener) {}});
        auto& scenes = harness.runtime().scenes();
        FlowSceneOptions flow;
        flow.makeParticleTypes = [] {};
        registerFlowScenes(scenes, flow);
        registerMenuScenes(scenes);
        registerShopScenes(scenes);
        registerLevelScene(scenes);
        engine::net::HttpSettings http;
        // The fake service is reached over plain HTTP on this machine, which has to be allowed
        // explicitly.
        http.allowLoopbackHttp = true;
        http.connectTimeoutMs = 2000;
        http.totalTimeoutMs = 3000;
        scoreoid.configure({server.url(""), "3c9a1f0e5b2d4068a9e1f7c3b5d2e4a6c8f0b1d7", "qW3rT5yU7"}, "linux", http);
        // Lets the runtime's loop drive the score service, so stepping frames also handles its
        // replies. The id is kept because `TearDown` must take the hook out before it configures
        // the service anew.
        pollHook = harness.runtime().addPollHook([] { scoreoid.poll(); });
        // Drops what was logged during the set-up, since `TearDown` turns nearly every line left
        // here into a failure.
        lines.clear();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The fixture builds no obstacle sheets; a rebuilt fence says so. Every other ERROR fails.
            for (const auto& line : lines) {
                if (line.find("has no sprite record") == std::string::npos) ADD_FAILURE() << line;
            }
        }
        harness.runtime().removePollHook(pollHook);
        scoreoid.configure(settings().scoreService, "simulator");
        uninstallMenuServices();
        LevelFixture::TearDown();
        std::error_code ignored;
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not break the clean-up.
        std::filesystem::remove(file, ignored);
    }

    void openStorageFile() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep runs side by side from sharing one file. A
        // leftover of the same name is removed before the database opens.
        file = std::filesystem::temp_directory_path() /
               ("velmar-whole-" + std::string(info->name()) + "-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(file);
        useStorageDatabase(engine::storage::Database::open(file));
    }

    HttpReply answer(const HttpRequest& request) {
        // The server and the test both use `posts`, so the test takes this lock too before it
        // reads them.
        const std::lock_guard lock(mutex);
        // Requests for the score list get an empty list and are not recorded, which lets the test
        // expect exactly one entry in `posts`.
        if (request.path == "/api/getScores") return HttpReply{200, "[]", "application/json", 0, false};
        posts.push_back(request.body);
        return HttpReply{200, R"({"success":"Score saved"})", "application/json", 0, false};
    }
    // Frames until every request was answered (real waits for the server, one frame each step).
    void settle() {
        // The deadline uses the real clock, because the answers come over a real connection and do
        // not follow the harness's stepped time. After 10 s the wait is given up and the checks
        // that follow decide.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (scoreoid.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            scoreoid.waitForActivity(20);
            harness.stepFrames(1);
        }
        // Gives the scene a few frames to act on the last reply.
        harness.stepFrames(3);
    }
    engine::SceneManager& scenes() { return harness.runtime().scenes(); }
    const std::string& currentScene() { return scenes().currentSceneName(); }
    bool reached(const std::string& scene, int frames = 4000) {
        return until([&] { return currentScene() == scene; }, frames);
    }
    void pressNamed(const std::string& name) {
        auto button = harness.find(name);
        ASSERT_TRUE(button) << "no " << name;
        press(button);
    }
    // A new game from the menu's start: the first level with its help closed and the waves running.
    void startNewGame() {
        VELMAR.setSinglePlayerLines();
        stats = newGameStats();
        enterLevel();
        closeHelpAndBanner();
    }
    void clearLevel() {
        // Waits until the level has sent out all its monsters. Killing them earlier would leave
        // later ones to come, and the level would not end.
        ASSERT_TRUE(until([&] { return game->levelSpawned; }, 2000));
        killAll();
        harness.stepFrames(2);
        // `levelLibrary` is the panel between the levels, and its presence shows that the level
        // was won.
        ASSERT_TRUE(battle->levelLibrary);
    }
    std::shared_ptr<engine::DisplayObject> cardButton(const std::string& name) {
        auto card = harness.find("slotCard");
        if (!card) return nullptr;
        auto found = engine::findAllByName(card, name);
        return found.empty() ? nullptr : found.front();
    }
    std::string popupText() {
        auto text = std::dynamic_pointer_cast<engine::Text>(harness.find("popupText"));
        return text ? text->text() : std::string();
    }

    // A finger from (x, y) moved by (dx, dy), then the slide's time.
    void swipe(float x, float y, float dx, float dy) {
        // Each swipe is a new finger, so it cannot be mixed up with an earlier touch. The move
        // goes halfway first, and the release gives the full distance.
        const auto id = ++touchIds;
        harness.touchBegan(id, x, y);
        harness.touchMoved(id, x + dx / 2, y + dy / 2);
        harness.touchEnded(id, x + dx, y + dy);
        harness.stepMs(700);
    }
    std::shared_ptr<ShopScene> currentShop() {
        return std::dynamic_pointer_cast<ShopScene>(scenes().sceneObject(currentScene()));
    }
    // Two taps on an item's arrow: the choice, then the purchase.
    void buy(ShopScene& shop, const std::string& key) {
        for (int i = 0; i < 2; ++i) {
            tapOn(shop.item(key)->arrow);
            harness.stepFrames(2);
        }
    }
    void readConversations() {
        // Reads on until no panel is left. The limit of 20 rounds keeps a conversation that never
        // closes from blocking the test.
        for (int guard = 0; guard < 20; ++guard) {
            harness.stepMs(600);
            const auto panel = currentStorylinePanel();
            if (!panel || panel->isGone()) return;
            harness.tap(160, 100, ++touchIds);
        }
    }

    std::filesystem::path file;
    std::mutex mutex;
    std::vector<std::string> posts;
    // Declared after `mutex` and `posts`, so it is built after them and destroyed before them. The
    // handler uses both, and they must outlive the server.
    test_support::HttpServer server;
    engine::ListenerId pollHook = 0;
};

TEST_F(WholeGameTest, ANewGameLostToItsEndReachesGameOverAndPostsTheScore) {
    setLevel(2, level(12, 400));
    startNewGame();
    // Nobody shoots: the skeletons walk through and take every life.
    ASSERT_TRUE(reached("gameOverScene")) << "lives " << stats.lifes;
    // The loss may take the last lives in one go, so the count is allowed to fall below 0.
    EXPECT_LE(stats.lifes, 0);
    EXPECT_FALSE(game->levelInstance);
    settle();
    harness.tap(static_cast<float>(VELMAR.x + 8), static_cast<float>(VELMAR.y + 8), ++touchIds);
    harness.stepMs(1100);
    pressNamed("share");
    harness.stepMs(200);
    tapOn(harness.find("shareNoticeOk"));
    harness.stepMs(300);
    auto field = std::dynamic_pointer_cast<engine::ui::TextField>(harness.find("inputField"));
    ASSERT_TRUE(field);
    field->setText("Ola");
    tapOn(harness.find("popup_ok.png"));
    harness.stepFrames(3);
    harness.stepMs(200);
    settle();
    harness.stepMs(200);
    const std::lock_guard lock(mutex);
    ASSERT_EQ(posts.size(), 1u);
    // The form is decoded into a map, so the checks do not depend on the order of the fields in
    // the request.
    std::map<std::string, std::string> form;
    for (const auto& [k, v] : test_support::decodeForm(posts[0])) form[k] = v;
    EXPECT_EQ(form["username"], "Ola");
    EXPECT_EQ(form["score"], std::to_string(static_cast<long long>(stats.score)));
    // The name typed for the score is also written to the options box, where a loaded game looks
    // it up.
    const auto stored = openBox("options")->retrieve("username");
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::get<std::string>(*stored), "Ola");
}

TEST_F(WholeGameTest, ASaveIntoSlotThreeFromThePanelLoadsFromTheMenuOntoThePanel) {
    startNewGame();
    clearLevel();
    const int savedLevel = stats.level;
    const auto savedMoney = stats.money;
    pressNamed("save");
    harness.stepFrames(1);
    ASSERT_EQ(scenes().currentPopupName(), "saveGameScene");
    tapOn(harness.find("slot3"));
    harness.stepFrames(1);
    harness.stepMs(300);
    EXPECT_EQ(popupText(), "Game saved");
    EXPECT_EQ(saveGame::load(3).level, savedLevel);
    tapOn(harness.find("popup_ok_double_wings.png"));
    harness.stepMs(300);
    EXPECT_EQ(scenes().currentPopupName(), "");

    // Out to the menu as the pause screen's exit does, then the menu's load.
    battle->cleanupLevel();
    game->exitGame(true);
    ASSERT_TRUE(reached("mainMenuScene"));
    // The running record is replaced, so the level and money compared at the end can come only
    // from slot 3.
    stats = makeStats();
    harness.stepMs(3000);
    pressNamed("startSingle");
    harness.stepMs(300);
    pressNamed("loadGameHeader");
    ASSERT_TRUE(reached("saveGameScene", 200));
    harness.stepMs(500);
    tapOn(harness.find("slot3"));
    harness.stepFrames(1);
    harness.stepMs(300);
    ASSERT_TRUE(cardButton("load"));
    press(cardButton("load"));
    ASSERT_TRUE(reached("level"));
    // The fixture's pointer still belongs to the level that was left, so it is set to the one the
    // load created.
    battle = LevelInstance::current();
    ASSERT_TRUE(battle);
    harness.stepFrames(3);
    // The panel is open and no help is shown, so the loaded game goes on between the levels where
    // it was saved and does not start the waves.
    EXPECT_TRUE(battle->levelLibrary);
    EXPECT_FALSE(battle->help);
    EXPECT_EQ(stats.level, savedLevel);
    EXPECT_EQ(stats.money, savedMoney);
}

TEST_F(WholeGameTest, FromThePanelThroughBothShopsUpToTheNextLevelWithTheGoldSpentAndTheBonusesPaid) {
    game->tutorialShopChoose = game->tutorialArmory = game->tutorialMagicShop = false;
    resetShopTutorial();
    resetShopInfoLinks();
    startNewGame();
    clearLevel();
    const int nextLevel = stats.level;
    stats.money = 2000;
    stats.score = 300;
    // With a score of 300 this makes 200 points gained in the level, the `bonusScore` checked
    // after the return.
    game->previousScore = 100;
    statistics.store("arrowHitOnCurrLevel", 4.0);
    statistics.store("arrowMissOnCurrLevel", 0.0);
    pressNamed("goToShop");
    ASSERT_TRUE(reached("chooseShopScene", 100));
    EXPECT_FALSE(game->levelInstance);
    harness.stepMs(700);

    // The swipes follow the layout of the shops: left from the choice to the armory and right
    // back, right to the magic shop and left back, and up to the next level.
    swipe(250, 300, -100, 0);
    ASSERT_EQ(currentScene(), "armoryShopScene");
    auto armory = currentShop();
    ASSERT_TRUE(armory);
    buy(*armory, "defence");
    EXPECT_EQ(stats.wallHp, 50);
    swipe(100, 450, 100, 0);
    ASSERT_EQ(currentScene(), "chooseShopScene");
    swipe(100, 300, 100, 0);
    ASSERT_EQ(currentScene(), "magicShopScene");
    auto magic = currentShop();
    ASSERT_TRUE(magic);
    buy(*magic, "fire");
    readConversations();
    EXPECT_EQ(stats.magic.fire.level, 1);
    swipe(150, 465, -100, 0);
    ASSERT_EQ(currentScene(), "chooseShopScene");
    // 150 is the price of the defence step, and the price of fire is read from its row, so a
    // changed spell table does not break the sum.
    const auto spent = 150 + spellRow("fire", 1)->money;
    EXPECT_EQ(stats.money, 2000 - spent);
    swipe(160, 350, 0, -120);

    // Up: the real level scene opens the next level and pays the tenth of the gold left and the bonus.
    ASSERT_TRUE(reached("level", 200));
    harness.stepFrames(2);
    // The shop visit ended the earlier level, so the pointer is fetched again before anything is
    // read through it.
    battle = LevelInstance::current();
    ASSERT_TRUE(battle);
    EXPECT_FALSE(game->backFromShop);
    EXPECT_FALSE(game->inTheShop);
    EXPECT_FALSE(battle->help);
    EXPECT_EQ(stats.level, nextLevel);
    EXPECT_EQ(game->bonusScore, 200);
    harness.stepMs(1000);
    // If fire cost 250, then 400 would be spent, 1600 left and 160 added, which makes 1760.
    EXPECT_EQ(stats.money, 2000 - spent + (2000 - spent) / 10);
    EXPECT_EQ(stats.score, 300 + 100);
    // The display has to show the gold after the payment, not the amount the player left the shop
    // with.
    EXPECT_EQ(game->hud(1)->moneyText()->text(), std::to_string(stats.money));
    EXPECT_TRUE(harness.find("levelBanner"));
    EXPECT_EQ(stats.wallHp, 50);
    EXPECT_EQ(stats.magic.fire.level, 1);
}

} // namespace
} // namespace velmar::testing
