// The lesson's script on the manual clock: which part follows each conversation, where "continue",
// "replay" and an enemy at the spells line lead from every part, the demonstrations' hand, and the
// pair of buttons.

#include "tests/modes/tutorial/tutorialFixture.hpp"

#include "game/modes/tutorial/tutorialConversations.hpp"

#include <fstream>

namespace velmar::testing {
namespace {

// Checks the lesson's route twice: as the plain table of lessonPartAfter, and in play, where a
// conversation is tapped away, its part runs and an action leads on. The conversation files are
// tested on their own, shipped and broken, since a missing conversation must not block the lesson.
// The played tests read conversationNumber and partNumber from the scene, and these change only as
// the clock is stepped.
TEST(LessonScript, EachConversationLeadsIntoItsPart) {
    // Entry n - 1 belongs to conversation n. The try-again conversations 3, 5, 8, 11 and 14 share
    // the part of the one before them: 7 and 8 both give part 7.
    const std::vector<int> parts{1, 2, 2, 4, 4, 6, 7, 7, 9, 10, 10, 12, 13, 13, 15};
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(lessonPartAfter(n), parts[static_cast<std::size_t>(n - 1)]) << n;
    // Numbers outside 1 to 15 have no part and give 0.
    EXPECT_EQ(lessonPartAfter(0), 0);
    EXPECT_EQ(lessonPartAfter(16), 0);
}

class LessonScriptTest : public TutorialFixture {};

TEST_F(LessonScriptTest, TheShippedConversationsAreFifteenForcedOnesInBothLanguages) {
    for (int n = 1; n <= tutorialConversations::count; ++n) {
        const auto conversation = tutorialConversations::conversation(n);
        ASSERT_TRUE(conversation) << n;
        EXPECT_TRUE(conversation->force) << n;
        ASSERT_FALSE(conversation->scene.empty()) << n;
        for (const auto& turn : conversation->scene) {
            EXPECT_FALSE(turn.pl.empty()) << n;
            // The Polish and English texts of a turn must have the same number of entries.
            EXPECT_EQ(turn.pl.size(), turn.en.size()) << n;
        }
    }
    for (int n = 1; n <= 4; ++n) {
        const auto& scene = tutorialConversations::conversation(n)->scene;
        ASSERT_EQ(scene.size(), 1u) << n;
        EXPECT_EQ(scene.front().avatar, "avatar_armory") << n;
        EXPECT_EQ(scene.front().avatarPosition, "right") << n;
        EXPECT_EQ(scene.front().en.size(), 1u) << n;
    }
    EXPECT_EQ(errorsWith("tutorial.json"), 0);
}

TEST_F(LessonScriptTest, ABrokenConversationFileLeavesEveryPartReachable) {
    const auto file = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "broken_tutorial.json";
    {
        // The inner block closes the stream, so the text is written out before read() opens the
        // file.
        std::ofstream out(file);
        // Well-formed JSON with unusable content: an empty scene, a bare number, and nothing for
        // the other thirteen. The list still has fifteen places, all empty.
        out << R"({"conversations": [{"scene": []}, 7]})";
    }
    engine::data::Faults faults;
    const auto list = tutorialConversations::read(file, faults);
    EXPECT_EQ(list.size(), 15u);
    for (const auto& c : list) EXPECT_FALSE(c);
    EXPECT_FALSE(faults.empty());
    tutorialConversations::use(list);
    startTutorial();
    // No conversation 1: the shot demonstration begins at once.
    EXPECT_EQ(scene->partNumber, 1);
    EXPECT_TRUE(scene->hand);
}

TEST(LessonConversationFile, ABrokenFileIsReportedByTheLineAndColumnWhereItBreaks) {
    const auto file = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "cut_tutorial.json";
    std::ofstream(file) << "{\"conversations\": [\n  {\"scene\": [\n";
    engine::data::Faults faults;
    const auto list = tutorialConversations::read(file, faults);
    EXPECT_EQ(list.size(), 15u);
    for (const auto& c : list) EXPECT_FALSE(c);
    ASSERT_EQ(faults.all().size(), 1u);
    EXPECT_TRUE(faults.all().front().starts_with("cut_tutorial.json:3:")) << faults.all().front();
}

TEST_F(LessonScriptTest, TheSceneOpensWithConversationOneAndItsEndBringsTheShot) {
    startTutorial();
    EXPECT_EQ(scene->conversationNumber, 1);
    ASSERT_TRUE(scene->storyline);
    EXPECT_EQ(scene->partNumber, 0);
    EXPECT_EQ(enteredCount("level"), 0);
    passConversation();
    EXPECT_EQ(scene->partNumber, 1);
    ASSERT_TRUE(scene->hand);
    // From the bottom-left corner to (200, 200) in 1500 ms, then the press, the fade and the shot.
    const auto early = scene->hand->localToContent({0, 0});
    // y grows downwards, so a large value is near the bottom of the screen.
    EXPECT_LT(early.x, 40);
    EXPECT_GT(early.y, 420);
    // Long enough to arrive and short enough to come before the shot: the arrows group is still
    // empty here.
    harness.stepMs(1450);
    const auto there = scene->hand->localToContent({0, 0});
    EXPECT_NEAR(there.x, 200, 1);
    EXPECT_NEAR(there.y, 200, 1);
    EXPECT_FLOAT_EQ(scene->hand->rotation, -10);
    EXPECT_TRUE(actorsOf(game->arrowsGroup).empty());
    ASSERT_TRUE(until([&] { return !actorsOf(game->arrowsGroup).empty(); }, 3000));
    EXPECT_FALSE(scene->hand);
    EXPECT_FALSE(pairShown());
    ASSERT_TRUE(until([&] { return pairShown(); }, 5000));
}

// What "continue", "replay" and the line lead to, from each part, started from its conversation.
struct Outcome {
    int conversation;    // played first (its part follows)
    const char* action;  // "continue", "replay" or "line"
    int nextConversation; // 0: the demonstration's hand again, no conversation
};

class ScriptOutcomes : public LessonScriptTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(ScriptOutcomes, LeadWhereTheScriptSays) {
    const Outcome o = GetParam();
    startTutorial();
    // Jumps straight to the conversation, so a case does not depend on the parts before it. For
    // conversation 5 the part that follows is 4.
    playFrom(o.conversation);
    const int part = lessonPartAfter(o.conversation);
    ASSERT_EQ(scene->partNumber, part);
    const bool exercise = part == 2 || part == 4 || part == 7 || part == 10 || part == 13;
    const std::string action = o.action;
    if (action == "line") {
        ASSERT_TRUE(exercise);
        // Waits on the count of conversations begun, not on the number: in the case 5, line, 5 the
        // number is the same before and after, and a wait for it to change would time out.
        const int begun = scene->conversationsBegun();
        ASSERT_TRUE(until([&] { return scene->conversationsBegun() != begun; }, 120000));
    } else {
        if (exercise) {
            ASSERT_TRUE(walker());
            // Killed directly, since only what follows a win is tested here and not the weapon
            // that brings it.
            walker()->death();
        }
        ASSERT_TRUE(until([&] { return pairShown(); }, 20000));
        choose(action == "replay");
    }
    if (o.nextConversation == 0) {
        EXPECT_EQ(scene->conversationNumber, o.conversation); // no conversation again
        EXPECT_EQ(scene->partNumber, part);
        EXPECT_FALSE(scene->storyline && !scene->storyline->isGone());
        // The hand may be there already or appear within 3000 ms of the replay.
        EXPECT_TRUE(scene->hand || until([&] { return scene->hand != nullptr; }, 3000));
        EXPECT_TRUE(until([&] { return pairShown(); }, 20000)); // and the pair once more
    } else {
        EXPECT_EQ(scene->conversationNumber, o.nextConversation);
        EXPECT_TRUE(scene->storyline && !scene->storyline->isGone());
    }
    EXPECT_EQ(stats.lifes, 10);
}

// Some cases start from a try-again conversation to show that it leaves its part's exits
// unchanged: from 8 the replay goes to 7, just as part 7 would. Replaying the demonstrations after
// 1, 6 and 9 repeats only the hand, while after 12 the conversation is played again too.
INSTANTIATE_TEST_SUITE_P(Parts, ScriptOutcomes,
                         ::testing::Values(Outcome{1, "continue", 2}, Outcome{1, "replay", 0},
                                           Outcome{2, "continue", 4}, Outcome{2, "replay", 2}, Outcome{2, "line", 3},
                                           Outcome{4, "continue", 6}, Outcome{4, "replay", 4}, Outcome{5, "line", 5},
                                           Outcome{6, "continue", 7}, Outcome{6, "replay", 0},
                                           Outcome{7, "continue", 9}, Outcome{8, "replay", 7}, Outcome{7, "line", 8},
                                           Outcome{9, "continue", 10}, Outcome{9, "replay", 0},
                                           Outcome{10, "continue", 12}, Outcome{11, "replay", 10},
                                           Outcome{10, "line", 11}, Outcome{12, "continue", 13},
                                           Outcome{12, "replay", 12}, Outcome{13, "continue", 15},
                                           Outcome{14, "replay", 13}, Outcome{13, "line", 14}));

TEST_F(LessonScriptTest, ThePairRunsOneActionOnceAfterItsFadeEvenWhenBothArePressed) {
    startTutorial();
    passConversation();
    int continued = 0;
    int replayed = 0;
    scene->showContinueRetryButtons([&] { ++continued; }, [&] { ++replayed; });
    // Own copies of both buttons, so that their removal can be checked after the scene is done
    // with them.
    auto replay = scene->replayButton;
    auto next = scene->continueButton;
    press(next);
    press(replay); // during the fade: nothing
    press(next);
    // Each press also steps two frames, about 67 ms at 30 frames a second, so three presses and
    // these 200 ms come to at least 400 ms since the first one, and the fade is still running.
    harness.stepMs(200);
    EXPECT_EQ(continued, 0);
    EXPECT_LT(next->alpha, 1.0f);
    harness.stepMs(350);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(replayed, 0);
    EXPECT_TRUE(next->isRemoved());
    EXPECT_TRUE(replay->isRemoved());
    // Another second shows that the extra presses were dropped and not queued.
    harness.stepMs(1000);
    EXPECT_EQ(continued, 1);
}

TEST_F(LessonScriptTest, ThePairStandsAtTheRightEdgeReplayAboveContinue) {
    startTutorial();
    scene->showContinueRetryButtons([] {}, [] {});
    const auto& r = scene->replayButton;
    const auto& c = scene->continueButton;
    // The positions are centres, so half the size is added to reach an edge: the right edge lies
    // 20 inside the screen, and the two lower edges 80 and 120 above its bottom, 40 apart.
    EXPECT_NEAR(r->x + r->width() / 2, VELMAR.x + VELMAR.width - 20, 0.5);
    EXPECT_NEAR(c->y + c->height() / 2, VELMAR.y + VELMAR.height - 80, 0.5);
    EXPECT_NEAR(r->y + r->height() / 2, VELMAR.y + VELMAR.height - 120, 0.5);
}

TEST_F(LessonScriptTest, TheLastConversationHandsOverTwoSecondsAfterItEnds) {
    startTutorial();
    playFrom(15);
    EXPECT_EQ(scene->partNumber, 15);
    // passConversation has already stepped up to 80 ms past the last tap. With 1700 more the total
    // stays under the 2000 ms delay, and the next 400 go past it.
    harness.stepMs(1700);
    EXPECT_TRUE(loadingNext.empty());
    harness.stepMs(400);
    // The fixture's loading hook records the scene asked for, so the hand-over shows as a single
    // entry.
    EXPECT_EQ(loadingNext, std::vector<std::string>{"level"});
}

} // namespace
} // namespace velmar::testing
