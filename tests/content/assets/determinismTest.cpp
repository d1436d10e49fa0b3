// Generation is deterministic: a second run of the generator writes the same bytes as the build's run.
#include "assetFiles.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using assettest::assetDir;

namespace {

TEST(Determinism, ASecondRunWritesIdenticalFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("assetgen-rerun-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // One job of each kind: an enemy sheet, the interface sheet, the font, a picture, a mask, a sound, a stream.
    const std::string only =
        "animation_knight.png,imagesheet_static.png,animation_font.png,background_grass.jpg,mask_hud_ball.png,"
        "gold_pickup_sfx.ogg,win_music.mp3";
    const std::string command = std::string("\"") + ASSETGEN_BINARY + "\" --only " + only + " \"" + dir.string() +
                                "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> expected = {
        "animation_knight.png", "animation_knight-hdpi.png", "animation_knight.json", "imagesheet_static.json",
        "animation_font-hdpi.png", "background_grass-hdpi.jpg", "mask_hud_ball.png", "gold_pickup_sfx.ogg",
        "win_music.mp3"};
    for (const auto& name : expected) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const std::string again = assettest::readBytes(entry.path());
        const std::string built = assettest::readBytes(assetDir() / name);
        EXPECT_FALSE(again.empty()) << name;
        EXPECT_TRUE(again == built) << name << " differs between two runs";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
