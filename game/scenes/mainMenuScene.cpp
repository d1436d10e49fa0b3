#include "game/scenes/mainMenuScene.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/imageWithText.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/popupTrovana.hpp"
#include "game/foundation/velmar.hpp"
#include "game/battle/sceneParams.hpp"
#include "game/scenes/menuKit.hpp"
#include "game/scenes/menuMusic.hpp"
#include "game/scenes/menuServices.hpp"

#include "engine/display/assetStore.hpp"
#include "engine/display/image.hpp"

#include <algorithm>

namespace velmar {

namespace {

std::weak_ptr<MainMenu> onScreen;

constexpr std::array<const char*, 6> buttonKeys{"startSingle", "startMultiGame", "optionsMenu",
                                                "achievementsMenu", "moreGames", "rateGame"};
constexpr std::array<const char*, 3> imageFiles{"help.png", "credits.png", "facebook.jpg"};
constexpr const char* raysEmitter = "menuRaysEmitter";
constexpr const char* lightsEmitter = "menuLightsEmitter";

engine::particles::ParticleType raysType() {
    engine::particles::ParticleType t;
    t.bitmap = gameAssets()->image("start_screen_smudge.png");
    t.width = 32;
    t.height = 128;
    t.lifeTime = 3000;
    t.emissionLine = 600;
    t.speedMin = 500;
    t.speedMax = 738;
    t.alphaStart = 0;
    t.fadeInSpeed = 0.5f;
    t.scaleStart = 2;
    t.scaleVariation = 1.8f;
    return t;
}

engine::particles::ParticleType lightsType() {
    engine::particles::ParticleType t;
    t.bitmap = gameAssets()->image("start_screen_light.png");
    t.width = 164;
    t.height = 164;
    t.lifeTime = 4286;
    t.emissionRadius = 150;
    t.alphaStart = 0;
    t.fadeInSpeed = 1;
    t.fadeOutSpeed = 0.436f;
    t.fadeOutDelay = 585;
    t.scaleStart = 0.638f;
    t.scaleVariation = 0.734f;
    t.scaleMax = 10;
    return t;
}

// Runs the start behind the advert gate, or at once when the gate refuses (one is open already).
void throughGate(std::function<void()> start) {
    if (VELMAR.showEnemy && VELMAR.showEnemy(start)) return;
    start();
}

// The credits panel's slide: to y over 1000 ms, exponential ease-out.
TransitionParams slide(float y) {
    TransitionParams tween;
    tween.time = 1000;
    tween.y = y;
    tween.easing = engine::Easing::OutExpo;
    return tween;
}

void clearCurrentEmitter() {
    if (auto menu = MainMenu::current()) menu->clearEmitter();
}

} // namespace

std::shared_ptr<MainMenu> MainMenu::create() {
    auto menu = std::make_shared<MainMenu>();
    menu->name = "mainMenuScene";
    onScreen = menu;
    enterMenuMusic();
    menu->build();
    menu->askForRating();
    menu->attach();
    return menu;
}

std::shared_ptr<MainMenu> MainMenu::current() { return onScreen.lock(); }

void MainMenu::build() {
    const auto cx = static_cast<float>(VELMAR.center.x);
    const auto cy = static_cast<float>(VELMAR.center.y);
    auto background = VELMAR.img("start_screen_background.png", 360, 570);
    background->x = 160;
    background->y = 240;
    insert(background);
    auto particleLayer = engine::Group::create();
    particleLayer->name = "menuParticles";
    insert(particleLayer);
    buildParticles(particleLayer);
    auto archer = VELMAR.img("start_screen_archer.png", 310, 420);
    archer->x = cx;
    archer->y = cy - 65;
    insert(archer);
    // The title stands above the archer art, which would otherwise hide it.
    auto title = VELMAR.img("game_title.png");
    title->name = "game_title.png";
    title->x = cx;
    title->y = static_cast<float>(VELMAR.y) + 80;
    insert(title);
    buildControls();
}

void MainMenu::buildParticles(const std::shared_ptr<engine::Group>& layer) {
    auto* particles = menuServices().particles;
    if (!particles) return;
    if (!particles->hasParticleType("menuRays")) particles->newParticleType("menuRays", raysType());
    if (!particles->hasParticleType("menuLights")) particles->newParticleType("menuLights", lightsType());
    particles->newEmitter(raysEmitter, {.x = static_cast<float>(VELMAR.x + VELMAR.width),
                                        .y = static_cast<float>(VELMAR.y), .direction = 220, .loop = true});
    particles->newEmitter(lightsEmitter, {.x = static_cast<float>(VELMAR.center.x),
                                          .y = static_cast<float>(VELMAR.center.y), .direction = 0, .loop = true});
    particles->attachParticleType(raysEmitter, "menuRays", 50, 10000);
    particles->attachParticleType(lightsEmitter, "menuLights", 1, 10000);
    for (const char* emitter : {raysEmitter, lightsEmitter}) {
        particles->putEmitterInto(emitter, layer);
        particles->startEmitter(emitter);
    }
}

void MainMenu::buildControls() {
    const auto cx = static_cast<float>(VELMAR.center.x);
    const auto cy = static_cast<float>(VELMAR.center.y);
    const std::weak_ptr<MainMenu> weak = std::static_pointer_cast<MainMenu>(shared_from_this());
    const auto call = [weak](void (MainMenu::*op)()) {
        return [weak, op] {
            if (auto self = weak.lock()) ((*self).*op)();
        };
    };
    actions_ = {call(&MainMenu::openSubmenu),
                call(&MainMenu::startTwoPlayers),
                [weak] { if (auto self = weak.lock()) self->leaveFor("optionsScene"); },
                [weak] { if (auto self = weak.lock()) self->leaveFor("achievementsListing"); },
                call(&MainMenu::moreGames),
                [] { if (VELMAR.rateThisApp) VELMAR.rateThisApp(); }};
    imageActions_ = {[weak] { if (auto self = weak.lock()) self->leaveFor("helpScene"); },
                     call(&MainMenu::openCredits), call(&MainMenu::openSocialPage)};

    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto b = menuKit::button("blank_button.jpg", buttonKeys[i], 1, nullptr);
        if (i < 4) {
            b->x = cx;
            b->y = cy + 20 + 52.0f * static_cast<float>(i);
        } else {
            b->xScale = b->yScale = 0.5f;
            b->x = cx + (i == 4 ? -48.0f : 48.0f);
            b->y = cy + 20 + 52.0f * 4 - 12;
        }
        insert(b);
        buttons_[i] = b;
        controls_[i] = b;
    }
    // From the top: social, help, credits, to the right of the buttons.
    const std::array<float, 3> rows{1, 2, 0};
    for (std::size_t i = 0; i < imageFiles.size(); ++i) {
        auto picture = VELMAR.img(imageFiles[i]);
        picture->name = imageFiles[i];
        picture->x = cx + 90 + 33;
        picture->y = cy + 20 + 52.0f * rows[i];
        insert(picture);
        controls_[6 + i] = picture;
    }
}

