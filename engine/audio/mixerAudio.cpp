/*
 * Plays audio through SDL_mixer, with one Track per mixer channel recording what that channel
 * plays. open() claims the process-wide openMixer before it touches SDL, and the destructor gives
 * it up last. Sounds and streams both start through begin(); a stream first gets its samples
 * decoded, or shares those another channel still holds. SDL_mixer reports a channel's end to
 * channelFinished(), while tick() later clears the track and drops its samples.
 */
#include "engine/audio/mixerAudio.hpp"

#include "engine/support/handle.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine::audio {

namespace {


using UniqueChunk = Handle<Mix_Chunk, Mix_FreeChunk>;
using UniqueMusic = Handle<Mix_Music, Mix_FreeMusic>;

class MixerSound final : public Sound {
public:
    MixerSound(const AudioService* owner, const std::filesystem::path& file, UniqueChunk chunk)
        : Sound(owner, file), chunk(std::move(chunk)) {}
    UniqueChunk chunk;
};

// A stream keeps its file; its samples are decoded per play and shared while any channel holds them.
class MixerStream final : public Stream {
public:
    MixerStream(const AudioService* owner, const std::filesystem::path& file) : Stream(owner, file) {}
    // Weak, so that holding the stream does not keep its samples in memory.
    std::weak_ptr<Mix_Chunk> decoded;
};

// The open mixer, for the C callbacks; set while a MixerAudio lives.
std::atomic<MixerAudio*> openMixer{nullptr};

// Maps 0 to 1 onto SDL_mixer's 0 to 128, so 0.5 gives 64. The volume must not be negative:
// SDL_mixer takes a negative value as a query.
int mixVolume(double volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

} // namespace

Result<std::unique_ptr<MixerAudio>> MixerAudio::open(const AudioSettings& settings) {
    MixerAudio* expected = nullptr;
    std::unique_ptr<MixerAudio> audio(new MixerAudio());
    // Claimed before SDL is touched, so a second open() fails without disturbing the first.
    if (!openMixer.compare_exchange_strong(expected, audio.get())) return Failure{"the mixer is already open"};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // Cleared before audio is destroyed, so its destructor returns early instead of closing a
        // mixer that never opened.
        openMixer = nullptr;
        return Failure{SDL_GetError()};
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(settings.frequency, MIX_DEFAULT_FORMAT, 2, settings.chunkSize) != 0) {
        Failure failure{Mix_GetError()};
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        openMixer = nullptr;
        return failure;
    }
    // The count SDL_mixer really allocated sizes tracks_, and both are set before the callback
    // that checks against channels_ is registered.
    audio->channels_ = Mix_AllocateChannels(settings.channels > 0 ? settings.channels : 32);
    audio->tracks_.resize(static_cast<std::size_t>(audio->channels_));
    Mix_ChannelFinished(&MixerAudio::channelFinished);
    return audio;
}

MixerAudio::~MixerAudio() {
    if (openMixer.load() != this) return;
    shutDown();
    Mix_ChannelFinished(nullptr);
    // Frees the stream samples while the mixer is still open.
    tracks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    openMixer = nullptr;
}

// SDL_mixer passes just a channel number, so the object comes from openMixer. This may run on the
// audio thread, where SDL_mixer forbids calling its own functions from the callback.
void MixerAudio::channelFinished(int index) {
    MixerAudio* mixer = openMixer.load();
    if (!mixer || index < 0 || index >= mixer->channels_) return;
    mixer->finished(index);
}

Result<std::shared_ptr<Sound>> MixerAudio::openSound(const std::filesystem::path& file) {
    UniqueChunk chunk(Mix_LoadWAV(file.string().c_str()));
    if (!chunk) return Failure{Mix_GetError()};
    return std::shared_ptr<Sound>(std::make_shared<MixerSound>(this, file, std::move(chunk)));
}

Result<std::shared_ptr<Stream>> MixerAudio::openStream(const std::filesystem::path& file) {
    // Checked now, decoded when played.
    UniqueMusic music(Mix_LoadMUS(file.string().c_str()));
    if (!music) return Failure{Mix_GetError()};
    return std::shared_ptr<Stream>(std::make_shared<MixerStream>(this, file));
}

