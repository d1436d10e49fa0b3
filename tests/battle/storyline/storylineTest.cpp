/*
 * Checks the story conversations from their JSON text up to the panel that plays them. The first
 * tests read the shipped storyline and two broken fixtures, looking at the parsed turns, the
 * reported faults and the way campaign levels pick up their entries. The panel tests then open
 * single turns on a stage, move time on by hand and tap at fixed points, counting how often the
 * finish callback runs. The last ones play whole conversations through playConversation and draw
 * one shipped turn to a picture. Timing matters throughout, because taps during a fade or slide
 * are ignored.
 */
#include "tests/foundation/mediaFixture.hpp"

#include "game/battle/campaignController.hpp"
#include "game/battle/conversation.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/storyline.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/texts.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmar {
namespace {

// Paths start at the source folder, so the tests find their fixtures whatever the working
// directory is.
std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(VELMAR_SOURCE_DIR) / "tests/battle/storyline/fixtures" / name;
}

// All the parts must occur in one and the same fault line; parts spread over several faults do not
// count as a match.
bool anyFaultWith(const engine::data::Faults& faults, const std::vector<std::string>& parts) {
    return std::any_of(faults.all().begin(), faults.all().end(), [&](const std::string& line) {
        return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return line.find(p) != std::string::npos; });
    });
}

// ---- the shipped story ----

TEST(ShippedStoryline, ReadsWithoutFaultsAndEveryTurnHasBothLanguagesAlike) {
    engine::data::Faults faults;
    const auto story = readStoryline(storylineFile(), faults);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.all().front());
    ASSERT_TRUE(story.prologue && story.prologueFailed);
    EXPECT_GE(story.numbered.size(), 20u);
    std::vector<ConversationPtr> all{story.prologue, story.prologueFailed};
    for (const auto& [number, c] : story.numbered) {
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 100);
        all.push_back(c);
    }
    for (const auto& c : all) {
        ASSERT_FALSE(c->scene.empty());
        for (const auto& entry : c->scene) {
            // Both languages need the same number of pages, since a turn is paged through in
            // whichever language is set.
            EXPECT_EQ(entry.pl.size(), entry.en.size()) << entry.avatar;
            EXPECT_FALSE(entry.pl.empty());
        }
    }
}

TEST(ShippedStoryline, PrologueAndLostPrologueHaveTheirTurns) {
    engine::data::Faults faults;
    const auto story = readStoryline(storylineFile(), faults);
    ASSERT_TRUE(story.prologue && story.prologueFailed);

    struct Turn { const char* avatar; const char* side; std::size_t pages; };
    const auto expectTurns = [](const Conversation& c, const std::vector<Turn>& turns) {
        EXPECT_EQ(c.type, "start");
        EXPECT_TRUE(c.force);
        // This has to be an assertion that leaves the lambda: the loop below indexes the scene by
        // the expected turns and would run past its end if the scene were shorter.
        ASSERT_EQ(c.scene.size(), turns.size());
        for (std::size_t i = 0; i < turns.size(); ++i) {
            EXPECT_EQ(c.scene[i].avatar, turns[i].avatar) << i;
            EXPECT_EQ(c.scene[i].avatarPosition, turns[i].side) << i;
            EXPECT_EQ(c.scene[i].en.size(), turns[i].pages) << i;
        }
    };
    expectTurns(*story.prologue, {{"avatar_hero", "left", 1}, {"avatar_skeleton", "right", 1}, {"avatar_hero", "left", 1}});
    expectTurns(*story.prologueFailed, {{"avatar_hero", "left", 1},
                                        {"avatar_armory", "right", 1},
                                        {"avatar_magic_shop", "right", 1},
                                        {"avatar_hero", "left", 2}});
}

// The prologue belongs to level 1, so a numbered entry plays one level later: entry 20 is the
// conversation of level 21.
TEST(ShippedStoryline, LevelsGetTheEntryNumberedOneLess) {
    engine::data::Faults faults;
    const auto story = std::make_shared<const Storyline>(readStoryline(storylineFile(), faults));
    // The lookup captures the shared pointer by value, so the storyline stays alive for as long as
    // the loader holds the function.
    const auto campaign = levelsLoader::load(levelsLoader::defaultFolder(),
                                             [story](const std::string& key) { return story->byKey(key); });
    ASSERT_EQ(campaign.levels.size(), 101);
    EXPECT_EQ(campaign.levels.at(1)->conversation, story->prologue);
    for (const auto& [number, c] : story->numbered) {
        EXPECT_EQ(campaign.levels.at(number + 1)->conversation, c) << "level " << number + 1;
    }
    EXPECT_FALSE(campaign.levels.at(3)->conversation); // entry 2 is not written
}

