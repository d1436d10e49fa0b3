/*
 * Holds the one set of services that menu code reads through menuServices(). Installing replaces
 * the whole set, so a member left empty in the new set is empty afterwards. The pointers are
 * borrowed, and whoever owns the services must keep them alive while they are installed.
 */
#include "game/scenes/menuServices.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/foundation/platformServices.hpp"

namespace velmar {

namespace {
MenuServices installed;
} // namespace

void installMenuServices(MenuServices services) { installed = std::move(services); }
void uninstallMenuServices() { installed = {}; }
const MenuServices& menuServices() { return installed; }

void installProgramMenuServices() {
    auto* services = platformServices();
    if (!services) return;
    MenuServices menu;
    menu.runtime = &services->runtime();
    menu.particles = &services->particles();
    menu.native = &services->native();
    // The lambda keeps the platform services pointer and asks for the adverts only when it is
    // called.
    menu.showMoreGames = [services](engine::ads::AdvertListener listener) {
        services->adverts().showMoreGames(std::move(listener));
    };
    installMenuServices(std::move(menu));
    if (!battleRuntime()) {
        installBattlePlatform({&services->runtime(), &services->particles(), &services->audio(),
                               &services->native(), nullptr});
    }
}

engine::ui::ScrollViewServices scrollServices() {
    // The runtime is dereferenced unchecked, so callers must have installed one.
    auto& runtime = *installed.runtime;
    return {runtime.touch(), runtime.frameHooks(), runtime.clock(), runtime.frameMs()};
}

bool openLink(const std::string& url) {
    return installed.native && !url.empty() && installed.native->openURL(url);
}

} // namespace velmar
