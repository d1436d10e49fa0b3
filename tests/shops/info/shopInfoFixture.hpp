#pragma once
// A headless shop for the info panel tests: the media fixture's harness, tnt and sheets, the battle
// platform on the harness (the arcane power list needs its runtime), the texts in English, fresh
// tables and a new game's `stats`, a campaign controller in `game`, and a panel layer on the stage.

#include "tests/foundation/mediaFixture.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/campaignController.hpp"
#include "game/battle/statsPresets.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/texts.hpp"

#include "engine/display/displayObject.hpp"

namespace velmar::testing {

class ShopInfoFixture : public MediaFixture {
protected:
    explicit ShopInfoFixture(engine::HarnessSettings settings = {}) : MediaFixture(settings) {}

    void SetUp() override {
        MediaFixture::SetUp();
        installBattlePlatform({&harness.runtime(), nullptr, audio.get(), nullptr, nullptr});
        language = "en";
        ASSERT_TRUE(loadTexts());
        stats = newGameStats();
        prepareArmory();
        prepareMagic();
        VELMAR.gameType = "single";
        game = gameController::create(1234);
        layer = engine::Group::create();
        harness.stage()->insert(layer);
        lines.clear();
    }

    void TearDown() override {
        game.reset();
        VELMAR.gameType.reset();
        uninstallBattlePlatform();
        MediaFixture::TearDown();
    }

    // A new play-through: a fresh controller in `game`.
    void newPlayThrough() { game = gameController::create(5678); }

    std::shared_ptr<engine::Group> layer;
};

} // namespace velmar::testing
