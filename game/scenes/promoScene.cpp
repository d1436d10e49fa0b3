/*
 * Lays the page out from the top down, placing the items from the logo's lower edge and the
 * measured text, and then wires two taps. The badge tries the configured stores, and the close
 * control goes to the main menu. The scene object itself keeps no state.
 */
#include "game/scenes/promoScene.hpp"

#include "game/foundation/settings.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/menuKit.hpp"
#include "game/scenes/menuServices.hpp"

#include "engine/display/image.hpp"

namespace velmar {

namespace {

// Tries the stores in their configured order and stops at the first whose page opens. Without a
// native service or a package id the tap has no effect.
void openPromotedStorePage() {
    const auto& promotion = settings().promotion;
    auto* native = menuServices().native;
    if (!native || promotion.packageId.empty()) return;
    for (const auto& store : promotion.stores) {
        if (native->openStorePage(promotion.packageId, store)) return;
    }
}

} // namespace

std::shared_ptr<engine::Group> PromoScene::create(const std::any&) {
    auto group = engine::Group::create();
    group->name = "promoScene";
    const auto cx = static_cast<float>(VELMAR.center.x);
    const auto top = static_cast<float>(VELMAR.y);
    const auto w = static_cast<float>(VELMAR.width);

    auto background = menuKit::cover(255);
    group->insert(background);
    const auto& logoFile = settings().promotion.logo;
    auto logo = VELMAR.img(logoFile.empty() ? "promo_logo.png" : logoFile, 183, 173);
    logo->name = "promoLogo";
    logo->setReferencePoint(engine::ReferencePoint::TopCenter);
    logo->x = cx;
    logo->y = top + 20;
    group->insert(logo);
    // The logo hangs from its top centre, so its lower edge is its y plus its height: top + 20 +
    // 173 = top + 193.
    const float logoBottom = logo->y + 173;

    auto title = menuKit::text({.text = VELMAR.l("promoTitle"), .size = 20, .color = menuKit::white,
                                .reference = engine::ReferencePoint::Center});
    title->x = cx;
    // The title is placed by its centre, so half its height is added to leave 10 units below the
    // logo.
    title->y = logoBottom + 10 + title->height() / 2;
    group->insert(title);
    auto body = menuKit::text({.text = VELMAR.l("promoText"), .font = menuKit::bodyFont, .size = 10,
                               .color = menuKit::white, .width = w - 120, .align = engine::TextAlign::Center,
                               .reference = engine::ReferencePoint::TopCenter});
    body->x = cx;
    body->y = logoBottom + 50;
    group->insert(body);
    auto badge = VELMAR.img("google_play.jpg", 67, 25);
    badge->name = "google_play.jpg";
    badge->setReferencePoint(engine::ReferencePoint::TopCenter);
    badge->x = cx;
    // Measured from the wrapped body text, so a longer translation pushes the badge down.
    badge->y = body->y + body->height() + 15;
    group->insert(badge);

    auto close = VELMAR.img("info_close.png");
    close->name = "info_close.png";
    close->setReferencePoint(engine::ReferencePoint::TopRight);
    close->x = static_cast<float>(VELMAR.x) + w - 5;
    close->y = top + 5;
    group->insert(close);

    menuKit::onTap(badge, [] { openPromotedStorePage(); });
    const std::weak_ptr<engine::DisplayObject> weakBadge = badge;
    const std::weak_ptr<engine::DisplayObject> weakClose = close;
    // Both taps are removed before the scene change, so a second tap during the crossfade cannot
    // start another one.
    menuKit::onTap(close, [weakBadge, weakClose] {
        menuKit::unregister(weakBadge.lock());
        menuKit::unregister(weakClose.lock());
        menuKit::gotoScene("mainMenuScene", "crossfade");
    });
    return group;
}

} // namespace velmar
