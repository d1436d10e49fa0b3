/*
 * Runs the magic code against a real game setup with recording emitters in place of particles.
 * SetUp extends the combat fixture with media, layers, mana and a FakeEmitters object, which it
 * registers through useSpellEmitters while keeping its own pointer to it. Spells then start, move
 * and stop emitters on that object, and a test reads its counters or calls die() to deliver an
 * impact to the listener a spell has set. Spell levels live in the global stats, so they have to
 * be set before a button or spell is made.
 */
#pragma once
// The combat fixture with the magic's surroundings: the shared sheets, MAGIC, the interface and
// spell-effect layers, a HUD with mana, and spell emitters a test moves time past and whose particle
// deaths it triggers.

#include "../enemy/combatFixture.hpp"

#include "game/battle/spellEmitters.hpp"
#include "game/combat/spellButton.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/media.hpp"

#include <map>

namespace velmar::testing {

class FakeEmitters : public SpellEmitters {
public:
    // The counters only grow, and a stop counts even when the emitter was idle. A burst leaves
    // active true until stop(), so isActive() alone does not tell a burst from a continuous start.
    struct Emitter {
        engine::Vec2 at{};
        bool active = false;
        int starts = 0;
        int bursts = 0;
        int stops = 0;
        engine::particles::DeathListener onDeath;
        std::optional<engine::particles::EmitterSound> sound;
    };
    // std::less<> lets find() look up a string_view without building a string. Entries are not
    // erased, so a reference a test takes from find() stays valid while the spell goes on working.
    std::map<std::string, Emitter, std::less<>> all;