// ---- broken files ----

TEST(BrokenStoryline, FaultsNameTheFileAndFieldAndKeepWhatIsSound) {
    // A fault does not discard the whole file. Entry 5 is dropped, while entry 7 is kept although
    // the sentences of its first turn are reported.
    engine::data::Faults faults;
    const auto story = readStoryline(fixture("broken.json"), faults);
    EXPECT_TRUE(anyFaultWith(faults, {"broken.json", "prologue.scene[0].avatar"}));
    EXPECT_TRUE(anyFaultWith(faults, {"broken.json", "levels.0"}));
    EXPECT_TRUE(anyFaultWith(faults, {"broken.json", "levels.abc"}));
    EXPECT_TRUE(anyFaultWith(faults, {"broken.json", "levels.5"}));
    EXPECT_TRUE(anyFaultWith(faults, {"broken.json", "levels.7.scene[0].sentences"}));

    // An unknown avatar shows the hero; a turn with one language shows it in both.
    ASSERT_TRUE(story.prologue);
    EXPECT_EQ(story.prologue->scene[0].avatar, "avatar_hero");
    ASSERT_TRUE(story.prologueFailed);
    EXPECT_TRUE(anyFaultWith(faults, {"prologueFailed.scene[0].sentences.pl", "English"}));
    EXPECT_EQ(story.prologueFailed->scene[0].pl, std::vector<std::string>{"Only English here."});
    EXPECT_EQ(story.numbered.count(5), 0u);
    EXPECT_EQ(story.numbered.count(7), 1u);
}

TEST(BrokenStoryline, BrokenTextReportsLineAndColumnAndGivesAnEmptyStoryline) {
    engine::data::Faults faults;
    const auto story = readStoryline(fixture("syntax.json"), faults);
    ASSERT_EQ(faults.all().size(), 1u);
    EXPECT_NE(faults.all()[0].find("syntax.json:3:"), std::string::npos) << faults.all()[0];
    EXPECT_FALSE(story.prologue);
    EXPECT_TRUE(story.numbered.empty());

    // A file that cannot be found is also reported as a single fault and does not throw.
    engine::data::Faults missing;
    readStoryline(fixture("absent.json"), missing);
    EXPECT_EQ(missing.all().size(), 1u);
}

TEST(StorylineKeys, ByKeyTakesOnlyWholeNumbersAndTheTwoNames) {
    Storyline story;
    story.prologue = std::make_shared<const Conversation>();
    story.numbered[4] = std::make_shared<const Conversation>();
    EXPECT_EQ(story.byKey("prologue"), story.prologue);
    EXPECT_EQ(story.byKey("4"), story.numbered[4]);
    // Each of these must give null without throwing: 5 has no entry, 4x and x4 are only partly
    // numeric, and the last key is too large for a 32-bit integer.
    for (const char* key : {"", "5", "4x", "x4", "-4", "99999999999"}) EXPECT_FALSE(story.byKey(key)) << key;
}

// ---- the panel ----

ConversationEntry entry(std::vector<std::string> en, std::vector<std::string> pl = {}, std::string side = "left") {
    // Builds one turn for the panel tests. The fallback for Polish copies e.en and not the
    // parameter, which has already been moved from by then.
    ConversationEntry e;
    e.avatar = "avatar_hero";
    e.avatarPosition = std::move(side);
    e.en = std::move(en);
    e.pl = pl.empty() ? e.en : std::move(pl);
    return e;
}

