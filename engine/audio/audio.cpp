/*
 * Keeps the record of plays on mixer channels and matches each end the backend reports to the play
 * it belongs to. start() gives a play its generation, stores it in plays_ and queues the
 * generation in started_ for its channel. The backend later calls finished() with only a channel
 * index, and update() takes the oldest queued generation as the play that ended, then runs its
 * completion. Only finished_ is guarded by the mutex, so everything else here must stay on the
 * loop's thread.
 */
#include "engine/audio/audio.hpp"

#include "engine/audio/audioLog.hpp"

#include <algorithm>

namespace engine::audio {

namespace {

double clampVolume(double volume) { return std::clamp(volume, 0.0, 1.0); }

} // namespace

// Does not call shutDown(): by now the backend's overrides are gone and halt() could not be
// reached, so a backend has to call it from its own destructor.
AudioService::~AudioService() = default;

std::shared_ptr<Sound> AudioService::loadSound(const std::filesystem::path& file) {
    auto sound = openSound(file);
    if (!sound) audioLog.error("Could not load sound {}: {}", file.string(), sound.error());
    return std::move(sound).valueOr(nullptr);
}

std::shared_ptr<Stream> AudioService::loadStream(const std::filesystem::path& file) {
    auto stream = openStream(file);
    if (!stream) audioLog.error("Could not load stream {}: {}", file.string(), stream.error());
    return std::move(stream).valueOr(nullptr);
}

// Grows the table on demand to one entry per mixer channel, and at() throws for an index outside
// it. The const overload cannot grow it and answers 0, which no play ever has.
std::uint32_t& AudioService::currentGeneration(int index) {
    if (generations_.size() < static_cast<std::size_t>(mixChannels())) generations_.resize(mixChannels(), 0);
    return generations_.at(static_cast<std::size_t>(index));
}

std::uint32_t AudioService::currentGeneration(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= generations_.size()) return 0;
    return generations_[static_cast<std::size_t>(index)];
}

// A play stays current after its sound ends, until update() removes its record. Callers that need
// it audible therefore check busy() as well.
bool AudioService::isCurrent(Channel channel) const {
    return channel && currentGeneration(channel.index) == channel.generation &&
           plays_.count({channel.index, channel.generation}) > 0;
}

// The stream flag must match the type media was converted from, since the casts from void rely on
// it. A failed start uses up no generation and queues nothing, but a volume given in the options
// stays on the channel.
Result<Channel> AudioService::start(int index, bool stream, const std::shared_ptr<void>& media,
                                    PlayOptions& options) {
    if (options.volume) {
        volumes_[index] = clampVolume(*options.volume);
        applyVolume(index, volumes_[index]);
    }
    const Result<void> started = stream ? startStream(index, *static_cast<Stream*>(media.get()), options)
                                        : startSound(index, *static_cast<Sound*>(media.get()), options);
    if (!started) return Failure{started.error()};
    const Channel channel{index, nextGeneration_++};
    // Generation 0 marks an empty handle, so the counter goes from 4294967295 to 1.
    if (nextGeneration_ == 0) nextGeneration_ = 1;
    currentGeneration(index) = channel.generation;
    // A very short play may already have reported its end from the audio thread. That index just
    // waits in finished_ until update() runs on this thread, after the generation is queued.
    started_[index].push_back(channel.generation);
    plays_[{index, channel.generation}] = Play{std::move(options.onComplete), media, false, 0};
    return channel;
}

std::optional<int> AudioService::channelFor(const PlayOptions& options) {
    if (!options.channel) return findFreeChannel();
    const int index = *options.channel;
    if (index < 0 || index >= mixChannels()) {
        audioLog.error("No channel {} (there are {})", index, mixChannels());
        return std::nullopt;
    }
    stopIndex(index);
    return index;
}

void AudioService::stopIndex(int index) {
    // A play that ended by itself but still awaits update() is not busy, so it is left unmarked
    // and its completion reports a natural end.
    if (!busy(index)) return;
    if (auto found = plays_.find({index, currentGeneration(index)}); found != plays_.end()) found->second.stopped = true;
    halt(index);
}

Channel AudioService::play(const std::shared_ptr<Sound>& sound, PlayOptions options) {
    // Checked before channelFor(), so a rejected sound does not stop what plays on the named
    // channel. A failure in start() comes after that stop.
    if (!sound || !owns(*sound)) {
        audioLog.error("Cannot play a sound that this audio service did not load");
        return {};
    }
    const auto index = channelFor(options);
    if (!index) return {};
    const auto channel = start(*index, false, sound, options);
    if (!channel) audioLog.error("Could not play {} on channel {}: {}", sound->file().string(), *index, channel.error());
    return channel.valueOr({});
}

