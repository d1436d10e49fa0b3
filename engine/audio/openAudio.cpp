/*
 * Opens the mixer when the settings ask for it and falls back to the silent backend if that fails,
 * so callers get a service even without a sound device.
 */
#include "engine/audio/audio.hpp"

#include "engine/audio/audioLog.hpp"
#include "engine/audio/mixerAudio.hpp"
#include "engine/audio/silentAudio.hpp"

namespace engine::audio {

std::unique_ptr<AudioService> openAudio(const AudioSettings& settings) {
    if (settings.backend == Backend::Mixer) {
        auto mixer = MixerAudio::open(settings);
        if (mixer) return std::move(*mixer);
        audioLog.error("No sound device ({}); playing silently", mixer.error());
    }
    return std::make_unique<SilentAudio>(settings);
}

} // namespace engine::audio