std::shared_ptr<GameButton> MainMenu::button(std::string_view key) const {
    for (std::size_t i = 0; i < buttonKeys.size(); ++i) {
        if (key == buttonKeys[i]) return buttons_[i];
    }
    return nullptr;
}

std::shared_ptr<engine::DisplayObject> MainMenu::image(std::string_view file) const {
    for (std::size_t i = 0; i < imageFiles.size(); ++i) {
        if (file == imageFiles[i]) return controls_[6 + i];
    }
    return nullptr;
}

std::shared_ptr<GameButton> MainMenu::submenuButton(std::string_view key) const {
    for (const auto& b : submenu_) {
        if (b->name == key) return b;
    }
    return nullptr;
}

void MainMenu::attach() {
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->callback = actions_[i];
    for (std::size_t i = 0; i < imageFiles.size(); ++i) menuKit::onTap(controls_[6 + i], imageActions_[i]);
    attached_ = true;
}

void MainMenu::detach() {
    for (const auto& b : buttons_) b->callback = nullptr;
    for (std::size_t i = 0; i < imageFiles.size(); ++i) menuKit::unregister(controls_[6 + i]);
    attached_ = false;
}

void MainMenu::clearEmitter() {
    if (auto* particles = menuServices().particles) {
        for (const char* emitter : {raysEmitter, lightsEmitter}) {
            particles->stopEmitter(emitter);
            particles->deleteEmitter(emitter);
        }
    }
    detach();
}

