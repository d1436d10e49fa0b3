// The lesson of the tutorial scene: fifteen conversations, each leading into a lesson part; four
// demonstrations by the pointing hand and five exercises with one enemy each; the pair of buttons
// "replay" / "continue" after a demonstration or a won exercise; the hand-over to the campaign.

#include "game/modes/tutorial/tutorialLevel.hpp"

#include "game/battle/gameController.hpp"
#include "game/battle/spellEmitters.hpp"
#include "game/battle/storyline.hpp"
#include "game/combat/gesturePaths.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/tutorial/pointerHand.hpp"
#include "game/modes/tutorial/tutorialController.hpp"
#include "game/modes/tutorial/tutorialConversations.hpp"

#include "engine/display/image.hpp"

#include <array>

namespace velmar {
namespace {

constexpr double gestureStepMs = 120;
constexpr double gestureFadeMs = 500;
constexpr float gestureAlpha = 0.8f;
constexpr double gestureAbove = 80;
constexpr double holdDelayMs = 2500;
constexpr double spellPairDelayMs = 5000;
constexpr double powerSpellPairDelayMs = 4000;
constexpr double farewellMs = 2000;
constexpr double pairFadeMs = 500;
constexpr double pairInset = 20;
constexpr double replayAbove = 120;
constexpr double continueAbove = 80;
constexpr float pairTextScale = 0.6f;
const engine::Vec2 demonstrationTarget{200, 200};

// The field's bottom left corner, where the pointing hand sets out from in the shot and magic
// arrow demonstrations.
engine::Vec2 corner() { return {static_cast<float>(VELMAR.x), static_cast<float>(VELMAR.y + VELMAR.height)}; }
engine::Vec2 onButton(double x) { return {static_cast<float>(x), static_cast<float>(VELMAR.spellsLine - 10)}; }

// The wall's emitter is set up with a long duration in makeEmitters, so it can still burn when the
// lesson moves on; the ways out of parts 12 and 13 stop it here. Does nothing when there are no
// emitters or the wall is not active.
void stopFireWall() {
    if (auto* emitters = spellEmitters(); emitters && emitters->isActive("fireWallEmitter")) {
        emitters->stop("fireWallEmitter");
    }
}

} // namespace

// Conversations 3, 5, 8, 11 and 14 are the ones opened when an exercise's enemy reaches the line,
// and they share the part of the conversation before them: 4 and 5 both give part 4, so the same
// exercise starts again. A number outside 1 to 15 gives 0, which startPart logs as unknown.
int lessonPartAfter(int conversation) {
    static constexpr std::array<int, 15> parts{1, 2, 2, 4, 4, 6, 7, 7, 9, 10, 10, 12, 13, 13, 15};
    if (conversation < 1 || conversation > 15) return 0;
    return parts[static_cast<std::size_t>(conversation - 1)];
}

// One exercise: its enemy, who may aim, the button it enables, and where each end leads.
struct TutorialLevel::Exercise {
    int part;
    const char* enemy;
    // Offset from the field's centre at which the enemy enters; createEnemy still keeps the result
    // inside the field.
    double dx;
    bool archersAim;
    const char* button; // none: empty
    bool powerSpell;
    // This and the next two are conversation numbers for displayStory, not part numbers;
    // lessonPartAfter turns them into a part once the conversation is over.
    int atLine;
    int onContinue;
    int onReplay;
};

// ---- the conversations ----

void TutorialLevel::displayStory(int n) {
    // A panel still up belongs to an earlier conversation: it ends without going on.
    ++storyToken_;
    // The token has to be raised before this: the old panel's callback carries the earlier token,
    // so whatever it reports from now on is ignored by the check in storyStep.
    if (storyline && !storyline->isGone()) storyline->remove();
    // storyStep adds one before it looks up an entry, so 0 here makes the first entry turn 1.
    currentStoryText = 0;
    conversationNumber = n;
    storyStep(n);
}

// Shows one entry of conversation n per call; the panel's callback calls it again for the next.
// With two entries, turns 1 and 2 each put up a panel and turn 3, being past the end, starts the
// lesson part. A null conversation takes that same way out on turn 1, so a missing text never
// blocks the lesson.
void TutorialLevel::storyStep(int n) {
    touchesToFollow.clear();
    const int turn = currentStoryText.value_or(0) + 1;
    currentStoryText = turn;
    const auto conversation = tutorialConversations::conversation(n);
    if (!conversation || turn > static_cast<int>(conversation->scene.size()) || !game || !game->interfaceGroup) {
        storyline.reset();
        startPart(lessonPartAfter(n));
        return;
    }
    const auto weak = weakSelf();
    const int token = storyToken_;
    // The panel holds the scene weakly, because the scene holds the panel in storyline; two strong
    // references would keep both alive. The captured token ties the callback to this showing of
    // the conversation, which matters when the same n is opened twice.
    auto panel = StorylinePanel::create({[weak, n, token](StorylinePanel&) {
                                             auto self = weak.lock();
                                             if (self && self->storyToken_ == token) self->storyStep(n);
                                         },
                                         true});
    panel->setEntry(conversation->scene[static_cast<std::size_t>(turn - 1)]);
    storyline = panel;
    game->interfaceGroup->insert(panel);
    panel->init();
}

// Part numbers follow the conversation that leads in, hence the gaps: 3, 5, 8, 11 and 14 have no
// part of their own. An unknown number only logs, and nothing further is started.
void TutorialLevel::startPart(int part) {
    partNumber = part;
    switch (part) {
    case 1: part1(); break;
    case 2: part2(); break;
    case 4: part4(); break;
    case 6: part6(); break;
    case 7: part7(); break;
    case 9: part9(); break;
    case 10: part10(); break;
    case 12: part12(); break;
    case 13: part13(); break;
    case 15: part15(); break;
    default: log.error("Tutorial: no lesson part {}", part); break;
    }
}

// ---- the pair of buttons ----

void TutorialLevel::showContinueRetryButtons(std::function<void()> onContinue, std::function<void()> onReplay) {
    if (!game || !game->interfaceGroup) return;
    const auto make = [](const char* label) {
        GameButtonParams params;
        params.image = "blank_popup_continue.jpg";
        params.label = label;
        params.translate = true;
        params.scaleTextX = pairTextScale;
        params.scaleTextY = pairTextScale;
        auto button = VELMAR.gameButton.withBmpFont(params);
        button->name = label;
        const double right = VELMAR.x + VELMAR.width - pairInset;
        // Places the centre so that the right edge lies 20 units inside the field, whatever the
        // label's width: with a right limit of 300, a button 100 wide gets x 250.
        button->x = static_cast<float>(right - button->width() / 2);
        return button;
    };
    auto replay = make("replay");
    auto next = make("continue");
    const double bottom = VELMAR.y + VELMAR.height;
    // The two offsets differ by 40, so with buttons of equal height "replay" stands 40 units above
    // "continue".
    replay->y = static_cast<float>(bottom - replay->height() / 2 - replayAbove);
    next->y = static_cast<float>(bottom - next->height() / 2 - continueAbove);
    game->interfaceGroup->insert(replay);
    game->interfaceGroup->insert(next);
    replayButton = replay;
    continueButton = next;

    const std::weak_ptr<GameButton> weakReplay = replay;
    const std::weak_ptr<GameButton> weakNext = next;
    // Makes the callback for either button. It refers to both through weak pointers, since a
    // button holding a strong pointer to itself in its own callback would never be freed. If
    // either is already gone, the press does nothing.
    const auto pressed = [weakReplay, weakNext](std::function<void()> action) {
        return [weakReplay, weakNext, action = std::move(action)] {
            auto replay = weakReplay.lock();
            auto next = weakNext.lock();
            if (!replay || !next) return;
            replay->callback = nullptr;
            next->callback = nullptr;
            TransitionParams fade;
            fade.time = pairFadeMs;
            fade.alpha = 0;
            tnt.newTransition(next, fade);
            // Set only after the fade of "continue" has been started, so the handler belongs to
            // the fade of "replay" alone. It clears away both buttons and runs the action once,
            // whichever of the two was pressed.
            fade.onComplete = [weakNext, action](engine::DisplayObject& shown) {
                shown.removeSelf();
                if (auto other = weakNext.lock()) other->removeSelf();
                if (action) action();
            };
            tnt.newTransition(replay, fade);
        };
    };
    replay->callback = pressed(std::move(onReplay));
    next->callback = pressed(std::move(onContinue));
}

// ---- the demonstrations ----

std::shared_ptr<engine::DisplayObject> TutorialLevel::placeHand() {
    // At most one hand is kept in the member: a hand left from an earlier demonstration is taken
    // off the screen before the new one replaces it.
    if (hand) hand->removeSelf();
    hand = pointerHand::newHand();
    if (game && game->interfaceGroup) game->interfaceGroup->insert(hand);
    return hand;
}

// Gives the first archer found in the layer, or null when there is none; callers then go on
// without a shot.
ArcherPtr TutorialLevel::firstArcher() const {
    if (!game || !game->archersGroup) return nullptr;
    for (const auto& actor : actorsOf(game->archersGroup)) {
        if (auto archer = std::dynamic_pointer_cast<Archer>(actor)) return archer;
    }
    return nullptr;
}

// The reset belongs to the part and not to the demonstration: "replay" calls demonstrateShot
// directly and does not pass here again. Parts 6 and 9 are split the same way.
void TutorialLevel::part1() {
    if (game) game->resetPowerSpellTimer();
    demonstrateShot();
}

void TutorialLevel::demonstrateShot() {
    const auto weak = weakSelf();
    auto shown = placeHand();
    pointerHand::run({shown, game->interfaceGroup, corner(), demonstrationTarget, pointerHand::mediumMs, false, [weak] {
                          auto self = weak.lock();
                          if (!self || !self->hand) return;
                          // The tip must be read while the hand still exists; the two lines below
                          // take it off the screen and empty the member.
                          const auto tip = pointerHand::tipAt(*self->hand, demonstrationTarget);
                          self->hand->removeSelf();
                          self->hand.reset();
                          // Runs when the archer's shot reports back, or directly when there is no
                          // archer, so the buttons appear in both cases.
                          auto afterShot = [weak] {
                              auto self = weak.lock();
                              if (!self) return;
                              self->showContinueRetryButtons(
                                  [weak] {
                                      if (auto s = weak.lock()) s->displayStory(2);
                                  },
                                  [weak] {
                                      if (auto s = weak.lock()) s->demonstrateShot();
                                  });
                          };
                          if (auto archer = self->firstArcher()) {
                              archer->shoot({tip.x, tip.y}, afterShot);
                          } else {
                              afterShot();
                          }
                      }});
}

void TutorialLevel::part6() {
    if (game) game->resetPowerSpellTimer();
    demonstrateMagicArrow();
}

// Three runs of the hand in a row: to the fire button, to the target, and back to the button. The
// closures are written in reverse, finish, shoot, select, because each one captures the step that
// follows it.
void TutorialLevel::demonstrateMagicArrow() {
    const auto weak = weakSelf();
    auto shown = placeHand();
    // 64 is the x at which prepareSpells places the fire button, and 256 in demonstrateSpell is
    // that of the poison button; moving a button there means changing the number here too.
    const auto toFire = pointerHand::centreFor(*shown, onButton(64));
    auto finish = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showContinueRetryButtons(
            [weak] {
                if (auto s = weak.lock()) s->displayStory(7);
            },
            [weak] {
                if (auto s = weak.lock()) s->demonstrateMagicArrow();
            });
        // The same bareEnded call selects the button in the select step and deselects it here, so
        // each use checks isSelected first. Without the check, a button already in the wanted
        // state would be tapped out of it.
        if (auto fire = self->spellButton("fire"); fire && fire->isSelected()) fire->bareEnded();
        if (self->hand) self->hand->removeSelf();
        self->hand.reset();
    };
    auto shoot = [weak, toFire, finish] {
        auto self = weak.lock();
        if (!self || !self->hand) return;
        // With no archer the shot is left out, but the hand still travels back and finish still
        // shows the buttons.
        if (auto archer = self->firstArcher()) {
            const auto tip = pointerHand::tipAt(*self->hand, demonstrationTarget);
            archer->shoot({tip.x, tip.y});
        }
        pointerHand::run({self->hand, game->interfaceGroup, corner(), toFire, pointerHand::fastMs, false, finish});
    };
    auto select = [weak, shoot] {
        auto self = weak.lock();
        if (!self || !self->hand) return;
        if (auto fire = self->spellButton("fire"); fire && !fire->isSelected()) fire->bareEnded();
        pointerHand::run(
            {self->hand, game->interfaceGroup, corner(), demonstrationTarget, pointerHand::mediumMs, false, shoot});
    };
    pointerHand::run({shown, game->interfaceGroup, corner(), toFire, pointerHand::fastMs, false, select});
}

