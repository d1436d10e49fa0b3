#pragma once
// The silent backend: plays nothing, records every play, and ends plays by a clock (a sound lasts its
// length times its passes; a fade-out ends it after its time; a pause holds its time still).

#include "engine/audio/audio.hpp"

#include <filesystem>
#include <vector>

namespace engine::audio {

class SilentAudio final : public AudioService {
public:
    struct Played {
        std::filesystem::path file;
        int channel = -1;
        bool stream = false;
        int loops = 0;
        int fadeInMs = 0;
        double volume = 1.0; // the channel's volume when the play started
        double atMs = 0.0;   // the clock's time when it started
    };

    explicit SilentAudio(const AudioSettings& settings = {});
    ~SilentAudio() override;

    // Every play started, in order.
    const std::vector<Played>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }
    // How long one pass of a sound or stream lasts.
    void setLength(Sound& sound, double ms);
    void setLength(Stream& stream, double ms);
    double channelVolumeOf(int index) const { return channelVolume(index); }
    bool isChannelPaused(int index) const;

    SilentAudio* silent() override { return this; }

protected:
    Result<std::shared_ptr<Sound>> openSound(const std::filesystem::path& file) override;
    Result<std::shared_ptr<Stream>> openStream(const std::filesystem::path& file) override;
    int mixChannels() const override { return channels_; }
    Result<void> startSound(int index, Sound& sound, const PlayOptions& options) override;
    Result<void> startStream(int index, Stream& stream, const PlayOptions& options) override;
    void halt(int index) override;
    void fade(int index, int ms) override;
    bool busy(int index) const override;
    void applyVolume(int, double) override {}
    void applyPause(bool paused) override;
    void restart(int index) override;
    void applyMaster(double) override {}
    void tick() override;

private:
    struct Track {
        bool active = false;
        bool paused = false;
        double passMs = 0.0;
        int loops = 0;
        double startedMs = 0.0;
        double pausedAtMs = 0.0;
        double pausedMs = 0.0;
        double endAtPlayMs = -1.0; // a fade-out's end, in play time; < 0 when none
    };

    double now() const;
    double playTime(const Track& track) const;
    Track& track(int index);
    const Track& track(int index) const;
    void begin(int index, const std::filesystem::path& file, bool stream, double passMs, const PlayOptions& options);

    const Clock* clock_;
    int channels_;
    double defaultLengthMs_;
    std::vector<Track> tracks_; // one per channel
    std::vector<Played> played_;
};

} // namespace engine::audio
