#pragma once
// The advert gate behind VELMAR.showEnemy: a full-screen advert at the moments the game hands control
// back to the player, under a cover that swallows every touch, with a 10 s guard timer through tnt.
// A gate ends exactly once, at the first of: the advert closed, no advert obtained, the advert clicked,
// the guard expired, or the guard taken away by someone else (a bulk cancel of tnt) before the advert
// showed. The report that the advert is displayed stops the guard; from then on only a close or a click
// ends the gate. At its end the cover goes, the gate is free again and the continuation runs once.

#include "game/foundation/tnt.hpp"

#include "engine/ads/adverts.hpp"
#include "engine/display/displayObject.hpp"

#include <functional>
#include <memory>

namespace engine {
class AssetStore;
class Group;
class TouchManager;
} // namespace engine

namespace velmar {

using engine::ads::AdvertEvent;
using engine::ads::AdvertListener;
// Asks the advertising SDK for a full-screen advert whose events go to the listener (at once or later),
// e.g. engine::ads::Adverts::showInterstitial. "received" changes nothing.
using ShowFullScreenAdvert = std::function<void(AdvertListener)>;
// Puts the cover on top of everything and returns it; the gate removes it (removeSelf) at its end.
using MakeAdvertCover = std::function<std::shared_ptr<engine::DisplayObject>()>;

// How a gate ended.
enum class GateEnd { Closed, NotReceived, Clicked, GuardExpired, GuardCancelled };

class AdvertGate {
public:
    static constexpr double guardMs = 10000;

    AdvertGate(Tnt& registry, ShowFullScreenAdvert showAdvert, MakeAdvertCover makeCover);
    ~AdvertGate();
    AdvertGate(const AdvertGate&) = delete;
    AdvertGate& operator=(const AdvertGate&) = delete;

    // Starts a gate and answers true; while one shows, does nothing, does not take the continuation,
    // and answers false (the caller then runs its continuation itself).
    bool showEnemy(std::function<void()> continuation);
    bool isShowing() const;
    // How the last gate ended (nothing while the first one shows or before any).
    std::optional<GateEnd> lastEnd() const;

    struct Run;
    struct State;

private:
    std::shared_ptr<State> state_;
};

// The cover: a black rectangle over the visible area (VELMAR x, y, width, height) registered to swallow
// every touch, with the texts of "parallaxStory" (18), "parallaxStoryDesc" (10, y 250) and
// "parallaxStoryDesc3" (10, y 310) in "Roboto-Regular", centred at x 160. Inserted on top of `parent`.
std::shared_ptr<engine::Group> makeAdvertCover(const std::shared_ptr<engine::Group>& parent,
                                               engine::TouchManager& touch,
                                               const std::shared_ptr<engine::AssetStore>& assets);

// The game's gate: installs it and points VELMAR.showEnemy at it (on the game's tnt).
void installAdvertGate(ShowFullScreenAdvert showAdvert, MakeAdvertCover makeCover);
// Takes the installed gate away (an open one lets go of its guard and cover without its continuation);
// VELMAR.showEnemy then answers false.
void uninstallAdvertGate();
// The installed gate, or null.
AdvertGate* advertGate();

} // namespace velmar
