/*
 * Starts the shop music once and keeps its channel in shopMusic, which guards against a second
 * start, until endShopVisit stops it and resets the game's shop flags.
 */
#include "game/shops/shopVisit.hpp"

#include "game/battle/gameController.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

std::optional<engine::audio::Channel> shopMusic;

namespace {
constexpr int musicFadeInMs = 2000;
constexpr int musicFadeOutMs = 1000;
} // namespace

void startShopMusic() {
    if (shopMusic) return;
    SoundOptions play;
    play.loops = -1;
    play.fadeIn = musicFadeInMs;
    // When no music starts, shopMusic stays empty, so the next call tries again.
    if (const auto started = VELMAR.music("shop", play)) shopMusic = started->channel;
}

void endShopVisit() {
    options.tutorial = false;
    options.save("tutorial");
    if (shopMusic) {
        if (auto* audio = mediaPlatform().audio) {
            audio->fadeOut(*shopMusic, musicFadeOutMs);
            audio->rewind(*shopMusic);
        }
        // Forgotten even without an audio device, so the next visit can start the music afresh.
        shopMusic.reset();
    }
    if (game) {
        game->inTheShop = false;
        game->inTheArmory = false;
        game->inTheMagicShop = false;
        game->backFromShop = true;
    }
}

} // namespace velmar
