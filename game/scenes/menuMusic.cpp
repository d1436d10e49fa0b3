/*
 * Keeps one endless track going by remembering its channel between calls. Entering the menu and
 * changing the setting both ask first whether the stored channel still plays, so a running track
 * is not restarted; otherwise they go through playMenuMusic, which stores the new channel and
 * reserves it. A fade-out leaves the stored channel in place.
 */
#include "game/scenes/menuMusic.hpp"

#include "game/foundation/globals.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

std::optional<engine::audio::Channel> mainBackgroundMusic;

namespace {

engine::audio::AudioService* audio() { return mediaPlatform().audio; }

bool storedChannelPlays() {
    auto* service = audio();
    return service && mainBackgroundMusic && service->isPlaying(*mainBackgroundMusic);
}

// Plays "main_menu" without end (on `channel` when given) and reserves the channels up to its own.
void playMenuMusic(std::optional<int> channel, int fadeInMs) {
    SoundOptions play;
    play.channel = channel;
    play.loops = -1;
    play.fadeIn = fadeInMs;
    play.volume = 1.0;
    const auto started = VELMAR.music("main_menu", play);
    // When nothing starts, the stored channel and the reservation stay as they were.
    if (!started || !started->channel) return;
    mainBackgroundMusic = started->channel;
    // The reservation is a count while the index starts at 0: music on channel 2 reserves three
    // channels, 0 to 2.
    if (auto* service = audio()) service->reserveChannels(started->channel.index + 1);
}

} // namespace

void enterMenuMusic() {
    if (!options.music) {
        mainBackgroundMusic.reset();
        return;
    }
    if (storedChannelPlays()) return;
    playMenuMusic(std::nullopt, 2000);
}

void fadeMenuMusic(int ms) {
    auto* service = audio();
    if (!service || !mainBackgroundMusic) return;
    service->fadeOut(*mainBackgroundMusic, ms);
    service->reserveChannels(0);
}

void applyMenuMusicSetting() {
    auto* service = audio();
    if (!service) return;
    if (!options.music) {
        if (mainBackgroundMusic) service->fadeOut(*mainBackgroundMusic, 500);
        return;
    }
    if (storedChannelPlays()) return;
    // The old reservation is dropped first; playMenuMusic makes a new one only if the track
    // starts.
    service->reserveChannels(0);
    playMenuMusic(mainBackgroundMusic ? std::optional<int>(mainBackgroundMusic->index) : std::nullopt, 500);
}

} // namespace velmar