    // Names are registered up front. One outside spellEmitterNames does not exist: position()
    // gives nullopt, and the other calls ignore it silently.
    FakeEmitters() {
        for (std::string_view n : spellEmitterNames) all[std::string(n)] = {};
    }
    Emitter* find(std::string_view n) {
        const auto it = all.find(n);
        return it == all.end() ? nullptr : &it->second;
    }
    const Emitter* find(std::string_view n) const {
        const auto it = all.find(n);
        return it == all.end() ? nullptr : &it->second;
    }
    bool exists(std::string_view n) const override { return find(n) != nullptr; }
    bool isActive(std::string_view n) const override { return find(n) && find(n)->active; }
    std::optional<engine::Vec2> position(std::string_view n) const override {
        if (!find(n)) return std::nullopt;
        return find(n)->at;
    }
    void move(std::string_view n, float x, float y) override {
        if (auto* e = find(n)) e->at = {x, y};
    }
    void start(std::string_view n, bool oneShot) override {
        if (auto* e = find(n)) {
            e->active = true;
            // One start raises one counter: with oneShot true, bursts goes from 0 to 1 and starts
            // stays 0.
            ++(oneShot ? e->bursts : e->starts);
        }
    }
    void stop(std::string_view n) override {
        if (auto* e = find(n)) {
            e->active = false;
            ++e->stops;
        }
    }
    void attachSound(std::string_view n, engine::particles::EmitterSound s) override {
        if (auto* e = find(n)) e->sound = std::move(s);
    }
    void setDeathListener(std::string_view n, engine::particles::DeathListener l) override {
        if (auto* e = find(n)) e->onDeath = std::move(l);
    }
    // A particle of the emitter ends its life at (x, y).
    void die(std::string_view n, float x, float y) {
        if (auto* e = find(n); e && e->onDeath) {
            // The listener is copied before the call because it may set a new one for the same
            // emitter, which would otherwise destroy the function while it runs.
            auto listener = e->onDeath;
            listener({x, y});
        }
    }
};

class MagicFixture : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // rest would run on a setup that was left half done.
        if (IsSkipped()) return;
        VELMAR.setGeometry(0, 0, 320, 480);
        VELMAR.setSinglePlayerLines();
        installMedia(harness.runtime(), nullptr);
        ASSERT_TRUE(loadSheets());
        prepareMagic();
        for (auto* layer : {&game->spellEffectGround, &game->spellEffectAir, &game->interfaceTopGroup,
                            &game->interfaceGroup}) {
            *layer = engine::Group::create();
            harness.stage()->insert(*layer);
        }
        // The three effects go into a copy, so other holders of the original map do not see them.
        auto effects = std::make_shared<AnimationMap>(*game->otherAnimations);
        for (const char* key : {"ice", "lightning", "fire_drawing"}) (*effects)[key] = otherAnimations::buildEffect(key);
        game->otherAnimations = effects;
        hud->manaAmount = 100;
        hud->manaCurrent = 100;
        emitters = std::make_shared<FakeEmitters>();
        useSpellEmitters(emitters);
        // The field's routing: while a gesture is open, a new touch goes to it.
        harness.runtime().touch().addStageListener([](const engine::TouchEvent& e) {
            // Focus is set per touch id and on Began alone. The listener belongs to the runtime,
            // hence the check that there is a game.
            if (e.phase == engine::TouchPhase::Began && game && game->currentGesture)
                if (auto* t = battleTouch()) t->setFocus(game->currentGesture->grp(), e.id);
            return true;
        });
    }

    // Buttons and an open gesture are removed first, while emitters and media are still installed;
    // the base fixture goes last. An empty slot yields a null cast and is passed over.
    void TearDown() override {
        for (auto* slot : {&game->fireSpellButton, &game->iceSpellButton, &game->lightningSpellButton,
                           &game->poisonSpellButton})
            if (auto b = std::dynamic_pointer_cast<SpellButton>(*slot)) b->remove();
        if (game && game->currentGesture) game->currentGesture->remove();
        useSpellEmitters(nullptr);
        uninstallMedia();
        CombatFixture::TearDown();
    }

    // The element's button at its place on the spells line, kept in its field of `game`.
    std::shared_ptr<SpellButton> button(const std::string& element, int level) {
        setLevel(element, level);
        // An unknown element throws at xs.at(), although setLevel() ignores it and slot() would
        // treat it as poison.
        static const std::map<std::string, double> xs{{"fire", 64}, {"ice", 128}, {"lightning", 192}, {"poison", 256}};
        auto b = SpellButton::create({xs.at(element), VELMAR.spellsLine, element, currentSpell(element), 1});
        game->interfaceGroup->insert(b);
        slot(element) = b;
        return b;
    }
    static void setLevel(const std::string& element, int level) {
        if (element == "fire") stats.magic.fire.level = level;
        if (element == "ice") stats.magic.ice.level = level;
        if (element == "lightning") stats.magic.lightning.level = level;
        if (element == "poison") stats.magic.poison.level = level;
    }
    // Returns a reference, so that the assignment in button() lands in the field of the game
    // itself.
    std::shared_ptr<PowerSpellButton>& slot(const std::string& element) {
        if (element == "fire") return game->fireSpellButton;
        if (element == "ice") return game->iceSpellButton;
        if (element == "lightning") return game->lightningSpellButton;
        return game->poisonSpellButton;
    }

    // A whole touch: down, the moves, up.
    void drag(const std::shared_ptr<SpellButton>& b, std::vector<engine::Vec2> moves, bool cancel = false) {
        // The first drag uses id 11 and each later one the next number, clear of the small ids
        // that tests pass by hand.
        const engine::TouchId id = ++touchIds;
        harness.touchBegan(id, b->x, b->y);
        // The touch ends where the last move left it, or at the press when there are no moves,
        // which is what makes tap() a tap.
        engine::Vec2 last{b->x, b->y};
        for (const engine::Vec2 m : moves) {
            harness.touchMoved(id, m.x, m.y);
            last = m;
        }
        if (cancel) harness.touchCancelled(id, last.x, last.y);
        else harness.touchEnded(id, last.x, last.y);
    }
    void tap(const std::shared_ptr<SpellButton>& b) { drag(b, {}); }

    std::shared_ptr<FakeEmitters> emitters;
    engine::TouchId touchIds = 10;
};

} // namespace velmar::testing
