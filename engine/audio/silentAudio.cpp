/*
 * Stands in for a mixer by keeping a Track of times per channel instead of making sound. Starting
 * a sound or stream goes through begin(), which resets the channel's track and appends to the
 * played_ record. Nothing ends by the passing of time alone: tick() compares each running track's
 * play time with its length and fade-out, then reports the end through finished(). Pauses are
 * subtracted from play time, so they delay both kinds of end.
 */
#include "engine/audio/silentAudio.hpp"

#include <system_error>

namespace engine::audio {

namespace {

class SilentSound final : public Sound {
public:
    SilentSound(const AudioService* owner, const std::filesystem::path& file, double lengthMs)
        : Sound(owner, file), lengthMs(lengthMs) {}
    double lengthMs;
};

class SilentStream final : public Stream {
public:
    SilentStream(const AudioService* owner, const std::filesystem::path& file, double lengthMs)
        : Stream(owner, file), lengthMs(lengthMs) {}
    double lengthMs;
};

// Checks just that a regular file exists, not its format; the error_code overload reports trouble
// without throwing.
Result<void> isReadableFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return {};
    return Failure{"no such file"};
}

} // namespace

SilentAudio::SilentAudio(const AudioSettings& settings)
    : clock_(settings.clock),
      channels_(settings.channels > 0 ? settings.channels : 32),
      defaultLengthMs_(settings.silentLengthMs),
      tracks_(static_cast<std::size_t>(channels_)) {}

SilentAudio::~SilentAudio() { shutDown(); }

void SilentAudio::setLength(Sound& sound, double ms) {
    // The cast relies on owns(): the sounds this service opens are SilentSound objects.
    if (owns(sound)) static_cast<SilentSound&>(sound).lengthMs = ms;
}

void SilentAudio::setLength(Stream& stream, double ms) {
    if (owns(stream)) static_cast<SilentStream&>(stream).lengthMs = ms;
}

bool SilentAudio::isChannelPaused(int index) const {
    if (index < 0 || index >= channels_) return false;
    const Track& t = track(index);
    return t.active && t.paused;
}

Result<std::shared_ptr<Sound>> SilentAudio::openSound(const std::filesystem::path& file) {
    if (auto readable = isReadableFile(file); !readable) return Failure{readable.error()};
    return std::shared_ptr<Sound>(std::make_shared<SilentSound>(this, file, defaultLengthMs_));
}

Result<std::shared_ptr<Stream>> SilentAudio::openStream(const std::filesystem::path& file) {
    if (auto readable = isReadableFile(file); !readable) return Failure{readable.error()};
    return std::shared_ptr<Stream>(std::make_shared<SilentStream>(this, file, defaultLengthMs_));
}

// Without a clock the time stays 0, so a play of nonzero length does not run out by itself.
double SilentAudio::now() const { return clock_ ? clock_->nowMs() : 0.0; }

// Time played without the pauses: started at 1000, paused from 1400 to 2000, it gives 400
// throughout the pause and 900 at 2500.
double SilentAudio::playTime(const Track& t) const {
    const double end = t.paused ? t.pausedAtMs : now();
    return end - t.startedMs - t.pausedMs;
}

SilentAudio::Track& SilentAudio::track(int index) { return tracks_.at(static_cast<std::size_t>(index)); }

const SilentAudio::Track& SilentAudio::track(int index) const { return tracks_.at(static_cast<std::size_t>(index)); }

void SilentAudio::begin(int index, const std::filesystem::path& file, bool stream, double passMs,
                        const PlayOptions& options) {
    Track& t = track(index);
    // Clears any pause or fade-out left by the channel's earlier play.
    t = Track{};
    t.active = true;
    t.passMs = passMs;
    t.loops = options.loops;
    t.startedMs = now();
    played_.push_back(Played{file, index, stream, options.loops, options.fadeInMs, channelVolume(index), t.startedMs});
}

Result<void> SilentAudio::startSound(int index, Sound& sound, const PlayOptions& options) {
    begin(index, sound.file(), false, static_cast<SilentSound&>(sound).lengthMs, options);
    return {};
}

Result<void> SilentAudio::startStream(int index, Stream& stream, const PlayOptions& options) {
    begin(index, stream.file(), true, static_cast<SilentStream&>(stream).lengthMs, options);
    return {};
}

void SilentAudio::halt(int index) {
    Track& t = track(index);
    if (!t.active) return;
    // Cleared before finished(), so the channel already reads as free when its end is reported.
    t.active = false;
    finished(index);
}

void SilentAudio::fade(int index, int ms) {
    Track& t = track(index);
    // Set in play time, so a pause delays it too: a 200 ms fade begun at 300 ends at 500.
    if (t.active) t.endAtPlayMs = playTime(t) + ms;
}

bool SilentAudio::busy(int index) const { return track(index).active; }

void SilentAudio::applyPause(bool paused) {
    const double at = now();
    for (Track& t : tracks_) {
        // Skipping tracks already in the wanted state keeps a repeated pause from moving
        // pausedAtMs.
        if (!t.active || t.paused == paused) continue;
        if (paused) {
            t.pausedAtMs = at;
        } else {
            t.pausedMs += at - t.pausedAtMs;
        }
        t.paused = paused;
    }
}

void SilentAudio::restart(int index) {
    Track& t = track(index);
    if (!t.active) return;
    // A paused track restarts at its pause time, so its play time is 0 and it stays paused.
    t.startedMs = t.paused ? t.pausedAtMs : now();
    t.pausedMs = 0.0;
    t.endAtPlayMs = -1.0;
    finished(index); // the pass it replaces ends, as on the mixer
}

void SilentAudio::tick() {
    for (int index = 0; index < channels_; ++index) {
        Track& t = tracks_[static_cast<std::size_t>(index)];
        if (!t.active || t.paused) continue;
        const double played = playTime(t);
        const bool faded = t.endAtPlayMs >= 0.0 && played >= t.endAtPlayMs;
        // Loops are repeats after the first pass: 2 loops of 500 ms end at 1500. A negative count
        // leaves the ending to a fade-out or halt().
        const bool ran = t.loops >= 0 && played >= t.passMs * (t.loops + 1);
        if (!faded && !ran) continue;
        t.active = false;
        finished(index);
    }
}

} // namespace engine::audio
