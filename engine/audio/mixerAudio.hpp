#pragma once
// The SDL2_mixer backend. One may be open at a time (the mixer is process-wide). Streams are decoded into
// samples when a play of them starts (Mix_Music plays one at a time, channels many), shared by the plays
// that sound at once, and freed on the loop once no channel plays them.

#include "engine/audio/audio.hpp"

#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine::audio {

class MixerAudio final : public AudioService {
public:
    // Fails with the reason when no audio device opens or another MixerAudio is open.
    static Result<std::unique_ptr<MixerAudio>> open(const AudioSettings& settings);
    ~MixerAudio() override;

protected:
    Result<std::shared_ptr<Sound>> openSound(const std::filesystem::path& file) override;
    Result<std::shared_ptr<Stream>> openStream(const std::filesystem::path& file) override;
    int mixChannels() const override { return channels_; }
    Result<void> startSound(int index, Sound& sound, const PlayOptions& options) override;
    Result<void> startStream(int index, Stream& stream, const PlayOptions& options) override;
    void halt(int index) override;
    void fade(int index, int ms) override;
    bool busy(int index) const override;
    void applyVolume(int index, double volume) override;
    void applyPause(bool paused) override;
    void restart(int index) override;
    void applyMaster(double volume) override;
    void tick() override;

public:
    std::size_t decodedStreamBytes() const override;

private:
    // What a channel plays, for restarts, and the decoded stream samples it holds.
    struct Track {
        Mix_Chunk* chunk = nullptr;
        int loops = 0;
        std::shared_ptr<Mix_Chunk> decoded;
    };

    MixerAudio() = default;
    static void channelFinished(int index);
    Result<void> begin(int index, Mix_Chunk& chunk, const PlayOptions& options);

    int channels_ = 0;
    std::vector<Track> tracks_;
};

} // namespace engine::audio
