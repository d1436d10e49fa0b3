#pragma once
// A headless game display for the media and UI-kit tests: a harness on the manual clock, tnt on its
// timers, the silent audio backend on its clock, the generated sheets, sounds and music loaded, and
// the game's ERROR lines captured.

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/audio/silentAudio.hpp"
#include "engine/display/assetStore.hpp"
#include "engine/testing/harness.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmar::testing {

class MediaFixture : public ::testing::Test {
protected:
    // Software rendering, for the tests that take screenshots.
    static engine::HarnessSettings drawnSettings() {
        engine::HarnessSettings s;
        s.renderer = engine::RendererKind::Software;
        return s;
    }

    explicit MediaFixture(engine::HarnessSettings settings = {}, int channels = 32) : harness(settings) {
        engine::audio::AudioSettings audioSettings;
        audioSettings.backend = engine::audio::Backend::Silent;
        audioSettings.clock = &harness.runtime().clock();
        audioSettings.channels = channels;
        audioSettings.silentLengthMs = 500;
        audio = std::make_unique<engine::audio::SilentAudio>(audioSettings);
    }

    void SetUp() override {
        VELMAR.debug = false;
        VELMAR.error = true;
        assets = std::make_shared<engine::AssetStore>(gameAssetSettings());
        useGameAssets(assets);
        tnt.attach(harness.runtime().timers(), harness.runtime().tweens());
        props = makeProps();
        options = makeOptions();
        VELMAR.setGeometry(0, 0, 320, 480);
        installMedia(harness.runtime(), audio.get());
        ASSERT_TRUE(loadSheets());
        soundsLoad();
        musicLoad();
        ASSERT_EQ(VELMAR.sounds.size(), soundNames().size());
        resetSoundCounts();
        lines.clear();
    }

    void TearDown() override {
        tnt.cancelAllTimers();
        tnt.cancelAllTransitions();
        tnt.cleanTimersAndTransitions();
        audio->stopAll();
        audio->update();
        soundsRemove();
        musicRemove();
        resetSoundCounts();
        uninstallMedia();
        tnt.detach();
        useGameAssets(nullptr);
    }

    // The error lines that contain `text`.
    int errorsWith(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines) {
            if (line.find("ERROR") != std::string::npos && line.find(text) != std::string::npos) ++n;
        }
        return n;
    }

    // How many plays of a sound or music file were started.
    int playsOf(const std::string& file) const {
        int n = 0;
        for (const auto& p : audio->played()) {
            if (p.file.filename() == file) ++n;
        }
        return n;
    }

    static std::filesystem::path screenshotPath(const std::string& name) {
        return std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "screens" / name;
    }
    bool screenshot(const std::string& name) {
        std::filesystem::create_directories(screenshotPath(name).parent_path());
        return harness.screenshot(screenshotPath(name));
    }

    engine::Harness harness;
    std::unique_ptr<engine::audio::SilentAudio> audio;
    std::shared_ptr<engine::AssetStore> assets;
    testsupport::GameLogCapture capture;
    std::vector<std::string>& lines = capture.lines;
};

} // namespace velmar::testing