// The index must be a real channel, as it also selects the track. Loops are repeats after the
// first pass: 0 plays once, 2 plays three times, and a negative value plays without end. A failed
// start leaves the track unchanged.
Result<void> MixerAudio::begin(int index, Mix_Chunk& chunk, const PlayOptions& options) {
    const int loops = options.loops < 0 ? -1 : options.loops;
    const int started = options.fadeInMs > 0 ? Mix_FadeInChannel(index, &chunk, loops, options.fadeInMs)
                                             : Mix_PlayChannel(index, &chunk, loops);
    if (started < 0) return Failure{Mix_GetError()};
    Track& track = tracks_.at(static_cast<std::size_t>(index));
    track.chunk = &chunk;
    track.loops = loops;
    return {};
}

Result<void> MixerAudio::startSound(int index, Sound& sound, const PlayOptions& options) {
    auto begun = begin(index, *static_cast<MixerSound&>(sound).chunk, options);
    // Waits until begin() has replaced the channel's earlier play: freeing stream samples that
    // still sound would stop the channel.
    if (begun) tracks_.at(static_cast<std::size_t>(index)).decoded.reset();
    return begun;
}

Result<void> MixerAudio::startStream(int index, Stream& stream, const PlayOptions& options) {
    auto& mixerStream = static_cast<MixerStream&>(stream);
    // Succeeds while a track still holds this stream's samples, so overlapping plays decode the
    // file once.
    std::shared_ptr<Mix_Chunk> decoded = mixerStream.decoded.lock();
    if (!decoded) {
        decoded.reset(Mix_LoadWAV(stream.file().string().c_str()), ReleaseWith<Mix_FreeChunk>{});
        if (!decoded) return Failure{Mix_GetError()};
        mixerStream.decoded = decoded;
    }
    auto begun = begin(index, *decoded, options);
    if (begun) tracks_.at(static_cast<std::size_t>(index)).decoded = std::move(decoded);
    return begun;
}

void MixerAudio::halt(int index) { Mix_HaltChannel(index); }

void MixerAudio::fade(int index, int ms) { Mix_FadeOutChannel(index, ms); }

// A paused channel still counts as playing here, so it stays busy.
bool MixerAudio::busy(int index) const { return Mix_Playing(index) != 0; }

void MixerAudio::applyVolume(int index, double volume) { Mix_Volume(index, mixVolume(volume)); }

void MixerAudio::applyPause(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void MixerAudio::restart(int index) {
    const Track& track = tracks_.at(static_cast<std::size_t>(index));
    if (!track.chunk) return;
    // Read first, because playing again clears the pause. The new play gets the full loop count
    // but no fade-in.
    const bool wasPaused = Mix_Paused(index) != 0;
    // Playing on a busy channel ends what played there (reported through the finished callback).
    if (Mix_PlayChannel(index, track.chunk, track.loops) >= 0 && wasPaused) Mix_Pause(index);
}

void MixerAudio::applyMaster(double volume) { Mix_MasterVolume(mixVolume(volume)); }

void MixerAudio::tick() {
    // Samples of streams that ended are freed here, on the loop, never from the audio thread.
    for (std::size_t index = 0; index < tracks_.size(); ++index) {
        Track& track = tracks_[index];
        if (track.chunk && Mix_Playing(static_cast<int>(index)) == 0) {
            track.chunk = nullptr;
            track.decoded.reset();
        }
    }
}

// Tracks that share a decoded chunk count it once: two channels on one 4 MB chunk give 4 MB.
std::size_t MixerAudio::decodedStreamBytes() const {
    std::vector<const Mix_Chunk*> counted;
    std::size_t bytes = 0;
    for (const Track& track : tracks_) {
        const Mix_Chunk* chunk = track.decoded.get();
        if (!chunk || std::find(counted.begin(), counted.end(), chunk) != counted.end()) continue;
        counted.push_back(chunk);
        bytes += chunk->alen;
    }
    return bytes;
}

} // namespace engine::audio
