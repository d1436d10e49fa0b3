/*
 * Supplies the link through which a shop opens info panels and the next-enemies overlay.
 * makeShopInfoLink asks an installed factory first and otherwise builds the real link, which
 * translates panel requests for SkillInfoShow and forwards overlay calls to NextEnemiesOverlay. In
 * both links attachOverlay has to come before showOverlay, which does nothing without an overlay.
 * Both clean up in their destructors as well, so leaving a shop and dropping the link may each
 * trigger it.
 */
#include "game/shops/shopPanelSeam.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"
#include "game/shops/shopMonstery.hpp"
#include "game/shops/skillInfo.hpp"

#include "engine/display/shapes.hpp"
#include "engine/input/touch.hpp"

namespace velmar {
namespace {

constexpr double overlayFadeMs = 100;

// The stand-in for tests: no panels; the overlay is an empty holder that fades in and out and swallows touches while shown.
class StandInLink : public ShopInfoLink {
public:
    ~StandInLink() override { clean(); }

    void showSkillInfo(const ShopPanelRequest& request) override {
        log.debug("Shop panel {}: {}", request.kind, request.text);
    }

    void attachOverlay(engine::Group& scene) override {
        holder_ = engine::Group::create();
        holder_->name = "nextEnemiesOverlay";
        holder_->alpha = 0;
        // The transparent rectangle gives the otherwise empty holder the extent of the visible
        // area, so that touches anywhere on it have something to land on.
        auto catcher = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
        catcher->setReferencePoint(engine::ReferencePoint::TopLeft);
        catcher->x = static_cast<float>(VELMAR.x);
        catcher->y = static_cast<float>(VELMAR.y);
        catcher->setFillColor(0, 0, 0, 0);
        holder_->insert(catcher);
        scene.insert(holder_);
    }

    void showOverlay() override {
        auto* touch = mediaPlatform().touch;
        // The touch registration doubles as the shown state: while it exists, another call starts
        // no second fade and adds no second handler.
        if (!holder_ || !touch || touch->isRegistered(*holder_)) return;
        fade(1);
        const std::weak_ptr<engine::Group> weak = holder_;
        // The handler keeps a bare this and must not outlive the link; clean, which the destructor
        // also runs, unregisters it.
        touch->registerTouch(holder_, [this, weak](const engine::TouchEvent& event) {
            if (weak.lock() && event.phase == engine::TouchPhase::Ended) hide();
            return true;
        });
    }

    void clean() override {
        // The holder is reset at the end of the first clean, so the call from the destructor finds
        // nothing left to do.
        if (!holder_) return;
        if (auto* touch = mediaPlatform().touch) touch->unregisterTouch(*holder_);
        holder_->removeSelf();
        holder_.reset();
    }

private:
    void hide() {
        if (auto* touch = mediaPlatform().touch) touch->unregisterTouch(*holder_);
        fade(0);
    }
    void fade(float alpha) {
        TransitionParams params;
        params.time = overlayFadeMs;
        params.alpha = alpha;
        tnt.newTransition(holder_, params, std::string(alpha > 0 ? "showMonstery" : "hideMonstery"));
    }

    std::shared_ptr<engine::Group> holder_;
};

// The info panels' show protocol and the next-enemies overlay.
class PanelsLink : public ShopInfoLink {
public:
    PanelsLink(InfoShop shop, std::shared_ptr<engine::Group> panelLayer) : show_(shop, std::move(panelLayer)) {}
    ~PanelsLink() override { clean(); }

    void showSkillInfo(const ShopPanelRequest& request) override {
        InfoTexts texts;
        texts.price = request.price;
        texts.description = request.text;
        texts.max = request.max;
        show_.show(request.kind, request.forced, texts);
    }
    void attachOverlay(engine::Group& scene) override { overlay_ = NextEnemiesOverlay::attach(scene); }
    void showOverlay() override {
        if (overlay_) overlay_->show();
    }
    void clean() override {
        show_.clean();
        if (overlay_) overlay_->remove();
        overlay_.reset();
    }

private:
    SkillInfoShow show_;
    std::shared_ptr<NextEnemiesOverlay> overlay_;
};

ShopInfoLinkFactory& factory() {
    // Created on first use, so a factory can be installed at any time. An empty function means
    // that none is installed.
    static ShopInfoLinkFactory installed;
    return installed;
}

} // namespace

std::unique_ptr<ShopInfoLink> standInShopInfoLink() { return std::make_unique<StandInLink>(); }

std::unique_ptr<ShopInfoLink> makeShopInfoLink(const std::string& shop, std::shared_ptr<engine::Group> panelLayer) {
    if (factory()) {
        // The factory may decline by returning null. The layer is passed as a copy here because
        // the fallback below still needs it.
        if (auto link = factory()(shop, panelLayer)) return link;
    }
    // Every shop name other than "magic" gets the armory's panels.
    return std::make_unique<PanelsLink>(shop == "magic" ? InfoShop::MagicShop : InfoShop::Armory, std::move(panelLayer));
}

void installShopInfoLinks(ShopInfoLinkFactory installed) { factory() = std::move(installed); }

void resetShopInfoLinks() { factory() = nullptr; }

} // namespace velmar