void TutorialLevel::part9() {
    if (game) game->resetPowerSpellTimer();
    demonstrateSpell();
}

void TutorialLevel::demonstrateSpell() {
    const auto weak = weakSelf();
    auto shown = placeHand();
    const auto from = pointerHand::centreFor(*shown, onButton(256));
    pointerHand::run({shown, game->interfaceGroup, from, demonstrationTarget, pointerHand::mediumMs, true, [weak] {
                          auto self = weak.lock();
                          if (!self) return;
                          // The spell is cast straight through the button at the target, without a
                          // touch from the player. If the poison button was not built, the cast is
                          // skipped and the lesson goes on.
                          if (auto poison = self->spellButton("poison")) {
                              poison->castSpell(demonstrationTarget.x, demonstrationTarget.y);
                          }
                          if (self->hand) self->hand->removeSelf();
                          self->hand.reset();
                          // Leaves the spell five seconds on the field before the buttons come up.
                          // The timer holds the scene weakly, so a scene that has been destroyed
                          // in the meantime is not touched.
                          tnt.newTimer(spellPairDelayMs, [weak] {
                              auto self = weak.lock();
                              if (!self) return;
                              self->showContinueRetryButtons(
                                  [weak] {
                                      if (auto s = weak.lock()) s->displayStory(10);
                                  },
                                  [weak] {
                                      if (auto s = weak.lock()) s->demonstrateSpell();
                                  });
                          });
                      }});
}

