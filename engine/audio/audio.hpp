#pragma once
// Sound effects and music streams played on channels, with completions run on the main loop.
//
// Sounds and music streams both play on the mixer channels 0 .. channelCount()-1, so several streams can
// sound at once (one fading out while the next fades in). A stream is decoded when a play of it starts;
// its samples are freed once no play holds them, so only the music that sounds takes memory. Every play
// gets a Channel handle carrying a generation, so a handle kept after its play ended never touches a
// later play on the same channel. A play's completion is called exactly once,
// from update(), when the play ends or is stopped (stop, fade-out, another play on its channel, stopAll);
// a play that could not start returns an empty handle and never completes. Call update() once a frame.
//
// Two backends share this behaviour: the mixer (SDL2_mixer; works headless with SDL_AUDIODRIVER=dummy)
// and a silent one that records what was played and ends plays by a clock (tests, or no sound device).

#include "engine/core/clock.hpp"
#include "engine/data/result.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::audio {

struct Channel {
    int index = -1;
    std::uint32_t generation = 0; // 0: no play
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const Channel&, const Channel&) = default;
};

struct PlayEnd {
    Channel channel;
    bool stopped = false; // true when stopped or faded out, false when it played to its end
};

using Completion = std::function<void(const PlayEnd&)>;

struct PlayOptions {
    // A channel to play on (what plays there is stopped first); none takes a free channel.
    std::optional<int> channel;
    // Repeats after the first pass; -1 repeats endlessly.
    int loops = 0;
    int fadeInMs = 0;
    // 0 .. 1, set on the channel before the play starts; none keeps the channel's volume.
    std::optional<double> volume;
    Completion onComplete;
};

class AudioService;

// A loaded sound effect. Dropping the last pointer disposes of it; a play in progress keeps it alive.
class Sound {
public:
    virtual ~Sound() = default;
    const std::filesystem::path& file() const { return file_; }

protected:
    Sound(const AudioService* owner, std::filesystem::path file) : owner_(owner), file_(std::move(file)) {}

private:
    friend class AudioService;
    const AudioService* owner_;
    std::filesystem::path file_;
};

// A loaded music stream; the same ownership as Sound.
class Stream {
public:
    virtual ~Stream() = default;
    const std::filesystem::path& file() const { return file_; }

protected:
    Stream(const AudioService* owner, std::filesystem::path file) : owner_(owner), file_(std::move(file)) {}

private:
    friend class AudioService;
    const AudioService* owner_;
    std::filesystem::path file_;
};

class SilentAudio;

class AudioService {
public:
    virtual ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // Null (and an ERROR line) when the file cannot be loaded.
    std::shared_ptr<Sound> loadSound(const std::filesystem::path& file);
    std::shared_ptr<Stream> loadStream(const std::filesystem::path& file);

    // Sounds and streams alike: on the channel the options name, else on a free one (none free: an
    // empty handle).
    Channel play(const std::shared_ptr<Sound>& sound, PlayOptions options = {});
    Channel play(const std::shared_ptr<Stream>& stream, PlayOptions options = {});

    // Stop, fade out and volume act only on the play the handle names; false for a stale handle.
    bool stop(Channel channel);
    bool fadeOut(Channel channel, int ms);
    bool setVolume(Channel channel, double volume);
    bool isPlaying(Channel channel) const; // paused plays count as playing
    // Whether anything plays (or is paused) on a channel index.
    bool isChannelPlaying(int index) const;
    void stopAll();

    // Channels 0 .. n-1 are kept for plays that name them; a free channel is never one of them.
    void reserveChannels(int count);
    int reservedChannels() const { return reserved_; }
    std::optional<int> findFreeChannel() const;
    int channelCount() const;

    // Pauses what plays now (plays started later play normally); resumeAll resumes every paused play.
    void pauseAll();
    void resumeAll();
    bool isPaused() const { return paused_; }
    // Starts the play again from its beginning, as the same play (no completion). A play fading out or
    // stopping is left to end: the next play of its sound or stream starts at the beginning anyway.
    // False for a stale handle.
    bool rewind(Channel channel);
    // Bytes of decoded stream samples held now (0 for backends that decode nothing).
    virtual std::size_t decodedStreamBytes() const { return 0; }