void MainMenu::askForRating() {
    const int started = options.timesStarted;
    if (options.appRated || props.rateAppPopupShown) return;
    if (started != 5 && started != 15 && started != 25) return;
    props.rateAppPopupShown = true;
    auto ok = VELMAR.imageWithText.withBmpFont(ImageWithTextBmpParams{
        .image = "button_left_winged.png", .label = "ok", .translate = true, .scaleX = 0.6f, .scaleY = 0.6f, .x = 12});
    auto cancel = VELMAR.imageWithText.withBmpFont(ImageWithTextBmpParams{.image = "button_right_winged.png",
                                                                          .label = "cancel",
                                                                          .translate = true,
                                                                          .scaleX = 0.6f,
                                                                          .scaleY = 0.6f,
                                                                          .x = -16});
    ok->name = "rateOk";
    cancel->name = "rateCancel";
    popup_trovana::TwoButtonsPopupParams popup;
    popup.but1 = ok;
    popup.but2 = cancel;
    popup.desc = VELMAR.l("rateAppAfterXUses");
    popup.color = menuKit::white;
    popup.callback.one = [] { if (VELMAR.rateThisApp) VELMAR.rateThisApp(); };
    popup_trovana::twoButtonsPopup(std::move(popup));
}

// ---- the play submenu ----

void MainMenu::openSubmenu() {
    submenuCover_ = menuKit::cover(220);
    submenuCover_->name = "submenuCover";
    insert(submenuCover_);
    menuKit::swallow(submenuCover_);
    detach();
    const std::weak_ptr<MainMenu> weak = std::static_pointer_cast<MainMenu>(shared_from_this());
    const auto cx = static_cast<float>(VELMAR.center.x);
    const auto cy = static_cast<float>(VELMAR.center.y);
    const auto start = [weak](StartKind kind) {
        return [weak, kind] { if (auto self = weak.lock()) self->startThroughGate(kind); };
    };
    struct Entry {
        const char* key;
        float y;
        std::function<void()> action;
    };
    const std::array<Entry, 5> entries{{
        {"startGame", cy - 120, start(StartKind::NewGame)},
        {"loadGameHeader", cy - 66, [weak] { if (auto self = weak.lock()) self->loadGame(); }},
        {"tutorial", cy + 10, start(StartKind::Tutorial)},
        {"prologue", cy + 64, start(StartKind::Prologue)},
        {"back", cy + 150, [weak] {
             if (auto self = weak.lock()) {
                 self->closeSubmenu();
                 self->attach();
             }
         }},
    }};
    for (const auto& entry : entries) {
        const bool back = std::string_view(entry.key) == "back";
        auto b = menuKit::button(back ? "blank_back.jpg" : "blank_button.jpg", entry.key, back ? 0.6f : 1.0f,
                                 entry.action);
        b->x = cx;
        b->y = entry.y;
        insert(b);
        submenu_.push_back(b);
    }
}

void MainMenu::closeSubmenu() {
    for (const auto& b : submenu_) b->removeSelf();
    submenu_.clear();
    if (submenuCover_) {
        menuKit::unregister(submenuCover_);
        submenuCover_->removeSelf();
        submenuCover_.reset();
    }
}

void MainMenu::startThroughGate(StartKind kind) {
    for (const auto& b : submenu_) {
        if (b->name != "back") b->callback = nullptr;
    }
    menuKit::unregister(submenuCover_);
    throughGate([kind] { runStart(kind, clearCurrentEmitter); });
    closeSubmenu();
    attach();
}

void MainMenu::loadGame() {
    clearEmitter();
    for (const auto& b : submenu_) {
        if (b->name != "back") b->callback = nullptr;
    }
    if (auto* runtime = menuServices().runtime) {
        SaveSceneParams params;
        params.type = "load";
        params.previousScene = "mainMenuScene";
        params.isPopup = false;
        runtime->scenes().gotoScene("saveGameScene", "", params);
    }
}

// ---- the other controls ----

void MainMenu::startTwoPlayers() {
    detach();
    throughGate([] { runStart(StartKind::TwoPlayers, clearCurrentEmitter); });
    fadeMenuMusic(3000);
}

void MainMenu::leaveFor(const char* scene) {
    clearEmitter();
    menuKit::gotoScene(scene, "crossfade");
}

