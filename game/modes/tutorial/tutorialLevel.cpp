/*
 * Builds the tutorial's battle scene and supplies what the lesson parts work with: layers,
 * emitters, archers, spell buttons, touches and enemies. create sets these up in a fixed order and
 * ends in startLevel, which opens conversation 1; from then on the parts steer the scene through
 * createEnemy, spellButton and archersActive, while enterFrame applies the spell areas and sorts
 * the enemies. Buttons, layers and the open gesture live in the global controller `game`, so
 * cleanupLevel empties those fields as well as the scene's own.
 */
#include "game/modes/tutorial/tutorialLevel.hpp"

#include "game/battle/battleLayers.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/spellEmitters.hpp"
#include "game/battle/storyline.hpp"
#include "game/combat/enemyAreaTargets.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/stateDump.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/tutorial/tutorialLevels.hpp"

#include "engine/display/image.hpp"
#include "engine/scene/sceneManager.hpp"

#include <algorithm>
#include <array>

namespace velmar {
namespace {

constexpr double enemyInset = 10;
constexpr double flyerDepth = 1000;

// One emitter to set up. air chooses the layer, spellEffectAir or spellEffectGround; takesRadius
// says whether the particle type is given the spell's scaled radius.
struct EmitterRow {
    const char* name;
    bool air;
    double x;
    double y;
    float direction;
    bool loop;
    const char* type;
    double rate;
    double duration;
    bool takesRadius;
};

// Gives the address of the controller's field, not its content, so prepareSpells can fill it and
// cleanupLevel can empty it through the same lookup. Null without a controller or for a name other
// than these four.
std::shared_ptr<PowerSpellButton>* buttonField(const std::string& element) {
    if (!game) return nullptr;
    if (element == "fire") return &game->fireSpellButton;
    if (element == "ice") return &game->iceSpellButton;
    if (element == "lightning") return &game->lightningSpellButton;
    if (element == "poison") return &game->poisonSpellButton;
    return nullptr;
}

} // namespace

// Also covers a scene that is destroyed without cleanupLevel having run.
TutorialLevel::~TutorialLevel() { removeEnterFrame(); }

// Needs the scene to be owned by a shared_ptr already, as create arranges; it cannot be called
// from the constructor.
std::weak_ptr<TutorialLevel> TutorialLevel::weakSelf() {
    return std::static_pointer_cast<TutorialLevel>(shared_from_this());
}

// ---- building ----

std::shared_ptr<TutorialLevel> TutorialLevel::create() {
    auto scene = std::make_shared<TutorialLevel>();
    scene->name = "tutorialLevel";
    if (!game) {
        log.error("Tutorial scene: no controller; the scene stays empty");
        return scene;
    }
    scene->placeGrass();
    scene->registerTouches();
    scene->buildLayers();
    scene->touchesToFollow.clear();
    scene->archersActive = false;
    scene->areaTargets_ = combat::enemyAreaTargets();
    game->isLoading = false;
    scene->makeEmitters();
    // Comes last because it starts the conversations and the frame listener, which rely on the
    // emitters and area targets set above.
    scene->startLevel();
    return scene;
}

// Bottom to top; the enemies above the arrows and the archer.
void TutorialLevel::buildLayers() {
    auto order = battleLayerOrder();
    // The enemies go above the arrows and the archer.
    const auto at = [&](const char* name) {
        return std::find_if(order.begin(), order.end(), [&](const LayerSlot& s) { return std::string_view(s.name) == name; });
    };
    // Moves the enemies' slot to just after the archers' and shifts the slots between them down by
    // one: enemies, arrows, archers becomes arrows, archers, enemies. This relies on the enemies
    // standing before the archers in the order received.
    std::rotate(at("enemiesGroup"), at("enemiesGroup") + 1, at("archersGroup") + 1);
    layers_ = buildBattleLayers(*this, order);
}

// The fire emitters when the fire row has a spell area, the poison ones when the poison row has.
void TutorialLevel::makeEmitters() {
    auto* particles = battlePlatform().particles;
    if (!particles) return;
    const double left = VELMAR.x;
    const double top = VELMAR.y;
    const double bottom = VELMAR.y + VELMAR.height;
    const double cx = VELMAR.center.x;
    const double cy = VELMAR.center.y;
    for (const char* element : {"fire", "poison"}) {
        const auto row = currentSpell(element);
        // An element without a special spell or without a radius gets no emitters at all; the
        // radius is read without a further check below.
        if (!row || !row->special || !row->special->spell.radius) continue;
        const auto& spell = row->special->spell;
        const double time = spell.time.value_or(0);
        std::vector<EmitterRow> rows;
        if (std::string(element) == "fire") {
            rows = {{"fireballEmitter", true, left - 1, top - 1, 320, false, "fireballParticleType",
                     spell.emissionRate.value_or(0), time, true},
                    {"fireRingEmitter", false, left - 1, top - 1, 1, true, "fireRingParticleType", 30, 200, true},
                    {"fireWallEmitter", false, cx, bottom + 20, 1, false, "fireWallParticleType", 20, 33000, false}};
        } else {
            rows = {{"swampEmitter", false, left - 1, top - 1, 1, false, "swampParticleType",
                     spell.swampEmissionRate.value_or(0), time, true},
                    {"poisonSpecialEmitter", true, cx, cy, 1, false, "poisonSuperSpellHitType", 50, 200, false},
                    {"swampLineEmitter", false, cx, top + 20, 1, true, "swampLineParticleType", 3, 150, false}};
        }
        const double radius = *spell.radius * VELMAR.heightMultiplier;
        for (const auto& e : rows) {
            // An emitter of the same name may be left from an earlier scene; it is deleted so that
            // the new one starts from these settings.
            if (particles->hasEmitter(e.name)) particles->deleteEmitter(e.name);
            engine::particles::EmitterSettings settings;
            settings.x = static_cast<float>(e.x);
            settings.y = static_cast<float>(e.y);
            settings.direction = e.direction;
            settings.loop = e.loop;
            particles->newEmitter(e.name, settings);
            if (e.takesRadius) particles->setParticleProperty(e.type, "emissionRadius", radius);
            particles->putEmitterInto(e.name, e.air ? game->spellEffectAir : game->spellEffectGround);
            if (!particles->attachParticleType(e.name, e.type, e.rate, e.duration, 0)) {
                log.error("Tutorial scene: no particle type {} for {}; the emitter emits nothing", e.type, e.name);
            }
        }
    }
}

void TutorialLevel::startLevel() {
    game->achievements.clear();
    if (stats.magic.fire.level > 0 || stats.magic.ice.level > 0 || stats.magic.lightning.level > 0 ||
        stats.magic.poison.level > 0) {
        stats.magic.mana.current = 100;
    }
    level = TUTORIAL_LEVELS.at(stats.level);
    if (!level) {
        log.error("Tutorial scene: no lesson level {}; the exercises have no enemies", stats.level);
        // An empty definition keeps level non-null for the controller; createEnemy then finds no
        // enemy in it and logs the key.
        level = std::make_shared<const LevelDefinition>();
    }
    game->levelInstance = std::static_pointer_cast<TutorialLevel>(shared_from_this());
    const auto strength = currentSkill("strength");
    // Set before prepareArchers, which copies the value into each archer; a change made afterwards
    // would not reach them.
    currentDamage = strength && strength->value ? *strength->value : 0;
    const auto ap = currentSpell("ap");
    currentAPDamage = ap && ap->spell ? ap->spell->value.value_or(0) : 0;
    game->level = level;
    prepareArchers();
    prepareSpells();
    buildHud();
    // Archers, buttons and HUD have to stand before this call: if conversation 1 is missing, part
    // 1 starts inside it and at once looks for an archer.
    displayStory(1);
    addEnterFrame();
}

void TutorialLevel::buildHud() {
    auto hud = Hud::create();
    game->setHud(1, hud);
    game->interfaceGroup->insert(hud);
    if (hud->pause) game->interfaceGroup->toFront(hud->pause);
    hud->setLife(stats.lifes);
}

void TutorialLevel::prepareArchers() {
    const auto addarcher = currentSkill("addarcher");
    const auto speed = currentSkill("speed");
    // At least one archer stands on the field, even when the skill has no value or gives 0.
    const int n = addarcher && addarcher->value ? std::max(1, static_cast<int>(*addarcher->value)) : 1;
    // Divides the width into n + 1 gaps, so the archers stand evenly and clear of the edges: on a
    // field 320 wide starting at 0, one archer stands at 160 and three at 80, 160 and 240.
    const double spacing = VELMAR.width / (n + 1);
    for (int i = 1; i <= n; ++i) {
        auto archer = Archer::create(Archer::newHeroSprite(), currentSkill("autofire"), true,
                                     [](Archer&) { return true; });
        if (!archer) continue;
        archer->player = 1;
        archer->x = static_cast<float>(VELMAR.x + spacing * i);
        archer->y = static_cast<float>(VELMAR.archersLineBottom);
        archer->arrowsAnimations = game->arrowAnimations;
        archer->speed = speed && speed->arrowSpeed ? *speed->arrowSpeed : 0;
        archer->damage = currentDamage;
        // A skill row without a time between attacks makes the whole product 0.
        archer->waitBeforeNextShot =
            (speed && speed->timeBetweenAttacks ? *speed->timeBetweenAttacks : 0) * props.waitBeforeNextShot * 10;
        game->archersGroup->insert(archer);
        archers.push_back(archer);
    }
}

void TutorialLevel::prepareSpells() {
    const std::array<std::pair<const char*, double>, 4> places{{{"fire", 64}, {"ice", 128}, {"lightning", 192}, {"poison", 256}}};
    for (const auto& [element, x] : places) {
        const auto row = currentSpell(element);
        // An element without a spell row gets no button; its field stays as it is and the lesson's
        // checks for a null button take care of the rest.
        if (!row) continue;
        auto button = SpellButton::create({x, VELMAR.spellsLine, element, row, 1});
        if (!button) continue;
        if (row->special) {
            button->spellTime = row->special->spell.time.value_or(0);
            button->casts = static_cast<int>(row->special->spell.objectiles.value_or(0));
        }
        game->interfaceGroup->insert(button);
        *buttonField(element) = button;
        // Buttons start inactive; runExercise enables the one its exercise names, and tidyButton
        // switches it off again.
        button->deactivate();
    }
}

// The field is typed for the more general button, so the cast gives null both for an empty field
// and for a button of another kind.
std::shared_ptr<SpellButton> TutorialLevel::spellButton(const std::string& element) const {
    auto* field = buttonField(element);
    return field ? std::dynamic_pointer_cast<SpellButton>(*field) : nullptr;
}

// ---- touches ----

bool TutorialLevel::routeTouch(const engine::TouchEvent& event) {
    // True marks the touch as handled, so while the game is paused touches are swallowed here.
    if (!game || game->paused) return true;
    auto* touch = battleTouch();
    if (!touch) return true;
    // An open gesture takes over any new touch: the focus goes to its group and the archers do not
    // see the touch.
    if (game->currentGesture) {
        touch->setFocus(game->currentGesture->grp(), event.id);
        return true;
    }
    // Takes the focus before handling the touch, so the later phases of this finger come to the
    // scene and the release in touch has its counterpart.
    touch->setFocus(shared_from_this(), event.id);
    return this->touch(event);
}

bool TutorialLevel::touch(const engine::TouchEvent& event) {
    const bool over = event.phase == engine::TouchPhase::Ended || event.phase == engine::TouchPhase::Cancelled;
    if (over) {
        if (auto* touch = battleTouch()) touch->releaseFocus(event.id);
        return true;
    }
    // Only the start of a touch fires; dragging does nothing. archersActive is true just while an
    // exercise with aiming runs, so touches during conversations and demonstrations shoot nothing.
    if (!archersActive || event.phase != engine::TouchPhase::Began) return true;
    if (event.y >= VELMAR.archersLineBottom) return true;
    ArcherPtr nearest;
    for (const auto& archer : archers) {
        if (archer->isRemoved() || !archer->isReady) continue;
        // Picks the ready archer closest to the touch across the field, and on a tie the one added
        // first. With archers at 80, 160 and 240, a touch at x 190 goes to the one at 160, or to
        // 240 if that one is not ready. With none ready, the touch is dropped.
        if (!nearest || std::abs(archer->x - event.x) < std::abs(nearest->x - event.x)) nearest = archer;
    }
    if (nearest) nearest->shoot({event.x, event.y});
    return true;
}

void TutorialLevel::removeTouchesToFollow() {
    if (auto* touch = battleTouch()) {
        for (const auto id : touchesToFollow) touch->releaseFocus(id);
    }
    touchesToFollow.clear();
}

// ---- enemies ----

EnemyPtr TutorialLevel::createEnemy(const std::string& key, double atX, std::function<void()> reachedLine,
                                    std::function<void()> died) {
    // Looks the key up in the level's own definitions. On failure the result is null and neither
    // callback will be called.
    const EnemyDefinition* def = level ? level->enemy(key) : nullptr;
    if (!def || !game || !game->enemiesGroup) {
        log.error("Tutorial scene: no enemy '{}' to send", key);
        return nullptr;
    }
    auto enemy = Enemy::create(
        *def,
        [reachedLine = std::move(reachedLine)](const std::shared_ptr<Enemy>&) {
            if (reachedLine) reachedLine();
        },
        {},
        [died = std::move(died)](const std::shared_ptr<Enemy>&) {
            if (died) died();
        });
    if (!enemy) return nullptr;
    enemy->player = 1;
    const double w = enemy->contentWidth();
    const double h = enemy->contentHeight();
    // Starts the enemy almost wholly above the field, its lower edge 10 units below the top.
    enemy->y = static_cast<float>(VELMAR.y - h / 2 + enemyInset);
    const double lowest = VELMAR.x + w / 2;
    const double highest = VELMAR.x + VELMAR.width - w / 2;
    // Keeps the whole width inside the field: with a field from 0 to 320 and an enemy 40 wide, x
    // stays between 20 and 300. An enemy wider than the field would turn the limits round, which
    // std::clamp does not allow, so it is centred instead.
    enemy->x = static_cast<float>(lowest <= highest ? std::clamp(atX, lowest, highest) : VELMAR.center.x);
    game->enemiesGroup->insert(enemy);
    game->enemiesGroup->toBack(enemy);
    // The goal lies half a height below the spells line, the point where the enemy's upper edge
    // meets that line.
    enemy->goTo({enemy->x, VELMAR.spellsLine + h / 2});
    return enemy;
}

// ---- the per-frame listener ----

// The fire ring and the swamp each on their own (an enemy in both gets both); no level end.
void TutorialLevel::enterFrame() {
    if (!game || !game->enemiesGroup || !areaTargets_) return;
    const auto layer = game->enemiesGroup;
    const SpellAreas areas = gatherSpellAreas(spellEmitters(), currentAPDamage);
    SpellAreas ring;
    ring.fireRing = areas.fireRing;
    SpellAreas swamp;
    swamp.swamp = areas.swamp;
    applySpellAreas(*layer, ring, *areaTargets_, battleRandom());
    applySpellAreas(*layer, swamp, *areaTargets_, battleRandom());
    // Flips on each frame, so the sorting is done on every second one.
    sortEnemiesCheck = !sortEnemiesCheck;
    if (sortEnemiesCheck && layer->numChildren() > 0) sortEnemies();
}

// Lowest on the field in front; flyers above walkers; the dead behind every living one.
void TutorialLevel::sortEnemies() {
    if (!game || !game->enemiesGroup) return;
    const auto layer = game->enemiesGroup;
    struct Keyed {
        double key;
        std::shared_ptr<engine::DisplayObject> member;
    };
    std::vector<Keyed> list;
    for (const auto& member : layer->children()) {
        // The dead, and members that are not enemies, keep this low key and are sorted to the
        // back.
        double key = 1;
        if (auto* enemy = dynamic_cast<const Enemy*>(member.get()); enemy && enemy->isAlive()) {
            key = enemy->y + enemy->contentHeight() / 2;
            // Lifts flyers past the walkers' range: a flyer with its lower edge at 50 gets 1050
            // and is drawn over a walker at 400.
            if (enemy->settings->enemyType == "flying") key += flyerDepth;
        }
        list.push_back({key, member});
    }
    // Stable, so members with equal keys, such as several dead enemies, keep their order and do
    // not change places from one sort to the next.
    std::stable_sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // Inserting a member again moves it to the top, so going through the list in rising order
    // leaves the highest key in front. The list is a copy because this changes the layer's
    // children.
    for (const auto& k : list) layer->insert(k.member);
}

// ---- teardown ----

void TutorialLevel::cleanupLevel() {
    unregisterTouches();
    removeEnterFrame();
    // Makes the callback of a panel still open outdated, so it cannot start another step of the
    // lesson after teardown.
    ++storyToken_;
    storyline.reset();
    touchesToFollow.clear();
    archersActive = false;
    // The scene's own state is cleared above; what follows is reached through the controller.
    if (!game) return;
    if (game->currentGesture) {
        auto gesture = std::move(game->currentGesture);
        gesture->remove();
    }
    for (const char* element : {"fire", "ice", "lightning", "poison"}) {
        if (auto button = spellButton(element)) button->remove();
        // The controller outlives the scene's buttons, so its field is emptied too; otherwise
        // spellButton would go on returning a removed button.
        if (auto* field = buttonField(element)) field->reset();
    }
    for (const char* timer : {"spell", "slow", "recover"}) tnt.cancelAllTimersWithName(timer);
    demonstrationSpell.reset();
    removeActors();
    if (auto* particles = battlePlatform().particles) {
        particles->clearParticles();
        for (const auto name : spellEmitterNames) particles->deleteEmitter(std::string(name));
    }
    const auto& huds = game->huds();
    for (auto it = huds.rbegin(); it != huds.rend(); ++it) {
        if (it->second) it->second->remove();
    }
    for (auto* layer : {&game->interfaceBottomGroup, &game->collectablesGroup, &game->specialsGroup,
                        &game->spellEffectGround, &game->obstaclesGroup, &game->arrowsGroup, &game->archersGroup,
                        &game->enemiesGroup, &game->spellEffectAir, &game->objectilesGroup, &game->interfaceTopGroup,
                        &game->interfaceGroup}) {
        // Each layer is taken off the screen and its field in the controller emptied. Late lesson
        // steps that test interfaceGroup or enemiesGroup then stop instead of drawing into a
        // removed group.
        if (*layer) (*layer)->removeSelf();
        layer->reset();
    }
    layers_.clear();
    archers.clear();
    // The hand, the gesture picture and the buttons were children of interfaceGroup, which is gone
    // by now, so only the references are dropped here.
    hand.reset();
    gestureImage.reset();
    gestureHandGroup.reset();
    replayButton.reset();
    continueButton.reset();
}

// ---- the scene ----

void registerTutorialScenes(engine::SceneManager& scenes) {
    // Where the lesson stands, for --dump-state: while a tutorial scene is the level.
    addStateField("tutorial", []() -> nlohmann::json {
        // Looked up anew on each dump, so one registration serves every tutorial scene that
        // follows.
        auto level = game ? std::dynamic_pointer_cast<TutorialLevel>(game->levelInstance) : nullptr;
        if (!level) return nullptr;
        return {{"conversation", level->conversationNumber},
                {"part", level->partNumber},
                {"storylineShown", level->storyline && !level->storyline->isGone()}};
    });
    scenes.registerScene("tutorialLevel", engine::makeScene([](const std::any&) -> std::shared_ptr<engine::Group> {
                             // Each entry builds a new scene; nothing is carried over from an
                             // earlier run of the lesson in the scene object itself.
                             return TutorialLevel::create();
                         }));
}

} // namespace velmar