    // 0 .. 1, applied over every channel's volume.
    void setMasterVolume(double volume);
    double masterVolume() const { return master_; }

    // Runs the completions of plays that ended since the last call; once a frame, on the loop.
    void update();

    // The silent backend, for tests that look at what was played; null for the mixer.
    virtual SilentAudio* silent() { return nullptr; }

protected:
    AudioService() = default;

    // Backend hooks. Every play that started reports its end through finished() exactly once: at its
    // natural end, or from inside halt(). Ends on one channel come in the order the plays started.
    // Opening and starting fail with the backend's reason.
    virtual Result<std::shared_ptr<Sound>> openSound(const std::filesystem::path& file) = 0;
    virtual Result<std::shared_ptr<Stream>> openStream(const std::filesystem::path& file) = 0;
    virtual int mixChannels() const = 0;
    virtual Result<void> startSound(int index, Sound& sound, const PlayOptions& options) = 0;
    virtual Result<void> startStream(int index, Stream& stream, const PlayOptions& options) = 0;
    virtual void halt(int index) = 0;
    virtual void fade(int index, int ms) = 0;
    virtual bool busy(int index) const = 0;
    virtual void applyVolume(int index, double volume) = 0;
    virtual void applyPause(bool paused) = 0;
    // Starts what plays on the channel again from its beginning; the replaced play reports its end
    // through finished() like any other.
    virtual void restart(int index) = 0;
    virtual void applyMaster(double volume) = 0;
    // Per-frame work before completions are run (the silent backend's clock).
    virtual void tick() {}

    // Thread-safe: the oldest play on that channel ended (called from the audio thread, or inside halt()).
    void finished(int index);
    bool owns(const Sound& sound) const { return sound.owner_ == this; }
    bool owns(const Stream& stream) const { return stream.owner_ == this; }
    double channelVolume(int index) const;
    // Shuts every play down and drops completions not yet run (backends call it in their destructor).
    void shutDown();

private:
    struct Play {
        Completion onComplete;
        std::shared_ptr<void> keepAlive;
        bool stopped = false;
        int restarts = 0; // ends still to come from rewinds, which do not complete the play
    };
    using PlayKey = std::pair<int, std::uint32_t>;

    std::uint32_t& currentGeneration(int index);
    std::uint32_t currentGeneration(int index) const;
    bool isCurrent(Channel channel) const;
    // The new play's handle, or why it did not start.
    Result<Channel> start(int index, bool stream, const std::shared_ptr<void>& media, PlayOptions& options);
    // The channel for a play: the one named (stopped first), else a free one; none when there is none.
    std::optional<int> channelFor(const PlayOptions& options);
    void stopIndex(int index);

    std::map<PlayKey, Play> plays_;
    std::map<int, std::deque<std::uint32_t>> started_; // per channel, the plays whose end is still to come
    std::vector<std::uint32_t> generations_; // per mixer channel
    std::uint32_t nextGeneration_ = 1;
    std::map<int, double> volumes_;
    int reserved_ = 0;
    bool paused_ = false;
    double master_ = 1.0;
    mutable std::mutex finishedMutex_;
    std::vector<int> finished_;
};

enum class Backend { Mixer, Silent };

struct AudioSettings {
    Backend backend = Backend::Mixer;
    int channels = 32;
    int frequency = 44100;
    int chunkSize = 1024;
    // Silent backend: the clock that ends plays (none: plays end only when stopped), and the length
    // given to every sound and stream until SilentAudio::setLength says otherwise.
    const Clock* clock = nullptr;
    double silentLengthMs = 1000.0;
};

// The backend asked for; when the mixer cannot open a device, an ERROR line and the silent backend.
std::unique_ptr<AudioService> openAudio(const AudioSettings& settings = {});

} // namespace engine::audio
