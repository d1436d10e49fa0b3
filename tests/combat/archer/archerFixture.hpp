#pragma once
// The combat battle plus what archers and arrows need: the arrows', archers' and interface layers,
// the hero and arrow records, the static picture sheet, spell buttons that can be selected, and
// helpers to build archers, launch arrows and watch the arrows shot.

#include "../enemy/combatFixture.hpp"

#include "game/combat/archer.hpp"
#include "game/combat/arrow.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/arrowAnimations.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/media.hpp"

#include <cmath>
#include <set>

namespace velmar::testing {

class SelectableButton : public PowerSpellButton {
public:
    explicit SelectableButton(bool isOn) : selected(isOn) {}
    void powerSpellAnimation() override {}
    void stopPowerSpellAnimation() override {}
    bool powerSpellAnimating() const override { return false; }
    bool isSelected() const override { return selected; }
    bool selected;
};

class ArcherFixture : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (auto* layer : {&game->arrowsGroup, &game->archersGroup, &game->interfaceGroup}) {
            *layer = engine::Group::create();
            harness.stage()->insert(*layer);
        }
        ASSERT_TRUE(loadSheets());
        game->otherAnimations = built(otherAnimations::loadAnimations);
        game->arrowAnimations = built(arrowAnimations::loadAnimations);
        ASSERT_TRUE(findRecord(game->otherAnimations, "hero"));
        ASSERT_TRUE(findRecord(game->arrowAnimations, "fire_arrow"));
        prepareMagic();
        prepareArmory();
        stats.archer.speed.level = 1;
        errors.clear();
    }

    void TearDown() override {
        if (game) {
            for (const auto& layer : {game->arrowsGroup, game->archersGroup})
                if (layer) forEachActor(layer, [](Actor& a) { a.removeActor(); });
        }
        VELMAR.staticImageSheet = {};
        VELMAR.bitmapFontSheet = {};
        CombatFixture::TearDown();
    }

    template <typename Load>
    AnimationMapPtr built(Load load) {
        AnimationMapPtr out;
        auto build = load([&out](AnimationMapPtr map) { out = std::move(map); });
        for (int i = 0; i < 200 && !out; ++i) frames(1);
        EXPECT_TRUE(out);
        return out;
    }

    static SkillRowPtr autofire(double interval, bool activated = true) {
        auto row = std::make_shared<SkillLevelRow>();
        row->value = interval;
        row->activated = activated;
        return row;
    }

    // An archer on the archers' line, in its layer, with a 500 ms reload and 0.3 units/ms arrows.
    ArcherPtr makeArcher(double x, SkillRowPtr autofireRow = nullptr, Archer::ReadyFunc ready = {}) {
        if (!ready) ready = [](Archer&) { return true; };
        ArcherPtr a = Archer::create(Archer::newHeroSprite(), std::move(autofireRow), true, std::move(ready));
        EXPECT_TRUE(a->animation);
        a->x = static_cast<float>(x);
        a->y = static_cast<float>(VELMAR.archersLineBottom);
        a->arrowsAnimations = game->arrowAnimations;
        a->speed = 0.3;
        a->damage = 10;
        a->waitBeforeNextShot = 500;
        game->archersGroup->insert(a);
        return a;
    }

    // A plain arrow in its layer at `from`, launched at `to`.
    ArrowPtr launch(Position from, Position to, bool userShot, ElementCode type = ElementCode::regular,
                    std::function<void()> onComplete = {}, double speed = 0.3) {
        ArrowPtr a = Arrow::decorate(VELMAR.img(getArrowType(type).arrowType + ".png"), 1);
        a->userShot = userShot;
        a->type = type;
        a->arrowTypeTable = getArrowType(type);
        a->speed = speed;
        a->damage = 10;
        a->x = static_cast<float>(from.x);
        a->y = static_cast<float>(from.y);
        game->arrowsGroup->insert(a);
        a->shootTo(to, std::move(onComplete));
        return a;
    }

    // A point inside an enemy's first hit rectangle.
    static Position hitPoint(const EnemyPtr& e) {
        const HitRect& r = e->settings->realRect.front();
        return {e->x + r.x + r.width / 2, e->y + r.y - r.height / 2};
    }

    // The arrows in the layer now.
    std::vector<ArrowPtr> arrows() const {
        std::vector<ArrowPtr> out;
        for (const auto& actor : actorsOf(game->arrowsGroup))
            if (auto a = std::dynamic_pointer_cast<Arrow>(actor)) out.push_back(a);
        return out;
    }

    // Steps frames, noting the time each new arrow was first seen.
    void watchShots(double ms) {
        const double end = harness.nowMs() + ms;
        while (harness.nowMs() < end) {
            frames(1);
            for (const ArrowPtr& a : arrows()) {
                if (seen_.insert(a).second) shotTimes.push_back(harness.nowMs());
            }
        }
    }

    // A seed whose first draw in [0, 1) satisfies `fits`, so that the next critical roll is known.
    static std::uint32_t seedWhoseFirstDraw(const std::function<bool(double)>& fits) {
        for (std::uint32_t s = 1;; ++s) {
            engine::Random r(s);
            if (fits(r.real())) return s;
        }
    }

    double frameMs() const { return 1000.0 / 30; }
    double statNumber(const std::string& key) const { return statistics.number(key); }

    std::vector<double> shotTimes;

private:
    std::set<ArrowPtr> seen_;
};

} // namespace velmar::testing
