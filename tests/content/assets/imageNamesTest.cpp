// Every picture name the screens use exists in the generated folder, in both image sets, at its size.
#include "assetFiles.hpp"

#include "tools/assetgen/catalogue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

using assettest::assetDir;
using assettest::hdpiName;
using assettest::imageSize;
using assettest::loadJson;

namespace {

// Checks the generated picture folder against the names and sizes the screens use, reading only
// image sizes and JSON sheet descriptions. The static sheet's description is parsed once into an
// index from frame key to frame record, and the tests about packed frames share that index without
// changing it. One test walks the catalogue and picks its check by where each picture is placed;
// the others take their names from literal lists, from joined name parts or from the achievement
// table. A description that cannot be loaded leaves the index empty, so a test should check for
// that before looking frames up.
struct StaticSheet {
    nlohmann::json doc;
    std::map<std::string, nlohmann::json> byKey;  // frameInfo key -> frame record
};

// The local static is filled by a lambda that runs on the first call, so the JSON is parsed once
// per test program and later calls return the same object. When loading fails, doc stays null and
// byKey empty instead of the call failing.
const StaticSheet& staticSheet() {
    static const StaticSheet sheet = [] {
        StaticSheet s;
        auto doc = loadJson(assetDir() / "imagesheet_static.json");
        if (!doc) return s;
        s.doc = *doc;
        // The frameInfo values count from 1 while the frames array counts from 0, so a stored 1
        // selects frames[0]. Without a frameInfo object the loop has nothing to visit and the
        // index stays empty.
        for (const auto& [key, index] : s.doc["frameInfo"].items())
            s.byKey[key] = s.doc["spriteInfo"]["frames"][index.get<size_t>() - 1];
        return s;
    }();
    return sheet;
}

// std::lround takes halves away from zero, so a width of 67 gives 100.5 and then 101, and 25 gives
// 38.
int hdpiSize(int v) { return static_cast<int>(std::lround(v * 1.5)); }

// The sizes come from the catalogue row. An ASSERT that fails inside the loop ends the whole test,
// so the rows after it are not checked in that run.
TEST(ImageNames, EveryNameIsWhereItsScreenLooksForIt) {
    const auto& sheet = staticSheet();
    ASSERT_FALSE(sheet.byKey.empty()) << "imagesheet_static.json missing or broken";
    for (const auto& row : assetgen::IMAGE_NAMES) {
        const std::string name(row.name);
        // Most checks below do not print the picture, so the trace adds its name to every failure
        // in this iteration.
        SCOPED_TRACE(name);
        switch (row.placement) {
            case assetgen::Placement::StaticFrame: {
                // The iterator is dereferenced right after the next check, so that check has to be
                // an ASSERT and come first.
                const auto it = sheet.byKey.find(name);
                ASSERT_NE(it, sheet.byKey.end()) << "no frame " << name;
                // The key keeps the file extension but the record's own name does not: the key
                // "popup_ok.png" must lead to a record named "popup_ok". The cut is made at the
                // last dot.
                EXPECT_EQ(it->second["name"], name.substr(0, name.rfind('.')));
                EXPECT_EQ(it->second["sourceWidth"], row.width);
                EXPECT_EQ(it->second["sourceHeight"], row.height);
                break;
            }
            case assetgen::Placement::ImageFile: {
                const auto base = imageSize(assetDir() / name);
                const auto hdpi = imageSize(assetDir() / hdpiName(name));
                ASSERT_TRUE(base) << "cannot read " << name;
                ASSERT_TRUE(hdpi) << "cannot read " << hdpiName(name);
                EXPECT_EQ(base->width, row.width);
                EXPECT_EQ(base->height, row.height);
                // The expected larger size is worked out from the catalogue, not from the base
                // file, so a wrong base image does not shift it: 225 x 297 becomes 338 x 446.
                EXPECT_EQ(hdpi->width, hdpiSize(row.width));
                EXPECT_EQ(hdpi->height, hdpiSize(row.height));
                break;
            }
            case assetgen::Placement::SheetImage: {
                const auto desc = loadJson(assetDir() / (std::string(row.sheet) + ".json"));
                ASSERT_TRUE(desc);
                const auto base = imageSize(assetDir() / name);
                const auto hdpi = imageSize(assetDir() / hdpiName(name));
                ASSERT_TRUE(base && hdpi);
                EXPECT_EQ(base->width, (*desc)["spriteInfo"]["sheetContentWidth"]);
                // Here the larger size follows the base image itself, because the row's width and
                // height are not used for whole sheets. A base width of 764 would need 1146.
                EXPECT_EQ(hdpi->width, hdpiSize(base->width));
                EXPECT_EQ(hdpi->height, hdpiSize(base->height));
                break;
            }
            case assetgen::Placement::SheetFrame: {
                const auto desc = loadJson(assetDir() / (std::string(row.sheet) + ".json"));
                ASSERT_TRUE(desc);
                // The description is const, and the const operator[] may only be used with a key
                // that exists, so contains has to come before the lookup below.
                ASSERT_TRUE((*desc)["frameInfo"].contains(name));
                const auto& f = (*desc)["spriteInfo"]["frames"][(*desc)["frameInfo"][name].get<size_t>() - 1];
                EXPECT_EQ(f["sourceWidth"], row.width);
                EXPECT_EQ(f["sourceHeight"], row.height);
                break;
            }
        }
    }
}

// Sizes the screens give for their pictures: separate files drawn at that size.
TEST(ImageNames, FilesAtTheSizesTheScreensDrawThem) {
    // Each entry holds the name, width and height of the base image; the hdpi files are not opened
    // in this test.
    const std::vector<std::tuple<std::string, int, int>> files = {
        {"Default.jpg", 380, 570},
        {"background_grass.jpg", 360, 570},
        {"blank_loading.jpg", 360, 570},
        {"achievements_background.jpg", 360, 570},
        {"armory_shop_bg.jpg", 360, 570},
        {"magic_shop_bg.jpg", 360, 570},
        {"shop_choose.jpg", 360, 570},
        {"start_screen_background.png", 360, 570},
        {"background_end_screen_win.jpg", 660, 570},
        {"background_end_screen_loose.jpg", 660, 570},
        {"start_screen_archer.png", 310, 420},
        {"start_screen_smudge.png", 32, 128},
        {"start_screen_light.png", 164, 164},
        {"last_level.jpg", 258, 237},
        {"single4.jpg", 208, 311},
        {"single5.jpg", 156, 107},
        {"single6.jpg", 208, 187},
        {"single8en.jpg", 208, 260},
        {"help_hammer.jpg", 184, 107},
        {"game_over_panel_mid.jpg", 27, 204},
        {"game_over_panel_side.jpg", 147, 217},
        {"game_over_looser_pic.jpg", 170, 208},
        {"game_over_winner_pic.jpg", 170, 208},
        {"credits_gradient.png", 360, 24},
        {"top_credits.png", 320, 173},
        {"logo.jpg", 100, 100},
        {"google_play.jpg", 67, 25},
        {"info_gradient.png", 192, 40},
        {"side_info_war_big.png", 193, 120},
        {"side_info_war_small.png", 66, 70},
        {"side_info_magic_1.png", 192, 210},
        {"side_info_magic_small.png", 64, 171},
        {"side_info_ap_small.png", 187, 183},
        {"hud_single_bottom_bricks.png", 360, 94},
        {"hud_single_bottom.png", 360, 100},
        {"hero_shadow.png", 50, 50},
        {"aoe_indicator.png", 165, 165},
        {"wall_shadow.png", 768, 188},
        {"wall_with_damage_shadow.png", 768, 188},
        {"gesture_fire_image.png", 173, 178},
        {"gesture_poison_image.png", 177, 187},
        {"gesture_ice_image.png", 228, 157},
        {"gesture_lightning_image.png", 106, 315},
        {"1_achievement_bullseye.jpg", 225, 297},
        {"2_achievement_war_hero.jpg", 225, 297},
        {"3_achievement_slayer.jpg", 225, 297},
        {"6_achievement_inquisitor.jpg", 225, 297},
        {"10_achievement_poison_soul.jpg", 225, 297},
        {"11_achievement_bone_crusher.jpg", 225, 297},
        {"14_achievement_apprentice_of_accuracy.jpg", 225, 297},
    };
    for (const auto& [name, w, h] : files) {
        const auto base = imageSize(assetDir() / name);
        ASSERT_TRUE(base) << name;
        EXPECT_EQ(base->width, w) << name;
        EXPECT_EQ(base->height, h) << name;
    }
}

TEST(ImageNames, EveryAchievementCardPictureOfTheTableExists) {
    const auto table = loadJson(std::filesystem::path(VELMAR_DATA_DIR) / "achievements.json");
    // A table that cannot be loaded skips the test rather than failing it.
    if (!table) GTEST_SKIP() << "no achievement table";
    std::vector<std::string> images;
    // The lambda calls itself, which needs a named std::function captured by reference. It gathers
    // string values under "image" at any depth of objects and arrays; other scalar values end the
    // recursion because neither branch takes them.
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            for (const auto& [key, value] : node.items()) {
                if (key == "image" && value.is_string()) images.push_back(value.get<std::string>());
                collect(value);
            }
        } else if (node.is_array()) {
            for (const auto& v : node) collect(v);
        }
    };
    collect(*table);
    // Without this check a table with no "image" entries would pass, since the loop below would
    // have nothing to test.
    ASSERT_FALSE(images.empty());
    for (const auto& name : images) {
        const auto base = imageSize(assetDir() / name);
        ASSERT_TRUE(base) << name;
        EXPECT_EQ(base->width, 225) << name;
        EXPECT_EQ(base->height, 297) << name;
        // The larger picture only has to be readable here; its size is not compared.
        EXPECT_TRUE(imageSize(assetDir() / hdpiName(name))) << name;
    }
}

