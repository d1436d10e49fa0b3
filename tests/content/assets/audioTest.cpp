// Every sound effect and music stream decodes through the mixer, is audible and does not clip.
#include "assetFiles.hpp"

#include "game/foundation/media.hpp"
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

// What the game loads, in its loading order: the generator must write exactly these.
const std::vector<std::string>& EFFECTS = velmar::soundNames();
const std::vector<std::string>& STREAMS = velmar::musicNames();

// Opens the audio device once for the whole suite and records the outcome in ready_, which each
// test asserts first so that a failed start is reported with the mixer's own error.
class Mixer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The final 0 keeps a driver already chosen in the environment; otherwise the dummy driver
        // lets the tests run without sound hardware.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Mix_Init returns a mask of decoders, so both bits are compared: OGG alone would break
        // the stream test.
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
    // Equal sizes are asserted first, so the loop can index both lists. Order matters too, since
    // entries are compared position by position.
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
        // The mixer converts a loaded chunk to the device's format, opened above as signed 16-bit,
        // so the buffer is read as Sint16; alen counts bytes.
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        const size_t n = chunk->alen / sizeof(Sint16);
        ASSERT_GT(n, 22050u / 20) << name << " is shorter than 50 ms";
        int peak = 0;
        // Widening to int before abs lets -32768 become 32768, which a 16-bit value cannot hold;
        // it then fails the clipping check below.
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
        // Checks the decoded type, because a file's .mp3 ending alone does not prove its content.
        EXPECT_EQ(Mix_GetMusicType(music.get()), MUS_MP3) << name;
        // The mixer reports an unknown duration as a negative number, which fails here as well.
        EXPECT_GE(Mix_MusicDuration(music.get()), 60.0) << name;
    }
}

}  // namespace