void TutorialLevel::part12() {
    if (!game) return;
    // Makes the power spell ready for the demonstration; gestureTraced resets it after the
    // gesture. Since that uses up this state, "replay" there goes back to conversation 12, which
    // leads here and sets it again.
    game->powerSpellReady = true;
    game->startAnimatingPowerSpell();
    const auto weak = weakSelf();
    tnt.newTimer(holdDelayMs, [weak] {
        if (auto self = weak.lock()) self->demonstratePowerSpell();
    });
}

// The hand presses and holds the pulsing fire button.
void TutorialLevel::demonstratePowerSpell() {
    const auto weak = weakSelf();
    auto shown = placeHand();
    // Start and end of the run are this same point, so the hand stays over the fire button until
    // traceGesture takes over.
    const auto at = pointerHand::centreFor(*shown, onButton(64));
    pointerHand::run({shown, game->interfaceGroup, at, at, pointerHand::mediumMs, true, [weak] {
                          if (auto self = weak.lock()) self->traceGesture();
                      }});
}

// The fire gesture's picture and a hand tracing its path, 120 ms a point.
void TutorialLevel::traceGesture() {
    if (hand) hand->removeSelf();
    hand.reset();
    const GesturePath* path = gesturePath("fire");
    // Without a path the tracing is skipped but gestureTraced still runs, so the spell is launched
    // and the buttons follow.
    if (!path || path->points.empty() || !game || !game->interfaceGroup) {
        log.error("Tutorial: no fire gesture to trace");
        gestureTraced();
        return;
    }
    // Centres the picture across the field and raises it 80 units above the middle: a picture 200
    // by 100 around centre (160, 240) gets its top left corner at (60, 110).
    const double left = VELMAR.center.x - path->imageWidth / 2;
    const double top = VELMAR.center.y - path->imageHeight / 2 - gestureAbove;
    gestureImage = VELMAR.img(path->image, path->imageWidth, path->imageHeight);
    gestureImage->name = "tutorialGestureImage";
    gestureImage->setReferencePoint(engine::ReferencePoint::TopLeft);
    gestureImage->x = static_cast<float>(left);
    gestureImage->y = static_cast<float>(top);
    gestureImage->alpha = gestureAlpha;
    game->interfaceGroup->insert(gestureImage);
    // The group's origin is put on the path's reference point within the picture, so the path's
    // points can serve unchanged as the hand's coordinates. With left 60, ref.x 10 and a point at
    // x 30, the hand stands at 100.
    gestureHandGroup = engine::Group::create();
    gestureHandGroup->x = static_cast<float>(left + path->ref.x);
    gestureHandGroup->y = static_cast<float>(top + path->ref.y);
    game->interfaceGroup->insert(gestureHandGroup);
    auto tracer = pointerHand::newHand();
    tracer->setReferencePoint(engine::ReferencePoint::TopLeft);
    tracer->x = path->points.front().x;
    tracer->y = path->points.front().y;
    gestureHandGroup->insert(tracer);
    hand = tracer;

    const auto weak = weakSelf();
    auto step = std::make_shared<std::function<void(std::size_t)>>();
    // Each running transition holds the chain; a cancelled one lets it go.
    *step = [weak, path, weakStep = std::weak_ptr<std::function<void(std::size_t)>>(step)](std::size_t index) {
        auto self = weak.lock();
        // The function refers to itself weakly, as a strong capture would make it own itself and
        // never be freed. The strong pointer taken here passes into the next transition's handler,
        // which keeps the function alive until that transition ends.
        auto step = weakStep.lock();
        if (!self || !self->hand || !step) return;
        // Index 0 moves the hand to the point where it already stands, so it rests there for one
        // step. A path of 20 points thus takes 20 times 120 ms, 2400 ms, before the 500 ms fade
        // begins.
        if (index < path->points.size()) {
            TransitionParams move;
            move.time = gestureStepMs;
            move.x = path->points[index].x;
            move.y = path->points[index].y;
            move.onComplete = [step, index](engine::DisplayObject&) { (*step)(index + 1); };
            tnt.newTransition(self->hand, move);
            return;
        }
        TransitionParams fade;
        fade.time = gestureFadeMs;
        fade.alpha = 0;
        tnt.newTransition(self->hand, fade);
        // Added after the hand's fade has started, so that only the picture's fade calls
        // gestureTraced. With the handler on both, the spell would be launched twice.
        fade.onComplete = [weak](engine::DisplayObject&) {
            if (auto self = weak.lock()) self->gestureTraced();
        };
        if (self->gestureImage) {
            tnt.newTransition(self->gestureImage, fade);
        } else {
            fade.onComplete(*self->hand);
        }
    };
    (*step)(0);
}