// Gives each test a fresh layer on the stage, English as the language and a counter of finish
// callbacks.
class StorylinePanelTest : public testing::MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        VELMAR.setSinglePlayerLines();
        language = "en";
        layer = engine::Group::create();
        harness.stage()->insert(layer);
    }
    void TearDown() override {
        // The test that needs a game creates one in the global; it is released here, before the
        // base fixture tears down what it may still use.
        game.reset();
        MediaFixture::TearDown();
    }

    // Follows the order the panel is used in: the entry is set and the panel is in its layer
    // before init runs. The callback adds to calls, so a test can tell a finish that ran once from
    // one that ran twice or not at all.
    std::shared_ptr<StorylinePanel> open(const ConversationEntry& e, bool force) {
        StorylineParams params;
        params.force = force;
        params.fnc = [this](StorylinePanel&) { ++calls; };
        auto panel = StorylinePanel::create(std::move(params));
        panel->setEntry(e);
        layer->insert(panel);
        panel->init();
        return panel;
    }
    std::string shownText(const StorylinePanel& panel) const { return panel.txt ? panel.txt->text() : ""; }
    void tapPanel() { harness.tap(160, 450); }
    // The stage is 480 high, so y 450 falls on the panel at the bottom and y 150 on the field
    // above it.
    void tapField() { harness.tap(160, 150); }
    // Past the slide-in and the page's fade-in.
    void settle() { harness.stepMs(620); }

    std::shared_ptr<engine::Group> layer;
    int calls = 0;
};

