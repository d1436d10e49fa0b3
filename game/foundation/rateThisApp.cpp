/*
 * Binds a rating popup to the VELMAR.rateThisApp hook; calling the hook opens the popup and then
 * saves the appRated option.
 */
#include "game/foundation/rateThisApp.hpp"

#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/settings.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

void rateThisApp(const OpenRatingPopup& openRatingPopup) {
    log.info("Rating app");
    // An empty popup is skipped, and the option below is still set.
    if (openRatingPopup) openRatingPopup(settings().store.packageId, {"google", "samsung"});
    options.appRated = true;
    options.save("appRated");
}

void installRateThisApp(OpenRatingPopup openRatingPopup) {
    VELMAR.rateThisApp = [open = std::move(openRatingPopup)] { rateThisApp(open); };
}

void uninstallRateThisApp() { VELMAR.rateThisApp = nullptr; }

} // namespace velmar