TEST(ImageNames, FramesTheScreensNameWithoutASize) {
    const auto& sheet = staticSheet();
    // Frame names built from parts: portraits per speaker and kind, card frames, spell rings, arrow stills.
    std::vector<std::string> names;
    for (const char* who : {"hero", "skeleton", "armory", "magic_shop", "knight", "worm", "devil", "ice_monster",
                            "runner", "creature", "dragon", "dark_boss"})
        names.push_back(std::string("avatar_") + who + ".jpg");
    for (const char* type : {"bronze", "silver", "gold"}) names.push_back(std::string("achievements_card_") + type + ".png");
    // Each element adds nine names, for example fire.png, spell_active_fire.png, fire_shop.png and
    // fire_critical.jpg.
    for (const char* el : {"fire", "ice", "lightning", "poison"}) {
        names.push_back(std::string(el) + ".png");
        names.push_back(std::string("spell_active_") + el + ".png");
        names.push_back(std::string(el) + "_shop.png");
        names.push_back(std::string(el) + "_shop_resist.png");
        names.push_back(std::string(el) + "_arrow.png");
        for (const char* what : {"_arrow_icon.jpg", "_aoe.jpg", "_critical.jpg", "_power.jpg"})
            names.push_back(std::string(el) + what);
    }
    for (const char* n : {"regular_arrow.png", "fireball.png", "flame.png", "swamp.png", "ice_tail.png", "snow.png",
                          "smoke.png", "popup_background.jpg", "popup_ok_double_wings.png", "popup_ok.png",
                          "popup_cancel.png", "blank_button.jpg", "hud_pause_button.png", "info_close.png"})
        names.push_back(n);
    // EXPECT lets the loop go on, so one run lists every missing frame. The at calls after it
    // throw if the gold card is among them, which also fails the test.
    for (const auto& n : names) EXPECT_TRUE(sheet.byKey.count(n)) << n;
    // Card frames are 67 x 89.
    EXPECT_EQ(sheet.byKey.at("achievements_card_gold.png")["sourceWidth"], 67);
    EXPECT_EQ(sheet.byKey.at("achievements_card_gold.png")["sourceHeight"], 89);
}