void MainMenu::moreGames() {
    if (auto* particles = menuServices().particles) particles->freeze();
    moreGamesCover_ = menuKit::cover(220);
    moreGamesCover_->name = "moreGamesCover";
    insert(moreGamesCover_);
    menuKit::swallow(moreGamesCover_);
    // One report ends the wait: the SDK's, or the guard's when the SDK never answers. Later ones are ignored.
    auto pending = std::make_shared<bool>(true);
    moreGamesPending_ = pending;
    const std::weak_ptr<MainMenu> weak = std::static_pointer_cast<MainMenu>(shared_from_this());
    const auto finish = [weak, pending](bool notReceived) {
        if (!*pending) return;
        *pending = false;
        if (auto self = weak.lock()) {
            self->endMoreGames(notReceived);
        } else if (auto* particles = menuServices().particles) {
            particles->wakeUp();
        }
    };
    moreGamesGuard_ = tnt.newTimer(moreGamesGuardMs, [finish] {
        log.info("More games: no report from the advertising SDK; the menu goes on");
        finish(false);
    }, 1, std::string("moreGamesGuard"));
    const auto& open = menuServices().showMoreGames;
    if (!open) {
        finish(true);
        return;
    }
    open([finish](engine::ads::AdvertEvent event) {
        if (event == engine::ads::AdvertEvent::Received || event == engine::ads::AdvertEvent::Displayed) return;
        finish(event == engine::ads::AdvertEvent::NotReceived);
    });
}

void MainMenu::endMoreGames(bool notReceived) {
    if (moreGamesGuard_) moreGamesGuard_->cancel();
    moreGamesGuard_.reset();
    if (notReceived) {
        popup_trovana::SimplePopupParams popup;
        popup.desc = VELMAR.l("adNotReceived");
        popup.multiline = true;
        popup_trovana::simplePopup(std::move(popup));
    }
    if (auto* particles = menuServices().particles) particles->wakeUp();
    if (moreGamesCover_) {
        menuKit::unregister(moreGamesCover_);
        moreGamesCover_->removeSelf();
        moreGamesCover_.reset();
    }
}

void MainMenu::openSocialPage() {
    if (!openLink(props.facebookApp)) openLink(props.facebookPage);
}

// ---- the credits ----

void MainMenu::fadeControls(float alpha, std::function<void()> atEighth) {
    const std::weak_ptr<MainMenu> weak = std::static_pointer_cast<MainMenu>(shared_from_this());
    tnt.newTimer(100, TimerCallback([weak, alpha, atEighth = std::move(atEighth)](const TimerEvent& e) {
        auto self = weak.lock();
        if (!self || e.count < 0 || e.count >= 9) return;
        TransitionParams fade;
        fade.time = 400;
        fade.alpha = alpha;
        tnt.newTransition(self->controls_[static_cast<std::size_t>(e.count)], fade);
        if (e.count == 7 && atEighth) atEighth();
    }), 9);
}

void MainMenu::openCredits() {
    detach();
    const std::weak_ptr<MainMenu> weak = std::static_pointer_cast<MainMenu>(shared_from_this());
    fadeControls(0, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->credits_ = creditsScene::create();
        self->insert(self->credits_);
        tnt.newTransition(self->credits_, slide(static_cast<float>(VELMAR.y)));
        self->catcher_ = engine::Rectangle::create(static_cast<float>(VELMAR.width),
                                                   static_cast<float>(VELMAR.height / 2));
        self->catcher_->name = "creditsCatcher";
        self->catcher_->setReferencePoint(engine::ReferencePoint::TopLeft);
        self->catcher_->setFillColor(0, 0, 0, 0); // invisible, but it takes touches
        self->insert(self->catcher_);
        menuKit::onTap(self->catcher_, [weak] { if (auto menu = weak.lock()) menu->closeCredits(); });
    });
}

void MainMenu::closeCredits() {
    if (catcher_) {
        menuKit::unregister(catcher_);
        catcher_->removeSelf();
        catcher_.reset();
    }
    if (!credits_) return;
    const std::weak_ptr<MainMenu> weak = std::static_pointer_cast<MainMenu>(shared_from_this());
    auto out = slide(static_cast<float>(VELMAR.y + VELMAR.height / 2 + 100));
    out.onComplete = [weak](engine::DisplayObject&) {
        auto self = weak.lock();
        if (!self) return;
        self->fadeControls(1, [weak] {
            auto menu = weak.lock();
            if (!menu) return;
            menu->attach();
            if (menu->credits_) menu->credits_->removeSelf();
            menu->credits_.reset();
        });
    };
    tnt.newTransition(credits_, out);
}

std::shared_ptr<engine::Group> MainMenuScene::create(const std::any&) { return MainMenu::create(); }

} // namespace velmar
