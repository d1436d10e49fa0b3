#pragma once
// The SDL2_mixer backend. One may be open at a time (the mixer is process-wide).

#include "engine/audio/audio.hpp"

#include <memory>
#include <string>

namespace engine::audio {

class MixerAudio final : public AudioService {
public:
    // Null, with the reason in `error`, when no audio device opens or another MixerAudio is open.
    static std::unique_ptr<MixerAudio> open(const AudioSettings& settings, std::string& error);
    ~MixerAudio() override;

protected:
    std::shared_ptr<Sound> openSound(const std::filesystem::path& file, std::string& error) override;
    std::shared_ptr<Stream> openStream(const std::filesystem::path& file, std::string& error) override;
    int mixChannels() const override { return channels_; }
    bool startSound(int index, Sound& sound, const PlayOptions& options, std::string& error) override;
    bool startStream(Stream& stream, const PlayOptions& options, std::string& error) override;
    void halt(int index) override;
    void fade(int index, int ms) override;
    bool busy(int index) const override;
    void applyVolume(int index, double volume) override;
    void applyPause(bool paused) override;
    void rewindStream() override;
    void applyMaster(double volume) override;

private:
    MixerAudio() = default;
    static void channelFinished(int index);
    static void streamFinished();

    int channels_ = 0;
};

} // namespace engine::audio