Channel AudioService::play(const std::shared_ptr<Stream>& stream, PlayOptions options) {
    if (!stream || !owns(*stream)) {
        audioLog.error("Cannot play a stream that this audio service did not load");
        return {};
    }
    const auto index = channelFor(options);
    if (!index) return {};
    const auto channel = start(*index, true, stream, options);
    if (!channel)
        audioLog.error("Could not play stream {} on channel {}: {}", stream->file().string(), *index, channel.error());
    return channel.valueOr({});
}

bool AudioService::stop(Channel channel) {
    if (!isCurrent(channel) || !busy(channel.index)) return false;
    stopIndex(channel.index);
    return true;
}

bool AudioService::fadeOut(Channel channel, int ms) {
    if (!isCurrent(channel) || !busy(channel.index)) return false;
    if (ms <= 0) return stop(channel);
    // Marked when the fade begins, so the completion reports a stop even if the sound runs out
    // first, and rewind() leaves the play alone.
    plays_[{channel.index, channel.generation}].stopped = true;
    fade(channel.index, ms);
    return true;
}

bool AudioService::setVolume(Channel channel, double volume) {
    if (!isCurrent(channel)) return false;
    volumes_[channel.index] = clampVolume(volume);
    applyVolume(channel.index, volumes_[channel.index]);
    return true;
}

bool AudioService::isPlaying(Channel channel) const { return isCurrent(channel) && busy(channel.index); }

bool AudioService::isChannelPlaying(int index) const {
    if (index < 0 || index >= mixChannels()) return false;
    return busy(index);
}

void AudioService::stopAll() {
    for (int index = 0; index < mixChannels(); ++index) stopIndex(index);
}

// With 32 channels, reserving 4 starts the search for a free one at 4, and reserving 40 is cut to
// 32, which leaves none to find.
void AudioService::reserveChannels(int count) { reserved_ = std::clamp(count, 0, mixChannels()); }

std::optional<int> AudioService::findFreeChannel() const {
    for (int index = reserved_; index < mixChannels(); ++index) {
        if (!busy(index)) return index;
    }
    return std::nullopt;
}

int AudioService::channelCount() const { return mixChannels(); }

void AudioService::pauseAll() {
    paused_ = true;
    applyPause(true);
}

void AudioService::resumeAll() {
    paused_ = false;
    applyPause(false);
}

bool AudioService::rewind(Channel channel) {
    if (!isCurrent(channel) || !busy(channel.index)) return false;
    Play& play = plays_[{channel.index, channel.generation}];
    if (play.stopped) return true;
    // The restart ends the current pass like a new play would; that end must not complete the play.
    ++play.restarts;
    // The same generation is queued once more for the new pass. With play 7 the queue goes from
    // [7] to [7, 7] with restarts at 1: the first end only lowers restarts to 0, the second
    // completes the play.
    started_[channel.index].push_back(channel.generation);
    restart(channel.index);
    return true;
}

void AudioService::setMasterVolume(double volume) {
    master_ = clampVolume(volume);
    applyMaster(master_);
}

double AudioService::channelVolume(int index) const {
    const auto found = volumes_.find(index);
    return found == volumes_.end() ? 1.0 : found->second;
}

// Repeated indices are kept on purpose, one entry per end, because update() pops one queued play
// for each.
void AudioService::finished(int index) {
    const std::lock_guard lock(finishedMutex_);
    finished_.push_back(index);
}

void AudioService::update() {
    // Runs before the swap, so ends reported during the tick complete in this same call.
    tick();
    std::vector<int> batch;
    {
        const std::lock_guard lock(finishedMutex_);
        // Completions run without the lock, because one that stops a play can reach finished()
        // through halt() and would deadlock on the mutex. Ends added that way wait for the next
        // update().
        batch.swap(finished_);
    }
    for (const int index : batch) {
        auto& queue = started_[index];
        if (queue.empty()) continue; // a play dropped at shut-down
        // The front is used and not the channel's current generation: if play 8 replaced play 7 on
        // channel 3, the queue is [7, 8] and the first end belongs to 7, while 8 plays on.
        const PlayKey key{index, queue.front()};
        queue.pop_front();
        if (const auto found = plays_.find(key); found != plays_.end() && found->second.restarts > 0) {
            --found->second.restarts;
            continue;
        }
        // Taken out of the map before the callback, so the handle is already stale inside it and
        // the callback may start or stop plays freely. The node keeps the media alive until the
        // callback returns.
        auto node = plays_.extract(key);
        if (node.empty()) continue;
        Play& play = node.mapped();
        if (play.onComplete) play.onComplete(PlayEnd{Channel{key.first, key.second}, play.stopped});
    }
}

// Halting comes first because it reports ends through finished(); clearing afterwards discards
// those too, so no completion runs. The mutex is taken only after the loop, since halt() needs it.
void AudioService::shutDown() {
    for (int index = 0; index < mixChannels(); ++index) {
        if (busy(index)) halt(index);
    }
    plays_.clear();
    started_.clear();
    const std::lock_guard lock(finishedMutex_);
    finished_.clear();
}

} // namespace engine::audio
