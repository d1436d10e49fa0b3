/*
 * Writes a full set of sheet descriptions and pictures into a separate folder for each test and
 * points the game's asset store, description lookup and timers at it. SetUp prepares these and
 * then calls writeAll, which builds frame lists with the helper functions and hands them to
 * writeSheet for the JSON and, through writePicture, the PNG. A test then starts a loader, moves
 * it on with advance and reads logged errors from errors. The descriptions and tnt outlive a test,
 * so TearDown forgets the former and detaches the latter.
 */
#pragma once
// A small asset folder for the animation loaders: every sheet description the loaders ask for,
// written by the test with frame names by the game's naming rules (the enemy sheets stored in
// reverse name order, so that only the sort gives the sequences their frames), and pictures of
// the layout's size.

#include "game/content/enemyKinds.hpp"
#include "game/content/sheetDescriptions.hpp"
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/tnt.hpp"
#include "tests/support/clockStepper.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmar::testing {

namespace fs = std::filesystem;

struct FrameSpec {
    std::string name;
    double width = 20, height = 20;
    double sourceWidth = 0, sourceHeight = 0; // 0: untrimmed
};

// The padding keeps name order equal to number order: "02" sorts before "10", whereas "2" would
// sort after it.
inline std::string twoDigits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Counts on from the given number, so from 6 with count 6 gives 06 to 11.
inline std::vector<FrameSpec> numbered(const std::string& prefix, int from, int count, bool twoDigit = true) {
    std::vector<FrameSpec> frames;
    for (int i = from; i < from + count; ++i) frames.push_back({prefix + (twoDigit ? twoDigits(i) : std::to_string(i))});
    return frames;
}

// The frames of one enemy sheet in name order: variants (bare, fire, ice, poison, or one variant
// for a creature sheet), attack, death and movement from 01, then the freeze frame when asked.
inline std::vector<FrameSpec> kindFrames(const EnemyKind& kind, const std::vector<std::string>& variants, bool freeze,
                                         double fullWidth, double fullHeight) {
    std::vector<FrameSpec> frames;
    for (const auto& variant : variants) {
        const std::string base = kind.name + "_" + variant + "_";
        // This kind numbers its attack frames from 0 and without padding, so name order holds only
        // up to ten attack frames: attack_10 would sort between attack_1 and attack_2.
        const bool zeroBased = kind.name == "ice_monster";
        for (int i = 0; i < kind.attackFrames; ++i)
            frames.push_back({base + "attack_" + (zeroBased ? std::to_string(i) : twoDigits(i + 1))});
        for (int i = 1; i <= kind.deathFrames; ++i) frames.push_back({base + "death_" + twoDigits(i)});
        for (int i = 1; i <= kind.movementFrames; ++i) frames.push_back({base + "movement_" + twoDigits(i)});
    }
    // The zz puts the freeze frame after the four variant names in a sort by name.
    if (freeze) frames.push_back({kind.name + "_zz_freeze"});
    // Only the first frame in name order gets the untrimmed size, so in a reversed sheet it
    // reaches position 1 only through the sort. The list must not be empty here, as front() needs
    // an element.
    frames.front().sourceWidth = fullWidth;
    frames.front().sourceHeight = fullHeight;
    return frames;
}

class AnimationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after suite and test, so tests running side by side don't write into
        // one another's files.
        folder = fs::path(VELMAR_TEST_BINARY_DIR) / "fixture" / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::AssetSettings settings;
        settings.assetDir = folder;
        useGameAssets(std::make_shared<engine::AssetStore>(settings));
        setSheetDescriptionFolder(folder);
        // tnt works on the stepper's timers from here on, so the loaders' steps follow advance and
        // not real time.
        tnt.attach(stepper.timers, stepper.tweens);
        writeAll();
    }

    // Timers are cancelled while tnt is still attached. The stepper is a member and is destroyed
    // only after this method, so tnt lets go of it in time.
    void TearDown() override {
        tnt.cancelAllTimers();
        tnt.detach();
        forgetSheetDescriptions();
        fs::remove_all(folder);
    }

    // Moves the manual clock on in frames of 10 ms, firing due timers after each.
    void advance(double ms) { stepper.run(ms); }

    // Lays the frames side by side in one row: four frames of 20 by 20 get x 0, 20, 40 and 60 and
    // a picture of 80 by 20. Positions in frameInfo start at 1, and its keys carry .png although
    // the frame names don't.
    void writeSheet(const std::string& module, std::vector<FrameSpec> frames, bool picture = true) {
        nlohmann::json list = nlohmann::json::array();
        nlohmann::json info = nlohmann::json::object();
        double x = 0, maxHeight = 0;
        int position = 1;
        for (const auto& f : frames) {
            nlohmann::json frame{{"name", f.name}, {"x", x}, {"y", 0}, {"width", f.width}, {"height", f.height}};
            if (f.sourceWidth > 0) {
                frame["sourceX"] = 0;
                frame["sourceY"] = 0;
                frame["sourceWidth"] = f.sourceWidth;
                frame["sourceHeight"] = f.sourceHeight;
            }
            list.push_back(frame);
            info[f.name + ".png"] = position++;
            x += f.width;
            maxHeight = std::max(maxHeight, f.height);
        }
        const nlohmann::json root{
            {"spriteInfo", {{"frames", list}, {"sheetContentWidth", std::max(x, 1.0)}, {"sheetContentHeight", std::max(maxHeight, 1.0)}}},
            {"frameInfo", info}};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader reads it.
        std::ofstream(folder / (module + ".json")) << root.dump();
        if (picture) writePicture(module + ".png", static_cast<int>(std::max(x, 1.0)), static_cast<int>(std::max(maxHeight, 1.0)));
    }

    void writePicture(const std::string& file, int width, int height) {
        engine::UniqueSurface surface = engine::makeRgbaSurface(width, height);
        ASSERT_TRUE(surface);
        ASSERT_EQ(IMG_SavePNG(surface.get(), (folder / file).string().c_str()), 0);
    }

    template <typename T>
    static std::vector<T> reversed(std::vector<T> v) {
        std::reverse(v.begin(), v.end());
        return v;
    }

    void writeAll() {
        // Effects, with the names of their sheets.
        auto lightning = numbered("", 1, 8);
        for (auto& f : lightning) f.name += "_piorun";
        // A first frame unlike the usual 20 shows that the record's height follows this frame: the
        // loader test expects 84 for 96.
        lightning.front().height = 96;
        writeSheet("animation_fire", [] {
            auto f = numbered("", 1, 4);
            auto rest = numbered("", 6, 6);
            f.insert(f.end(), rest.begin(), rest.end());
            return f;
        }());
        writeSheet("animation_lightning", lightning);
        writeSheet("animation_ice", numbered("", 1, 20));
        writeSheet("animation_missile", numbered("missile_", 1, 9, false));
        writeSheet("animation_fireball", numbered("fireball_", 1, 5));
        writeSheet("animation_money", numbered("money", 1, 10));
        writeSheet("animation_fire_drawing", numbered("fire", 1, 7));
        writeSheet("animation_up_arrow", numbered("upgrade", 1, 9));
        writeSheet("animation_left_arrow", numbered("arrow", 1, 9));
        writeSheet("animation_gold_arrow", numbered("arrow_gold_", 0, 9));
        writeSheet("animation_spawn_button", {{"monster_button_1-hd"}, {"monster_button_2-hd"}, {"monster_button_3-hd"}});
        writeSheet("animation_pbar_circle", numbered("2_", 1, 16));
        writeSheet("animation_portal", numbered("portal_", 1, 4));
        writeSheet("animation_pointing_effect", numbered("animation_pointing_effect_", 1, 6));
        writeSheet("animation_chain_lightning", numbered("chain_lightning_", 1, 6));
        writeSheet("animation_hammer", numbered("hammer_", 1, 6));
        auto hero = numbered("hero_", 1, 18);
        hero.front().height = 40;
        writeSheet("animation_hero", hero);
        // Arrows.
        writeSheet("animation_regular_arrow", {{"1"}});
        writeSheet("animation_ice_arrow", numbered("strz_lod_", 1, 5, false));
        writeSheet("animation_lightning_arrow", numbered("strz_elek_", 1, 3, false));
        writeSheet("animation_poison_arrow", numbered("poison_arrow_", 1, 7, false));
        writeSheet("animation_fire_arrow", {{"strz_ogien1-hd"}, {"strz_ogien2-hd"}, {"strz_ogien3-hd"}});
        // Fortifications.
        writeSheet("animation_wall", numbered("wall_", 1, 4));
        writeSheet("animation_wall_with_damage", numbered("wall_with_damage_", 1, 4));
        writeSheet("animation_fence", {{"fence_00"}, {"fence_01"}, {"fence_03"}, {"fence_04"}});
        writeSheet("animation_entanglement", numbered("entanglement_", 1, 4));
        // Enemy kinds, stored in reverse name order.
        const std::map<std::string, std::pair<double, double>> sizes{
            {"skeleton", {65, 65}}, {"knight", {103, 100}}, {"worm", {46, 58}},   {"devil", {75, 85}},
            {"ice_monster", {50, 50}}, {"runner", {50, 50}}, {"creature", {121, 140}}, {"dragon", {75, 80}}};
        for (const EnemyKind& kind : enemyKinds()) {
            // at throws for a kind without an entry in sizes, so a new enemy kind needs its size
            // added above.
            const auto [w, h] = sizes.at(kind.name);
            if (kind.multisprite) {
                // A multisprite kind spreads over four sheets, with the freeze frame on the bare
                // one only. The file names are fixed, so a second such kind would overwrite these.
                writeSheet("animation_creature", reversed(kindFrames(kind, {"bare"}, true, w, h)));
                for (const char* v : {"fire", "ice", "poison"})
                    writeSheet(std::string("animation_creature_") + v, reversed(kindFrames(kind, {v}, false, w, h)));
            } else {
                writeSheet("animation_" + kind.name, reversed(kindFrames(kind, {"bare", "fire", "ice", "poison"}, true, w, h)));
            }
        }
        // The dark boss: stored order, with names that would sort the other way.
        std::vector<FrameSpec> boss;
        for (int i = darkBossFrames; i >= 1; --i) boss.push_back({"dark_boss_" + twoDigits(i)});
        // This sheet is used in stored order, so the size goes on the frame stored first, which
        // has the highest number.
        boss.front().sourceWidth = 100;
        boss.front().sourceHeight = 100;
        writeSheet("animation_dark_boss", boss);
    }

    fs::path folder;
    test_support::ClockStepper stepper{10};
    testsupport::GameLogCapture capture;
    // Refers into capture, so capture has to be declared before it.
    std::vector<std::string>& errors = capture.errors;
};

} // namespace velmar::testing