// Walks through two pages with a stray tap in each phase. The tap at 110 ms leaves the counter at
// 1, the one at 620 ms shows the second page, and the one after another 510 ms starts the
// slide-out. Further taps during and after the slide must not raise calls above 1.
TEST_F(StorylinePanelTest, PagesTurnOnlyAfterTheirFadeAndTheLastTapSlidesOutOnce) {
    auto panel = open(entry({"one", "two"}), true);
    harness.stepMs(110);
    EXPECT_EQ(shownText(*panel), "one");
    tapPanel(); // during the fade-in: ignored
    EXPECT_EQ(panel->sentenceCounter, 1);
    harness.stepMs(510);
    tapField(); // the field above turns the page too
    EXPECT_EQ(shownText(*panel), "two");
    harness.stepMs(510);
    tapPanel();
    EXPECT_TRUE(panel->removing);
    tapPanel(); // during the slide-out: ignored
    harness.stepMs(60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(panel->isRemoved());
    tapPanel();
    EXPECT_EQ(calls, 1);
}

TEST_F(StorylinePanelTest, AForcedPanelHasNoSkipTabAndAFreeOneHas) {
    EXPECT_FALSE(open(entry({"a"}), true)->skipTab());
    EXPECT_TRUE(open(entry({"a"}), false)->skipTab());
}

// While storyInfo is set, a skip opens a popup and the panel waits for its OK, which also clears
// the flag. The second panel therefore finishes within 60 ms of the tap, taking calls from 1 to 2
// with no popup.
TEST_F(StorylinePanelTest, TheFirstSkipAsksThroughThePopupAndLaterSkipsGoAtOnce) {
    options.storyInfo = true;
    auto first = open(entry({"a", "b"}), false);
    settle();
    // The tap point is given inside the tab and converted to stage coordinates, so the test holds
    // wherever the layout puts the tab.
    const auto tab = first->skipTab()->localToContent({20, 10});
    harness.tap(tab.x, tab.y);
    EXPECT_FALSE(options.storyInfo == true && calls > 0);
    harness.stepMs(200); // the popup fades in; the panel stays
    EXPECT_EQ(calls, 0);
    const auto ok = harness.find("popup_ok_double_wings.png");
    ASSERT_TRUE(ok);
    const auto okAt = ok->localToContent({0, 0});
    harness.tap(okAt.x, okAt.y);
    harness.stepMs(200);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(options.storyInfo);

    auto second = open(entry({"a", "b"}), false);
    settle();
    const auto tab2 = second->skipTab()->localToContent({20, 10});
    harness.tap(tab2.x, tab2.y);
    harness.stepMs(60);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(harness.find("popup_ok_double_wings.png"));
}

TEST_F(StorylinePanelTest, ATallPageRaisesThePanelAndAShortOneRestsAtAvatarHeight) {
    auto shortPanel = open(entry({"Short."}), true);
    settle();
    const float avatarHeight = shortPanel->avatarImage()->height();
    // A short text leaves the panel at the height of its avatar plus a margin of 12 above the
    // bottom edge: an avatar 100 high would give y 368.
    EXPECT_FLOAT_EQ(shortPanel->y, 480 - avatarHeight - 12);
    shortPanel->remove();

    std::string longText;
    // Twelve repeats make 396 characters, enough to wrap past the avatar's height. The panel must
    // then sit more than 20 higher than the short one.
    for (int i = 0; i < 12; ++i) longText += "A rather long line of the story. ";
    auto tall = open(entry({longText}), true);
    settle();
    EXPECT_LT(tall->y, 480 - avatarHeight - 12 - 20);
}

TEST_F(StorylinePanelTest, PolishPagesShowInPolishAndARightAvatarPutsTheTextLeft) {
    // Replaces the English set in SetUp, and does so before the panel is opened and picks its
    // page.
    language = "pl";
    auto panel = open(entry({"in English"}, {"po polsku"}, "right"), true);
    settle();
    EXPECT_EQ(shownText(*panel), "po polsku");
    EXPECT_FLOAT_EQ(panel->txt->x, 5);
    EXPECT_GT(panel->avatarImage()->x, 200);
}

// Both tutorial flags start out set, but only the armory is being shown, so softRemove may clear
// that one alone. The flag changes at once, while the finish callback follows after the slide-out.
TEST_F(StorylinePanelTest, ASkipClearsTheShownShopsTutorialFlagAndTheBattleTurn) {
    game = gameController::create();
    game->inTheArmory = true;
    game->tutorialArmory = true;
    game->tutorialMagicShop = true;
    auto panel = open(entry({"a"}), false);
    settle();
    panel->softRemove();
    EXPECT_FALSE(game->tutorialArmory);
    EXPECT_TRUE(game->tutorialMagicShop); // not the shop shown
    harness.stepMs(60);
    EXPECT_EQ(calls, 1);
}

// ---- playing a conversation ----

TEST_F(StorylinePanelTest, AConversationPlaysEachTurnThenCallsDoneOnce) {
    auto c = std::make_shared<Conversation>();
    c->force = true;
    c->scene = {entry({"first"}), entry({"second"})};
    int done = 0;
    std::vector<int> turns;
    // The fields are the layer, the conversation, the done callback, the callback for each started
    // turn and a test for whether to go on, which is left empty here. Turns are numbered from 1.
    playConversation({layer, c, [&] { ++done; }, [&](int t) { turns.push_back(t); }, {}});
    for (int i = 0; i < 2; ++i) {
        settle();
        tapPanel();
        harness.stepMs(60);
    }
    EXPECT_EQ(turns, (std::vector<int>{1, 2}));
    EXPECT_EQ(done, 1);
}

// With an empty or null conversation, done runs inside the call itself, before any time is
// stepped, so a caller waiting for it is not left hanging.
TEST_F(StorylinePanelTest, AConversationWithoutTurnsOrSkippedEndsAtOnce) {
    int done = 0;
    playConversation({layer, std::make_shared<Conversation>(), [&] { ++done; }, {}, {}});
    EXPECT_EQ(done, 1);
    playConversation({layer, nullptr, [&] { ++done; }, {}, {}});
    EXPECT_EQ(done, 2);

    auto c = std::make_shared<Conversation>();
    c->scene = {entry({"first"}), entry({"second"})};
    bool playing = true;
    std::vector<int> turns;
    playConversation({layer, c, [&] { ++done; }, [&](int t) { turns.push_back(t); }, [&] { return playing; }});
    settle();
    // The flag is lowered before the panel is removed, because the player asks it when the first
    // turn ends. The second turn is then not started, yet done still runs, bringing the count to
    // 3.
    playing = false; // a skip
    currentStorylinePanel()->softRemove();
    harness.stepMs(60);
    EXPECT_EQ(turns, std::vector<int>{1});
    EXPECT_EQ(done, 3);
}

} // namespace
} // namespace velmar

namespace velmar {
namespace {

class StorylineScreenshot : public testing::MediaFixture {
protected:
    // Uses the drawing settings, since the panel tests above check state and need no picture.
    StorylineScreenshot() : MediaFixture(drawnSettings()) {}
};

TEST_F(StorylineScreenshot, AConversationTurnDraws) {
    VELMAR.setSinglePlayerLines();
    language = "en";
    engine::data::Faults faults;
    const auto story = readStoryline(storylineFile(), faults);
    // Must stop the test when entry 9 is absent, as the lookup further down would throw.
    ASSERT_TRUE(story.numbered.count(9));
    auto field = engine::Rectangle::create(320, 480);
    field->setReferencePoint(engine::ReferencePoint::TopLeft);
    field->setFillColor(70, 110, 60);
    harness.stage()->insert(field);
    auto panel = StorylinePanel::create({});
    panel->setEntry(story.numbered.at(9)->scene[1]);
    harness.stage()->insert(panel);
    panel->init();
    // Longer than the 620 ms of slide-in and fade, so the picture shows the panel at rest with its
    // text fully visible.
    harness.stepMs(700);
    EXPECT_TRUE(screenshot("conversation.png"));
}

} // namespace
} // namespace velmar