TEST(ImageNames, StaticSheetFitsItsImageAndButtonsKeepTheirFullSize) {
    const auto& sheet = staticSheet();
    ASSERT_FALSE(sheet.byKey.empty());
    EXPECT_EQ(sheet.doc["spriteInfo"]["sheetContentWidth"], 764);
    EXPECT_LE(sheet.doc["spriteInfo"]["sheetContentHeight"].get<int>(), 1024);
    std::set<std::string> names;
    // insert reports false in second when the name is already in the set, so a duplicate frame
    // name fails here.
    for (const auto& f : sheet.doc["spriteInfo"]["frames"]) EXPECT_TRUE(names.insert(f["name"]).second) << f["name"];
    // The button builder sizes a button by its trimmed rectangle: buttons are not trimmed.
    for (const char* n : {"blank_button.jpg", "blank_back.jpg", "blank_popup_continue.jpg", "button_center.png",
                          "button_left_winged.png", "button_right_winged.png", "blank_game_paused.jpg"}) {
        // Equal trimmed and source sizes mean that no border was cut off.
        const auto& f = sheet.byKey.at(n);
        EXPECT_EQ(f["width"], f["sourceWidth"]) << n;
        EXPECT_EQ(f["height"], f["sourceHeight"]) << n;
    }
}

}  // namespace
