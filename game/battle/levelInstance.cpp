/*
 * Builds the battle scene, fills it with archers, fortification, spell buttons and particle
 * emitters, watches for the moment when the last enemy is gone, and takes it all down again.
 * `create` sets up layers and emitters and then starts the level; the prepare methods ask the
 * installed hooks for the combat pieces and insert them into the controller's layers. What is
 * built is recorded in `archers`, `builtButtons_` and `spellPlaceholders`, so that cleanupLevel
 * can undo it. Most state is shared through `game` and `stats`, and the order of building and
 * teardown matters because emitters and buttons live in layers that must exist first and go last.
 */
#include "game/battle/levelInstance.hpp"

#include "game/battle/battleLayers.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/levelLibrary.hpp"
#include "game/battle/levelParts.hpp"
#include "game/battle/money.hpp"
#include "game/battle/storyline.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/scene/sceneManager.hpp"

#include <fmt/format.h>

#include <array>

namespace velmar {

using namespace levelParts;

namespace {

// Weak, so that finding the running scene through `current` does not keep it alive.
std::weak_ptr<LevelInstance> currentScene;

LevelHooks installedHooks;

// One emitter of the table: where it stands and what it emits.
struct EmitterRow {
    const char* name;
    // Chooses the layer: spellEffectAir when true, spellEffectGround when false.
    bool air;
    double x;
    double y;
    float direction;
    const char* type;
    double rate;
    double duration;
    // True when the spell's scaled radius is set as the particle type's emission radius.
    bool takesRadius;
};

} // namespace

namespace levelParts {

void replaceMagicForLastLevel() {
    // Overwrites the levels in `stats` themselves, so it must run before buttons and emitters are
    // made from them. Any other level is left alone.
    if (stats.level != lastLevel) return;
    stats.magic.fire.level = 8;
    stats.magic.ice.level = 8;
    stats.magic.lightning.level = 8;
    stats.magic.poison.level = 8;
    stats.magic.ap.level = 10;
    stats.magic.mana.level = 12;
    stats.magic.mana.value = 100;
    stats.magic.mana.current = 100;
}

int elementLevel(std::string_view element) {
    if (element == "fire") return stats.magic.fire.level;
    if (element == "ice") return stats.magic.ice.level;
    if (element == "lightning") return stats.magic.lightning.level;
    // Any name other than the three above reads as poison, so callers must pass one of the four
    // element names.
    return stats.magic.poison.level;
}

bool anyElementOwned() {
    return stats.magic.fire.level > 0 || stats.magic.ice.level > 0 || stats.magic.lightning.level > 0 ||
           stats.magic.poison.level > 0;
}

// Returns the address of the field, so callers can test, assign and clear the button through it.
// It is null without a controller, so callers that dereference it directly must check `game`
// first.
std::shared_ptr<PowerSpellButton>* buttonField(std::string_view element) {
    if (!game) return nullptr;
    if (element == "fire") return &game->fireSpellButton;
    if (element == "ice") return &game->iceSpellButton;
    if (element == "lightning") return &game->lightningSpellButton;
    return &game->poisonSpellButton;
}

std::string statsLine(std::string_view title) {
    const auto& a = stats.archer;
    const auto& m = stats.magic;
    // The placeholders are filled by position, so a new value needs its place in both the text and
    // the argument list.
    return fmt::format("{} | Level:{} Lifes:{} Wall:{} Score:{} Money:{} | St:{} Sp:{} De:{} Aa:{} Af:{} | "
                       "Ma:{} Ap:{} Fi:{} Ic:{} Li:{} Po:{}",
                       title, stats.level, stats.lifes, stats.wallHp, stats.score, stats.money, a.strength.level,
                       a.speed.level, a.defence.level, a.addarcher.level, a.autofire.level, m.mana.level, m.ap.level,
                       m.fire.level, m.ice.level, m.lightning.level, m.poison.level);
}

} // namespace levelParts

// Replaces the whole set; hooks left empty in the new one do not keep their earlier value.
void setLevelHooks(LevelHooks hooks) { installedHooks = std::move(hooks); }
const LevelHooks& levelHooks() { return installedHooks; }

const std::vector<std::string>& LevelInstance::emitterNames() {
    // stopSpells and cleanupLevel go through this list, so an emitter added to makeElementEmitters
    // must be named here too, or it would go on emitting and outlive the level.
    static const std::vector<std::string> names = {
        "iceBallEmitter", "snowEmitter",       "snowSpecialEmitter",   "snowWallEmitter",
        "fireballEmitter", "fireRingEmitter",  "fireWallEmitter",      "swampEmitter",
        "poisonSpecialEmitter", "swampLineEmitter", "lightningEmitter", "cloudsEmitter"};
    return names;
}

std::shared_ptr<LevelInstance> LevelInstance::current() { return currentScene.lock(); }

std::weak_ptr<LevelInstance> LevelInstance::weakSelf() {
    // Works once a shared pointer owns the scene, as it does after make_shared in `create`.
    // Callbacks take this so that they do not hold the scene.
    return std::static_pointer_cast<LevelInstance>(shared_from_this());
}

// ---- building ----

std::shared_ptr<LevelInstance> LevelInstance::create() {
    auto scene = std::make_shared<LevelInstance>();
    scene->name = "level";
    // Set before anything is built, so code called during the build can already find the scene
    // through `current`.
    currentScene = scene;
    if (!game) {
        log.error("Level scene: no game controller; the scene stays empty");
        return scene;
    }
    // Comes first because the emitters and spell buttons made below depend on the element levels.
    replaceMagicForLastLevel();
    scene->autofire = currentSkill("autofire");
    scene->placeGrass();
    scene->registerTouches();
    // The layers must exist before makeEmitters, which puts the emitters into the two spell effect
    // layers.
    scene->buildLayers();
    scene->touchesToFollow.clear();
    scene->archersActive = false;
    game->isLoading = false;
    scene->makeEmitters();
    // Last, since starting the level relies on the layers, touches and emitters set up above.
    scene->startLevel();
    return scene;
}

void LevelInstance::buildLayers() { layers_ = buildBattleLayers(*this, battleLayerOrder()); }

// ---- emitters ----

void LevelInstance::makeEmitters() {
    for (const char* element : {"ice", "fire", "poison", "lightning"}) makeElementEmitters(element);
}

void LevelInstance::makeElementEmitters(const std::string& element) {
    auto* particles = battlePlatform().particles;
    const auto row = currentSpell(element);
    // An element without a spell row, or with a row that has no special part, gets no emitters,
    // and neither does a game without particles.
    if (!particles || !row || !row->special || !game) return;
    const auto& spell = row->special->spell;
    const double left = VELMAR.x;
    const double top = VELMAR.y;
    const double bottom = VELMAR.y + VELMAR.height;
    const double cx = VELMAR.center.x;
    const double cy = VELMAR.center.y;
    const double rate = spell.emissionRate.value_or(0);
    const double time = spell.time.value_or(0);

    std::vector<EmitterRow> rows;
    // Ice, fire and poison need a radius for their whole set. Lightning tests it for the bolt
    // emitter alone, and its clouds depend on an active power spell instead.
    if (element == "ice" && spell.radius) {
        rows = {{"iceBallEmitter", true, 1, 1, 0, "iceBallParticleType", rate, time, true},
                {"snowEmitter", true, 1, 1, 180, "snowParticleType", spell.snowEmissionRate.value_or(0),
                 spell.snowDuration.value_or(0), true},
                {"snowSpecialEmitter", true, cx, cy, 1, "snowSuperSpellHitType", 50, 200, false},
                {"snowWallEmitter", true, cx, top + 60, 180, "snowWallParticleType", 20, 30000, false}};
    } else if (element == "fire" && spell.radius) {
        // The point left - 1, top - 1 lies just outside the upper left corner of the visible area.
        rows = {{"fireballEmitter", true, left - 1, top - 1, 320, "fireballParticleType", rate, time, true},
                {"fireRingEmitter", false, left - 1, top - 1, 1, "fireRingParticleType", 30,
                 spell.fireRingTime.value_or(0), true},
                {"fireWallEmitter", false, cx, bottom + 20, 1, "fireWallParticleType", 20, 33000, false}};
    } else if (element == "poison" && spell.radius) {
        rows = {{"swampEmitter", false, left - 1, top - 1, 1, "swampParticleType",
                 spell.swampEmissionRate.value_or(0), time, true},
                {"poisonSpecialEmitter", true, cx, cy, 1, "poisonSuperSpellHitType", 50, 200, false},
                {"swampLineEmitter", false, cx, top + 60, 1, "swampLineParticleType", 20, 30000, false}};
    } else if (element == "lightning") {
        if (spell.radius) {
            rows.push_back({"lightningEmitter", true, left - 1, top - 1, 0, "lightningParticleType", rate, time, true});
        }
        if (row->special->powerSpell.active.value_or(false)) {
            rows.push_back({"cloudsEmitter", true, cx, top + 10, 1, "cloudsParticleType", 20, 30000, false});
        }
    }
    // Scaled to the screen: a radius of 40 with a multiplier of 1.5 gives 60.
    const double radius = spell.radius.value_or(0) * VELMAR.heightMultiplier;
    for (const auto& e : rows) {
        // The method can run again for the same element when makeMissingSpells completes a set, so
        // an emitter of that name is replaced.
        if (particles->hasEmitter(e.name)) particles->deleteEmitter(e.name);
        engine::particles::EmitterSettings settings;
        settings.x = static_cast<float>(e.x);
        settings.y = static_cast<float>(e.y);
        settings.direction = e.direction;
        particles->newEmitter(e.name, settings);
        if (e.takesRadius) particles->setParticleProperty(e.type, "emissionRadius", radius);
        particles->putEmitterInto(e.name, e.air ? game->spellEffectAir : game->spellEffectGround);
        // A missing particle type is logged and the loop goes on, so one gap does not cost the
        // element its other emitters.
        if (!particles->attachParticleType(e.name, e.type, e.rate, e.duration, 0)) {
            log.error("Level scene: no particle type {} for {}; the emitter emits nothing", e.type, e.name);
        }
    }
}

void LevelInstance::stopSpells() {
    if (auto* particles = battlePlatform().particles) {
        for (const auto& name : emitterNames()) {
            // The emitters are stopped but kept, because a following level in the same scene uses
            // them again; cleanupLevel is what deletes them.
            if (particles->hasEmitter(name)) particles->stopEmitter(name);
        }
    }
    for (const char* timer :
         {"freezeEnemiesTimer", "frozenNovaTimer", "poisonEnemiesTimer", "novaTimer", "lightningSuperSpellTimer"}) {
        tnt.cancelAllTimersWithName(timer);
    }
}

// ---- archers, spell buttons, fortification ----

void LevelInstance::prepareObstacles() {
    const auto defence = currentSkill("defence");
    // A wall with no points left is not built again, even though the defence skill is still owned.
    if (!defence || stats.wallHp <= 0 || !game) return;
    const auto& make = levelHooks().makeFortification;
    if (!make) {
        log.error("Level scene: no fortification maker; the level has no fortification");
        return;
    }
    auto pieces = make(*defence);
    // Both parts are needed: one is drawn in the obstacles layer, the other is what the scene asks
    // for the wall's points.
    if (!pieces.actor || !pieces.wall) return;
    wall = pieces.wall;
    game->obstaclesGroup->insert(pieces.actor);
}

void LevelInstance::prepareArchers() {
    if (!game) return;
    const auto addarcher = currentSkill("addarcher");
    const auto speed = currentSkill("speed");
    autofire = currentSkill("autofire");
    // One archer stands there when the skill has no row or no value.
    const int n = addarcher && addarcher->value ? static_cast<int>(*addarcher->value) : 1;
    const auto& make = levelHooks().makeArcher;
    if (!make) {
        log.error("Level scene: no archer maker; the level has no archers");
        return;
    }
    // Divides the width into n + 1 gaps, so no archer stands at an edge: 320 wide with 3 archers
    // gives a spacing of 80 and places them 80, 160 and 240 from the left.
    const double spacing = VELMAR.width / (n + 1);
    const auto weak = weakSelf();
    for (int i = 1; i <= n; ++i) {
        ArcherParams params;
        params.x = VELMAR.x + spacing * i;
        params.y = VELMAR.archersLineBottom;
        params.autofire = autofire;
        params.arrowSpeed = speed && speed->arrowSpeed ? *speed->arrowSpeed : 0;
        // Read when the archer is made, so currentDamage has to be up to date before this method
        // runs.
        params.damage = currentDamage;
        // Example: 50 between attacks and a factor of 2 give 50 * 2 * 10 = 1000 ms.
        params.waitBeforeNextShot =
            (speed && speed->timeBetweenAttacks ? *speed->timeBetweenAttacks : 0) * props.waitBeforeNextShot * 10;
        // The scene owns the archers, so a strong pointer to it in this callback could form a
        // cycle. When the scene is gone, the archer is simply told it is ready.
        params.ready = [weak](LevelArcher& archer) {
            auto self = weak.lock();
            return self ? self->archerReady(archer) : true;
        };
        auto archer = make(params);
        if (!archer || !archer->actor()) continue;
        // Inserted before the move below, which leaves `archer` empty.
        game->archersGroup->insert(archer->actor());
        archers.push_back(std::move(archer));
    }
}

void LevelInstance::prepareSpells() {
    if (!game) return;
    // The four places are 64 apart, and each element keeps its own place whether or not it is
    // owned.
    const std::array<std::pair<const char*, double>, 4> places{{{"fire", 64}, {"ice", 128}, {"lightning", 192}, {"poison", 256}}};
    for (const auto& [element, x] : places) {
        if (elementLevel(element) > 0) {
            makeSpellButton(element, x);
        } else {
            auto picture = VELMAR.img(std::string(element) + ".png");
            picture->name = std::string(element) + "Placeholder";
            picture->x = static_cast<float>(x);
            picture->y = static_cast<float>(VELMAR.spellsLine);
            // An element not owned shows as a faint picture, recorded so that it can be removed if
            // a button takes its place later.
            picture->alpha = 0.4f;
            game->interfaceGroup->insert(picture);
            spellPlaceholders.push_back(picture);
        }
    }
}

// The caller must have checked `game`, since the interface layer and the button field are used
// directly here. False means that no button was made and the field is unchanged.
bool LevelInstance::makeSpellButton(const std::string& element, double x) {
    const auto& make = levelHooks().makeSpellButton;
    if (!make) {
        log.error("Level scene: no spell button maker; no {} button", element);
        return false;
    }
    auto pieces = make({x, VELMAR.spellsLine, element, currentSpell(element), 1});
    if (!pieces.button) return false;
    if (pieces.display) game->interfaceGroup->insert(pieces.display);
    *buttonField(element) = pieces.button;
    // Moved last, because the button and its display are still read from `pieces` above.
    builtButtons_[element] = std::move(pieces);
    return true;
}

// Level 101 reached as a following level: the elements raised to 8 get the buttons, emitters and
// mana regeneration that the scene's build made only for the elements owned then.
void LevelInstance::makeMissingSpells() {
    if (!game) return;
    bool missing = false;
    for (const char* element : {"fire", "ice", "lightning", "poison"}) {
        // Owned but without a button: this is what raising the elements after the scene was built
        // leaves behind.
        if (elementLevel(element) > 0 && !*buttonField(element)) missing = true;
    }
    if (missing) {
        // All placeholders go at once and every empty place then gets a button, whatever the
        // element's level. This fits level 101, where all four elements have been raised to 8.
        for (const auto& picture : spellPlaceholders) picture->removeSelf();
        spellPlaceholders.clear();
        const std::array<std::pair<const char*, double>, 4> places{{{"fire", 64}, {"ice", 128}, {"lightning", 192}, {"poison", 256}}};
        for (const auto& [element, x] : places) {
            if (!*buttonField(element)) makeSpellButton(element, x);
        }
    }
    if (auto* particles = battlePlatform().particles) {
        // One emitter per element tells whether its set is complete. Lightning is tested by its
        // clouds, because the bolt emitter can exist alone while the power spell is not active;
        // the whole set is then made again.
        const std::array<std::pair<const char*, const char*>, 4> probes{
            {{"ice", "snowEmitter"}, {"fire", "fireRingEmitter"}, {"poison", "swampEmitter"}, {"lightning", "cloudsEmitter"}}};
        for (const auto& [element, probe] : probes) {
            if (!particles->hasEmitter(probe)) makeElementEmitters(element);
        }
    }
    if (auto hud = game->hud(1)) {
        // The HUD read these values when it was created. A timer already running keeps its delay,
        // but its ticks read fullRecoverTime afresh, so the new speed applies at once.
        if (auto row = currentSpell("mana"); row && row->special) {
            hud->recoveryDelay = row->special->spell.recoveryDelay.value_or(0);
            hud->fullRecoverTime = row->special->spell.fullRecoverTime.value_or(0);
        }
        hud->startRegeneration();
    }
}

// ---- the per-frame listener ----

void LevelInstance::enterFrame() {
    if (!game) return;
    // The enemies group is also empty before the first enemy appears, so an empty group counts as
    // cleared only once levelSpawned is set.
    if (game->levelSpawned && game->enemiesGroup && game->enemiesGroup->numChildren() == 0) {
        levelCleared();
        // Leaves before the spell areas, which must not run on a level that has just ended.
        return;
    }
    // Flips every frame, so it is true in every second one.
    sortEnemiesCheck = !sortEnemiesCheck;
    if (const auto& areas = levelHooks().spellAreas) areas(*this);
}

// ---- teardown ----

void LevelInstance::cleanupLevel() {
    unregisterTouches();
    grassBackground.reset();
    removeEnterFrame();
    if (levelLibrary) {
        // The member is emptied before the panel is removed, so nothing reached from the removal
        // finds the panel still set.
        auto panel = std::move(levelLibrary);
        panel->removeLevelLibrary();
    }
    storyline.reset();
    removeTouchesToFollow();
    // The steps above need no controller; everything below works on its layers and buttons.
    if (!game) {
        currentScene.reset();
        return;
    }
    if (game->currentGesture) {
        auto gesture = std::move(game->currentGesture);
        gesture->remove();
    }
    for (const char* element : {"fire", "ice", "lightning", "poison"}) {
        auto* field = buttonField(element);
        if (*field && elementLevel(element) > 0) {
            const auto built = builtButtons_.find(element);
            // The remove function is called only when the record belongs to the button in the
            // field; the field is emptied either way.
            if (built != builtButtons_.end() && built->second.button == *field && built->second.remove) {
                built->second.remove();
            }
            field->reset();
        }
    }
    // "recover" is the HUD's regeneration timer; the HUD's own `remove` further down then drops
    // its handle.
    for (const char* timer : {"spell", "slow", "recover"}) tnt.cancelAllTimersWithName(timer);
    // Paused, not cancelled, so the controller keeps the remaining recovery time beyond this
    // level.
    if (game->powerSpellRecoverTimer) game->powerSpellRecoverTimer->pause();
    // Actors are removed while their layers still exist, and the particles are cleared before the
    // layers their emitters were put into.
    removeActors();
    if (auto* particles = battlePlatform().particles) {
        particles->clearParticles();
        for (const auto& name : emitterNames()) particles->deleteEmitter(name);
    }
    // Takes the field by reference, so the controller's pointer becomes null as well and a layer
    // that was never made is skipped.
    const auto drop = [](std::shared_ptr<engine::Group>& layer) {
        if (layer) layer->removeSelf();
        layer.reset();
    };
    drop(game->specialsGroup);
    drop(game->spellEffectGround);
    drop(game->spellEffectAir);
    drop(game->enemiesGroup);
    drop(game->arrowsGroup);
    drop(game->archersGroup);
    const auto& huds = game->huds();
    // The HUDs are removed before interfaceGroup, which holds their pause buttons. The
    // controller's list is left as it is, so a HUD can still be used for payments afterwards.
    for (auto it = huds.rbegin(); it != huds.rend(); ++it) {
        if (it->second) it->second->remove();
    }
    drop(game->obstaclesGroup);
    drop(game->objectilesGroup);
    drop(game->interfaceGroup);
    drop(game->interfaceBottomGroup);
    drop(game->interfaceTopGroup);
    drop(game->collectablesGroup);
    layers_.clear();
    builtButtons_.clear();
    archers.clear();
    spellPlaceholders.clear();
    autofire.reset();
    wall.reset();
    level.reset();
    // Cleared only if the controller still points to this scene, so a newer one is not dropped by
    // mistake. It stands last because it may release the final reference to this object.
    if (game->levelInstance.get() == static_cast<LevelScene*>(this)) game->levelInstance.reset();
}

// ---- the scene ----

namespace {

class LevelSceneEntry : public engine::Scene {
public:
    std::shared_ptr<engine::Group> create(const std::any&) override { return LevelInstance::create(); }
    void clean() override {
        // These named timers are not among those cleanupLevel cancels, so they are stopped here
        // when the scene manager cleans the scene, before they can act on a level that is gone.
        for (const char* timer : {"prepareEnemies", "prepareEnemiesLine", "levelTimers"}) {
            tnt.cancelAllTimersWithName(timer);
        }
        // From here `current` gives null, even if something still holds the old scene.
        currentScene.reset();
    }
};

} // namespace

void registerLevelScene(engine::SceneManager& scenes) {
    // The factory makes a new entry per call, and the level itself is built later, when the
    // entry's `create` runs.
    scenes.registerScene("level", [] { return std::make_shared<LevelSceneEntry>(); });
}

} // namespace velmar