void TutorialLevel::gestureTraced() {
    if (!game) return;
    // Ends the ready state that part12 set, before the spell itself is launched.
    game->resetPowerSpellTimer();
    demonstrationSpell = makeSpell("fire");
    if (demonstrationSpell) demonstrationSpell->launchSuperSpell();
    // Both members are emptied as well as taken off the screen, so a later step that tests hand or
    // gestureImage finds nothing.
    for (auto* shown : {&hand, &gestureImage}) {
        if (*shown) (*shown)->removeSelf();
        shown->reset();
    }
    if (gestureHandGroup) gestureHandGroup->removeSelf();
    gestureHandGroup.reset();
    const auto weak = weakSelf();
    tnt.newTimer(powerSpellPairDelayMs, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showContinueRetryButtons(
            [weak] {
                stopFireWall();
                if (auto s = weak.lock()) s->displayStory(13);
            },
            [weak] {
                stopFireWall();
                if (auto s = weak.lock()) s->displayStory(12);
            });
    });
}

// ---- the exercises ----

void TutorialLevel::part2() { runExercise({2, "skeleton", 0, true, "", false, 3, 4, 2}); }
// Enters 80 left of the centre. Reaching the line opens conversation 5, which leads back to part
// 4; a kill offers conversation 6 on "continue" and 4 on "replay".
void TutorialLevel::part4() { runExercise({4, "skeletonFast", -80, true, "", false, 5, 6, 4}); }
void TutorialLevel::part7() { runExercise({7, "skeletonArrowImmune", 0, true, "fire", false, 8, 9, 7}); }
// Archers do not aim in this exercise or in part 13, so a touch on the field fires no arrow and
// the named button is what the player has to use.
void TutorialLevel::part10() { runExercise({10, "skeletonSpell", 0, false, "poison", false, 11, 12, 10}); }
void TutorialLevel::part13() { runExercise({13, "skeletonPowerSpell", 0, false, "fire", true, 14, 15, 13}); }

