#include "engine/audio/mixerAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>

namespace engine::audio {

namespace {

struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicFree {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

using UniqueChunk = std::unique_ptr<Mix_Chunk, ChunkFree>;
using UniqueMusic = std::unique_ptr<Mix_Music, MusicFree>;

class MixerSound final : public Sound {
public:
    MixerSound(const AudioService* owner, const std::filesystem::path& file, UniqueChunk chunk)
        : Sound(owner, file), chunk(std::move(chunk)) {}
    UniqueChunk chunk;
};

class MixerStream final : public Stream {
public:
    MixerStream(const AudioService* owner, const std::filesystem::path& file, UniqueMusic music)
        : Stream(owner, file), music(std::move(music)) {}
    UniqueMusic music;
};

// The open mixer, for the C callbacks; set while a MixerAudio lives.
std::atomic<MixerAudio*> openMixer{nullptr};

int mixVolume(double volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

} // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(const AudioSettings& settings, std::string& error) {
    MixerAudio* expected = nullptr;
    std::unique_ptr<MixerAudio> audio(new MixerAudio());
    if (!openMixer.compare_exchange_strong(expected, audio.get())) {
        error = "the mixer is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        openMixer = nullptr;
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(settings.frequency, MIX_DEFAULT_FORMAT, 2, settings.chunkSize) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        openMixer = nullptr;
        return nullptr;
    }
    audio->channels_ = Mix_AllocateChannels(settings.channels > 0 ? settings.channels : 32);
    Mix_ChannelFinished(&MixerAudio::channelFinished);
    Mix_HookMusicFinished(&MixerAudio::streamFinished);
    return audio;
}

MixerAudio::~MixerAudio() {
    if (openMixer.load() != this) return;
    shutDown();
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    openMixer = nullptr;
}

void MixerAudio::channelFinished(int index) {
    MixerAudio* mixer = openMixer.load();
    if (!mixer || index < 0 || index >= mixer->channels_) return;
    mixer->finished(index);
}

void MixerAudio::streamFinished() {
    MixerAudio* mixer = openMixer.load();
    if (!mixer) return;
    mixer->finished(STREAM_TRACK);
}

std::shared_ptr<Sound> MixerAudio::openSound(const std::filesystem::path& file, std::string& error) {
    UniqueChunk chunk(Mix_LoadWAV(file.string().c_str()));
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_shared<MixerSound>(this, file, std::move(chunk));
}

std::shared_ptr<Stream> MixerAudio::openStream(const std::filesystem::path& file, std::string& error) {
    UniqueMusic music(Mix_LoadMUS(file.string().c_str()));
    if (!music) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_shared<MixerStream>(this, file, std::move(music));
}

bool MixerAudio::startSound(int index, Sound& sound, const PlayOptions& options, std::string& error) {
    auto& chunk = *static_cast<MixerSound&>(sound).chunk;
    const int loops = options.loops < 0 ? -1 : options.loops;
    const int started = options.fadeInMs > 0 ? Mix_FadeInChannel(index, &chunk, loops, options.fadeInMs)
                                             : Mix_PlayChannel(index, &chunk, loops);
    if (started < 0) {
        error = Mix_GetError();
        return false;
    }
    return true;
}

bool MixerAudio::startStream(Stream& stream, const PlayOptions& options, std::string& error) {
    auto& music = *static_cast<MixerStream&>(stream).music;
    // SDL_mixer plays music "loops" times, 0 and 1 both meaning once.
    const int loops = options.loops < 0 ? -1 : (options.loops == 0 ? 0 : options.loops + 1);
    applyVolume(STREAM_TRACK, channelVolume(STREAM_TRACK));
    const int result = options.fadeInMs > 0 ? Mix_FadeInMusic(&music, loops, options.fadeInMs)
                                            : Mix_PlayMusic(&music, loops);
    if (result != 0) {
        error = Mix_GetError();
        return false;
    }
    return true;
}

void MixerAudio::halt(int index) {
    if (index == STREAM_TRACK) {
        Mix_HaltMusic(); // also ends a fade-out at once, so a next stream never waits for it
    } else {
        Mix_HaltChannel(index);
    }
}

void MixerAudio::fade(int index, int ms) {
    if (index == STREAM_TRACK)
        Mix_FadeOutMusic(ms);
    else
        Mix_FadeOutChannel(index, ms);
}

bool MixerAudio::busy(int index) const {
    if (index == STREAM_TRACK) return Mix_PlayingMusic() != 0;
    return Mix_Playing(index) != 0;
}

void MixerAudio::applyVolume(int index, double volume) {
    if (index == STREAM_TRACK)
        Mix_VolumeMusic(mixVolume(volume * masterVolume())); // the master volume does not reach music by itself
    else
        Mix_Volume(index, mixVolume(volume));
}

void MixerAudio::applyPause(bool paused) {
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void MixerAudio::rewindStream() { Mix_RewindMusic(); }

void MixerAudio::applyMaster(double volume) {
    Mix_MasterVolume(mixVolume(volume));
    applyVolume(STREAM_TRACK, channelVolume(STREAM_TRACK));
}

} // namespace engine::audio
