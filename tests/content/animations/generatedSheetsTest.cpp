// The generated asset set against the loaders: every sheet loads, holds the frames its sequences
// address, and gives the figures the records promise.
#include "game/content/animationsLoader.hpp"
#include "game/content/sheetDescriptions.hpp"
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/tnt.hpp"

#include "tests/support/clockStepper.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmar {
namespace {

// Drives one full load through the real loader with the game's globals pointed at the generated
// folder, then undoes what it attached.
TEST(GeneratedSheets, LoadWithoutFaults) {
    const std::filesystem::path assets = VELMAR_ASSET_DIR;
    // One sheet's description stands for the whole folder: without it the test is skipped, not
    // failed.
    if (!std::filesystem::exists(assets / "animation_hero.json")) GTEST_SKIP() << "no generated assets in " << assets;

    engine::AssetSettings settings;
    settings.assetDir = assets;
    useGameAssets(std::make_shared<engine::AssetStore>(settings));
    setSheetDescriptionFolder(assets);
    test_support::ClockStepper stepper{50};
    tnt.attach(stepper.timers, stepper.tweens);
    testsupport::GameLogCapture capture;
    const std::vector<std::string>& errors = capture.errors;

    AnimationsLoader loader;
    int calls = 0;
    loader.load([&] { ++calls; });
    // Loading finishes over stepped frames, so time is advanced until the callback fires, for at
    // most 40 frames. A load that never ends leaves calls at 0 and fails the next check.
    for (int i = 0; i < 40 && calls == 0; ++i) stepper.frame();
    EXPECT_EQ(calls, 1);
    for (const auto& e : errors) ADD_FAILURE() << e;
    for (const auto* map : {&loader.otherAnimations, &loader.enemyAnimations, &loader.arrowAnimations,
                            &loader.obstacleAnimations}) {
        // Stops here on a null map, because the loop below dereferences it.
        ASSERT_TRUE(*map);
        for (const auto& [key, record] : **map) EXPECT_FALSE(record->placeholder) << key;
    }
    EXPECT_EQ(findRecord(loader.otherAnimations, "hero")->frameHeight, 28);
    EXPECT_EQ(findRecord(loader.otherAnimations, "lightning")->frameHeight, 84);
    const auto fence = findRecord(loader.obstacleAnimations, "fence")->imageSheet;
    EXPECT_EQ(fence->frame(3)->name, "fence_03");

    // The global tnt was attached to the timers and tweens of the local stepper, so it must let go
    // before the stepper is destroyed.
    tnt.cancelAllTimers();
    tnt.detach();
    forgetSheetDescriptions();
}

} // namespace
} // namespace velmar
