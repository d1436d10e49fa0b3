#pragma once
// The battle fixture with what a shop visit finds: the level's HUD kept as entry 1 of `hud` of
// `game` (its display gone), the single-player lines, the shop scenes registered, the panel stand-ins
// and no shop music yet. newGame() installs the new-game record.

#include "tests/battle/battleFixture.hpp"

#include "game/foundation/storageBoxes.hpp"
#include "game/shops/chooseShopScene.hpp"
#include "game/shops/shopPanelSeam.hpp"
#include "game/shops/shopTutorial.hpp"
#include "game/shops/shopVisit.hpp"

namespace velmar::testing {

class ShopFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        language = "en";
        VELMAR.setSinglePlayerLines();
        hud = Hud::create();
        game->setHud(1, hud);
        hud->remove(); // the level's teardown took its display; its gold operations go on
        // No tutorial pending unless a test asks for one.
        game->tutorialShopChoose = game->tutorialArmory = game->tutorialMagicShop = false;
        resetShopTutorial();
        resetShopInfoLinks();
        shopMusic.reset();
        registerShopScenes(harness.runtime().scenes());
        lines.clear();
    }
    void TearDown() override {
        if (storage) {
            options = makeOptions();
            useStorageDatabase(nullptr);
            std::error_code ignored;
            std::filesystem::remove(storageFile(), ignored);
        }
        shopMusic.reset();
        resetShopInfoLinks();
        hud.reset();
        BattleFixture::TearDown();
    }

    void newGame() { controller->resetStatsToZero(); }

    // A storage file of the test's own with the "options" box opened.
    void useStorage() {
        std::filesystem::remove(storageFile());
        useStorageDatabase(engine::storage::Database::open(storageFile()));
        options = makeOptions();
        options.init();
        storage = true;
    }
    static std::filesystem::path storageFile() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::path(VELMAR_TEST_BINARY_DIR) /
               (std::string(info->test_suite_name()) + "-" + info->name() + ".db");
    }
    bool storage = false;

    std::shared_ptr<Hud> hud;
};

} // namespace velmar::testing
