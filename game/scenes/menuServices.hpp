#pragma once
// What the menu scenes reach of the platform: the runtime (scenes, touches, frame hooks, clock), the
// particle system, the audio channels, the native services (links, store pages) and the advertising
// SDK's more-games link. The program installs them from its platform services; tests install their
// harness's. A service left empty is skipped where it is used.

#include "engine/ads/adverts.hpp"
#include "engine/app/runtime.hpp"
#include "engine/native/native.hpp"
#include "engine/particles/particleSystem.hpp"
#include "engine/ui/scrollView.hpp"

#include <functional>

namespace velmar {

struct MenuServices {
    engine::Runtime* runtime = nullptr;
    engine::particles::ParticleSystem* particles = nullptr;
    engine::native::NativeServices* native = nullptr;
    // Opens the advertising SDK's more-games link; the listener hears its one report.
    std::function<void(engine::ads::AdvertListener)> showMoreGames;
};

void installMenuServices(MenuServices services);
void uninstallMenuServices();
const MenuServices& menuServices();

// Fills the menu services from the running program's platform services (and the battle's platform
// when nothing installed it yet); nothing outside a run.
void installProgramMenuServices();

// The scroll view services on the installed runtime (the runtime must be installed).
engine::ui::ScrollViewServices scrollServices();

// Opens a link through the native services; false when none is installed or the link cannot be opened.
bool openLink(const std::string& url);

} // namespace velmar
