/*
 * Builds the credits panel: a backdrop, a masked list of plates and texts, and a fixed header
 * drawn over the list's upper part. build() stacks the list items from top to bottom, and
 * scrollToEnd() then starts the slow glide, which the list's listener starts again when a scroll
 * ends. The list must be filled before the first glide, since its end position depends on the
 * content.
 */
#include "game/scenes/creditsScene.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/menuKit.hpp"
#include "game/scenes/menuServices.hpp"

#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"

namespace velmar {

namespace {

constexpr float listHeight = 240;

// The plates of the list: a frame with a name (or role) and, for some, a second line below it.
std::shared_ptr<engine::Group> namePlate(std::string_view key, std::string_view second = {}) {
    auto out = menuKit::plate("blank_achievement_earned.png", key, 20);
    // The second key is optional; without it the plate carries its first line alone.
    if (!second.empty()) {
        auto line = menuKit::text({.text = VELMAR.l(second), .font = "", .size = 10, .color = menuKit::white,
                                   .reference = engine::ReferencePoint::Center});
        line->y = 30;
        out->insert(line);
    }
    return out;
}

} // namespace

std::shared_ptr<CreditsPanel> CreditsPanel::create() {
    auto panel = std::make_shared<CreditsPanel>();
    panel->name = "creditsScene";
    // Needs the shared_ptr made above, because build() calls shared_from_this().
    panel->build();
    panel->scrollToEnd();
    return panel;
}

void CreditsPanel::build() {
    const auto w = static_cast<float>(VELMAR.width);
    const auto h = static_cast<float>(VELMAR.height);
    const auto left = static_cast<float>(VELMAR.x);
    // With a height of 480 the area starts at 240 in the panel. The panel's own y is the bottom
    // edge of the visible area, so everything starts out of view until the panel is moved up.
    const float top = h - listHeight; // the credits area, in panel coordinates
    y = static_cast<float>(VELMAR.y + VELMAR.height);

    auto backdrop = engine::Rectangle::create(w, h / 2);
    backdrop->setReferencePoint(engine::ReferencePoint::TopLeft);
    backdrop->x = left;
    backdrop->y = top;
    backdrop->setFillColor(0, 0, 0, 100);
    insert(backdrop);

    engine::ui::ScrollViewSettings settings;
    settings.width = w;
    settings.height = listHeight;
    settings.horizontalScrollDisabled = true;
    // gameAssets() is dereferenced without a test, so the assets must be loaded before a panel is
    // created.
    settings.mask = engine::Mask::create(*gameAssets(), "mask_credits.jpg");
    // A weak pointer, because the panel owns the list that stores this listener; a shared one
    // would keep both alive.
    settings.listener = [weak = std::weak_ptr<CreditsPanel>(std::static_pointer_cast<CreditsPanel>(shared_from_this()))](
                            const engine::ui::ScrollEvent& e) {
        if (e.phase != engine::ui::ScrollPhase::Ended) return;
        if (auto self = weak.lock()) self->scrollToEnd();
    };
    list_ = engine::ui::ScrollView::create(scrollServices(), settings);
    list_->name = "creditsList";
    list_->x = left;
    list_->y = top;
    insert(list_);

    const float cx = w / 2;
    float at = 140; // starts under the fixed header and scrolls up beneath it
    // `at` is the top edge of the next item. With at = 140, an item of height 100 and a gap of 10
    // is centred at 190 and leaves at = 250. This counts on items whose reference point is their
    // centre, hence the Center given to the texts below.
    const auto add = [&](const std::shared_ptr<engine::DisplayObject>& item, float gap) {
        item->x = cx;
        item->y = at + item->height() / 2;
        at += item->height() + gap;
        list_->insertContent(item);
    };
    add(menuKit::plate("blank_achievements_top.png", "development", 32), 10);
    logo_ = VELMAR.img("logo.jpg", 100, 100);
    logo_->name = "makerLogo";
    add(logo_, 10);
    menuKit::onTap(logo_, [] { openLink(props.homePage); });
    add(namePlate("creditsDeveloper1"), 6);
    add(namePlate("creditsDeveloper2"), 20);
    add(menuKit::plate("blank_achievements_top.png", "graphics", 32), 10);
    add(namePlate("creditsArtist1", "creditsArtist1Role"), 26);
    add(namePlate("creditsArtist2", "creditsArtist2Role"), 30);
    add(menuKit::plate("blank_achievements_top.png", "music", 28), 10);
    add(menuKit::text({.text = VELMAR.l("musicDescription"), .font = "", .size = 10, .color = menuKit::white,
                       .width = w - 20, .align = engine::TextAlign::Center,
                       .reference = engine::ReferencePoint::Center}),
        20);
    add(menuKit::plate("blank_achievements_top.png", "creditsLibraries", 28), 10);
    add(menuKit::text({.text = VELMAR.l("creditsLibrariesText"), .font = "", .size = 10, .color = menuKit::white,
                       .width = w - 20, .align = engine::TextAlign::Center,
                       .reference = engine::ReferencePoint::Center}),
        40);

    auto gradient = VELMAR.img("credits_gradient.png", 360, 24);
    gradient->setReferencePoint(engine::ReferencePoint::TopCenter);
    // Items in the list use cx alone, because the list itself stands at left; children of the
    // panel have to add left themselves.
    gradient->x = left + cx;
    gradient->y = top;
    insert(gradient);
    auto header = VELMAR.img("top_credits.png", 320, 173);
    header->x = left + cx;
    // Inserted after the list, so that items pass beneath it. At 173 high it reaches from 38.5
    // above the area's top to 134.5 below it, just short of the 140 where the first item starts.
    header->y = top + 48;
    insert(header);
    auto title = menuKit::plate("blank_achievement_earned.png", "credits", 32);
    title->x = left + cx;
    // Half of the picture's 173 leads up to its top edge, and half of the title's height back
    // down, so the two top edges meet.
    title->y = header->y - 173.0f / 2 + title->height() / 2;
    insert(title);
}

void CreditsPanel::scrollToEnd() {
    // minPosition().y is the far end of the scroll. The time is fixed whatever distance is left,
    // so a glide that resumes near the end moves more slowly.
    if (list_) list_->scrollToY(list_->minPosition().y, scrollMs);
}

namespace creditsScene {
std::shared_ptr<CreditsPanel> create() { return CreditsPanel::create(); }
} // namespace creditsScene

} // namespace velmar