// Sets the field up for one exercise, then sends its enemy. The enemy's two callbacks are the ways
// on: reaching the line goes straight to a conversation, while dying brings up the pair of
// buttons.
void TutorialLevel::runExercise(const Exercise& exercise) {
    if (!game) return;
    if (exercise.powerSpell) {
        game->powerSpellReady = true;
        game->startAnimatingPowerSpell();
    } else {
        game->resetPowerSpellTimer();
    }
    // An empty name matches no element, so spellButton gives null and no button is enabled.
    if (auto button = spellButton(exercise.button)) button->activate();
    archersActive = exercise.archersAim;
    const auto weak = weakSelf();
    // The parts pass a temporary that is gone once this method returns, while the callbacks run
    // much later; they therefore need a copy of their own.
    const Exercise copy = exercise;
    auto atLine = [weak, copy] {
        auto self = weak.lock();
        if (!self) return;
        if (copy.part == 13) stopFireWall();
        // Tidying comes before the conversation, because a conversation without text starts its
        // part at once, and that part may enable the very button being switched off here.
        self->leaveExercise(copy);
        self->displayStory(copy.atLine);
    };
    auto died = [weak, copy] {
        auto self = weak.lock();
        if (!self) return;
        self->leaveExercise(copy);
        const bool wall = copy.part == 13;
        self->showContinueRetryButtons(
            [weak, copy, wall] {
                if (wall) stopFireWall();
                if (auto s = weak.lock()) s->displayStory(copy.onContinue);
            },
            [weak, copy, wall] {
                if (wall) stopFireWall();
                if (auto s = weak.lock()) s->displayStory(copy.onReplay);
            });
    };
    exerciseEnemy = createEnemy(exercise.enemy, VELMAR.center.x + exercise.dx, atLine, died);
}

// Either end of an exercise: the archers stop aiming, its button goes quiet and an open gesture
// closes, so nothing of it lasts into the conversation.
void TutorialLevel::leaveExercise(const Exercise& exercise) {
    archersActive = false;
    exerciseEnemy.reset();
    tidyButton(exercise.button);
    if (game && game->currentGesture) {
        // Moved out first, so currentGesture is already null while the gesture removes itself, and
        // the reference held here keeps the object alive for the call.
        auto gesture = std::move(game->currentGesture);
        gesture->remove();
    }
}

// Brings a spell button to rest: inactive, its touch ended, and no longer selected. An empty or
// unknown element has no button and changes nothing.
void TutorialLevel::tidyButton(const std::string& element) {
    auto button = spellButton(element);
    if (!button) return;
    button->deactivate();
    button->endTouch();
    if (button->isSelected()) button->bareEnded();
}

// ---- the end ----

void TutorialLevel::part15() {
    // The timer captures nothing and looks at the global controller only when it fires, so a
    // controller dropped during the two seconds is not called.
    tnt.newTimer(farewellMs, [] {
        if (game) game->exitGame(true, std::string(exitTutorialFinished));
    });
}

} // namespace velmar
