// Every sound effect and music stream decodes through the mixer, is audible and does not clip.
#include "assetFiles.hpp"

#include "tools/assetgen/catalogue.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using assettest::assetDir;

namespace {

// Loading order of the 54 effects and the 6 streams.
const std::vector<std::string> EFFECTS = {
    "bow_release", "thunder", "fireball_flyover", "gold_drop", "gold_pickup", "poison_sound", "ice_sound",
    "achievement_earned", "fanfare", "enter_shop", "menu_click", "fireball-hit", "missile_hit", "fireball_hit",
    "toggle", "ice_rock_drop", "creature_death", "creature_attack", "creature_walk", "skeleton_death",
    "skeleton_attack", "devil_death", "devil_attack", "dragon_death", "dark_boss_death", "dark_boss_attack",
    "dark_boss_charge", "worm_death", "worm_attack", "knight_death", "knight_attack", "tap", "chime",
    "runner_death", "ice_monster_death", "ice_monster_attack", "fence_stage_1", "fence_stage_2",
    "entanglement_stage_1", "entanglement_stage_2", "wall_stage_1", "wall_stage_2", "wall_with_damage_stage_1",
    "wall_with_damage_stage_2", "chain_lightning", "dark_boss_walk", "blaze", "freeze", "superspell_ice_flyby",
    "superspell_ice_poison_hit", "superspell_fire", "wall_repair", "hammer_fall", "speed_up"};
const std::vector<std::string> STREAMS = {"shop", "main_menu", "win", "single_game_over", "war_1", "war_2"};

class Mixer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        ready_ = SDL_Init(SDL_INIT_AUDIO) == 0 && (Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3) & (MIX_INIT_OGG | MIX_INIT_MP3)) ==
                                                      (MIX_INIT_OGG | MIX_INIT_MP3) &&
                 Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    static bool ready_;
};
bool Mixer::ready_ = false;

struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicFree {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

TEST(SoundNames, TheGeneratorMakesTheLoadingList) {
    ASSERT_EQ(assetgen::SOUND_EFFECTS.size(), EFFECTS.size());
    for (size_t i = 0; i < EFFECTS.size(); ++i) EXPECT_EQ(assetgen::SOUND_EFFECTS[i], EFFECTS[i]);
    ASSERT_EQ(assetgen::MUSIC_STREAMS.size(), STREAMS.size());
    for (size_t i = 0; i < STREAMS.size(); ++i) EXPECT_EQ(assetgen::MUSIC_STREAMS[i], STREAMS[i]);
}

TEST_F(Mixer, EveryEffectDecodesIsAudibleAndDoesNotClip) {
    ASSERT_TRUE(ready_) << Mix_GetError();
    for (const auto& name : EFFECTS) {
        const auto path = assetDir() / (name + "_sfx.ogg");
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk(Mix_LoadWAV(path.c_str()));
        ASSERT_TRUE(chunk) << path << ": " << Mix_GetError();
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        const size_t n = chunk->alen / sizeof(Sint16);
        ASSERT_GT(n, 22050u / 20) << name << " is shorter than 50 ms";
        int peak = 0;
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        EXPECT_GT(peak, 8000) << name << " is nearly silent";
        EXPECT_LT(peak, 32767) << name << " clips";
    }
}

TEST_F(Mixer, EveryStreamDecodesAndLastsAtLeastAMinute) {
    ASSERT_TRUE(ready_) << Mix_GetError();
    for (const auto& name : STREAMS) {
        const auto path = assetDir() / (name + "_music.mp3");
        std::unique_ptr<Mix_Music, MusicFree> music(Mix_LoadMUS(path.c_str()));
        ASSERT_TRUE(music) << path << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music.get()), MUS_MP3) << name;
        EXPECT_GE(Mix_MusicDuration(music.get()), 60.0) << name;
    }
}

}  // namespace
