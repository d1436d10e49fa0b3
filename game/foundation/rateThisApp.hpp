#pragma once
// The rating prompt behind VELMAR.rateThisApp: opens the store's rating popup for the application and
// remembers that it did (`appRated` of `options`, saved at once).

#include <functional>
#include <string>
#include <vector>

namespace velmar {

// The platform's native store-rating popup for a store package, offered in the named stores.
using OpenRatingPopup = std::function<void(const std::string& packageId, const std::vector<std::string>& stores)>;

// INFO "Rating app"; the popup for the package id of the settings in the stores "google" and "samsung";
// then `appRated` of `options` set true and saved.
void rateThisApp(const OpenRatingPopup& openRatingPopup);

// Points VELMAR.rateThisApp at rateThisApp with this popup.
void installRateThisApp(OpenRatingPopup openRatingPopup);
// Leaves VELMAR.rateThisApp empty.
void uninstallRateThisApp();

} // namespace velmar
