/*
 * Builds the info panels of both shops and runs their opening, replacing and closing.
 * SkillInfoShow::show picks getSkillInfo or getSpellInfo by shop, and both first refresh the
 * damage figures from the current levels. The shared state lives partly in game: shopInfoOpened
 * says whether a panel counts as open, and spellInfoReady whether the first slide has finished.
 * The builder is a single instance, so its top-level flags are tied to the current game and start
 * over with a new one.
 */
#include "game/shops/skillInfo.hpp"

#include "game/shops/apSpellInfo.hpp"
#include "game/shops/armoryInfo.hpp"
#include "game/shops/manaSpellInfo.hpp"
#include "game/shops/skillInfoPanel.hpp"
#include "game/shops/spellInfo.hpp"

#include "game/battle/gameController.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/displayObject.hpp"

#include <algorithm>

namespace velmar {
namespace {

std::optional<std::size_t> kindIndex(std::string_view kind) {
    const auto it = std::find(infoKinds.begin(), infoKinds.end(), kind);
    if (it == infoKinds.end()) return std::nullopt;
    return static_cast<std::size_t>(it - infoKinds.begin());
}

bool armoryKind(std::string_view kind) {
    const auto& skills = armorySkills();
    return std::find(skills.begin(), skills.end(), kind) != skills.end();
}

// A missing arrow value counts 0, because it is added to the strength; a missing spell value
// counts 1.
double arrowValue(const SpellRowPtr& ap) { return ap && ap->arrow ? ap->arrow->value.value_or(0) : 0; }
double spellValue(const SpellRowPtr& ap) { return ap && ap->spell ? ap->spell->value.value_or(1) : 1; }

} // namespace

// ---- the builder ----

SkillInfo& SkillInfo::instance() {
    static SkillInfo builder;
    return builder;
}

SkillInfo::SkillInfo() { refreshDamage(); }

// Damage is strength plus the arrow value: strength 10 with arrow 3 gives 13, and a next arrow of
// 5 gives 15. The next figure combines the current strength with the next ap row. Without such a
// row dmgNext is not touched, and getSpellInfo passes hasNext to tell the cases apart.
void SkillInfo::refreshDamage() {
    apCurrent = currentSpell("ap");
    apNext = nextSpell("ap");
    strength = currentSkill("strength");
    strengthNext = nextSkill("strength");
    const double s = strength && strength->value ? *strength->value : 0;
    dmg = s + arrowValue(apCurrent);
    if (apNext) dmgNext = s + arrowValue(apNext);
}

std::shared_ptr<SkillInfoPanel> SkillInfo::getSkillInfo(std::string_view skill, bool moreInfo, bool /*max*/,
                                                        bool upgrade) {
    refreshDamage();
    const auto model = armoryKind(skill) ? armoryInfoModel(skill) : std::nullopt;
    if (!model) return nullptr;
    return SkillInfoPanel::create(*model, moreInfo, upgrade);
}

// Unlike the other kinds, ap takes its top-level state from the builder's own flag and can restore
// a scroll position. An unknown kind ends in null.
std::shared_ptr<SkillInfoPanel> SkillInfo::getSpellInfo(std::string_view kind, bool moreInfo, bool max, bool upgrade,
                                                        std::optional<float> scrollTo) {
    refreshDamage();
    if (kind == "ap") {
        ApFactors f;
        f.dmg = dmg;
        f.dmgNext = dmgNext;
        f.spell = spellValue(apCurrent);
        f.arrow = arrowValue(apCurrent);
        f.hasNext = apNext != nullptr;
        if (apNext) {
            f.spellNext = spellValue(apNext);
            f.arrowNext = arrowValue(apNext);
        }
        return apSpellInfo(apInfoModel(f), moreInfo, upgrade, !topLevel("ap"), scrollTo);
    }
    if (kind == "mana") return SkillInfoPanel::create(manaInfoModel(), moreInfo, upgrade);
    const auto model = elementInfoModel(kind, {dmg, spellValue(apCurrent), arrowValue(apCurrent)}, max);
    if (!model) return nullptr;
    return SkillInfoPanel::create(*model, moreInfo, upgrade);
}

// Clears the flags when game is another controller than last time. The owner is held weakly, so it
// is not kept alive and a new controller at a reused address is not mistaken for it. ownerSeen_
// separates the first call from a remembered null game.
void SkillInfo::followPlayThrough() {
    const std::shared_ptr<GameController> current = game;
    if (ownerSeen_ && owner_.lock() == current) return;
    flags_ = {};
    owner_ = current;
    ownerSeen_ = true;
}

bool SkillInfo::topLevel(std::string_view kind) {
    followPlayThrough();
    const auto i = kindIndex(kind);
    return i && flags_[*i];
}

// Flags are only ever set here; followPlayThrough is what clears them. A kind outside infoKinds is
// ignored.
void SkillInfo::setTopLevel(std::string_view kind) {
    followPlayThrough();
    if (const auto i = kindIndex(kind)) flags_[*i] = true;
}

bool infoKindHasNext(std::string_view kind) {
    if (armoryKind(kind)) return nextSkill(kind) != nullptr;
    return nextSpell(kind) != nullptr;
}

// ---- the show protocol ----

SkillInfoShow::SkillInfoShow(InfoShop shop, std::shared_ptr<engine::Group> panelLayer)
    : shop_(shop), layer_(std::move(panelLayer)) {}

SkillInfoShow::~SkillInfoShow() {
    if (slideIn_) slideIn_->cancel();
}

std::shared_ptr<SkillInfoPanel> SkillInfoShow::openPanel() const {
    return open_ && !open_->isRemoved() ? open_ : nullptr;
}

// Reads the game's flag as well as the stored kind, so a panel counts as closed once other code,
// such as ShopScene::clean, has cleared shopInfoOpened.
std::string SkillInfoShow::openKind() const { return game && game->shopInfoOpened ? openKind_ : std::string(); }

bool SkillInfoShow::slidingIn() const { return slideIn_ && slideIn_->isRegistered(); }

void SkillInfoShow::show(std::string_view kind, bool forced, const InfoTexts& texts) {
    if (!game) {
        log.error("Info panel {}: no game", kind);
        return;
    }
    // An unforced request for the open kind is a toggle: it closes the panel and opens nothing.
    if (!forced && openKind() == kind) {
        if (open_) open_->removeInfo();
        open_.reset();
        openKind_.clear();
        game->shopInfoOpened = false;
        return;
    }
    // Requests, forced ones included, are dropped while a transition is pending, so two panels
    // never slide at once.
    if (game->spellInfoTransition || slidingIn()) return;

    const bool magic = shop_ == InfoShop::MagicShop;
    std::optional<float> scrollTo;
    if (open_) {
        // The scroll position must be read before the old panel is removed, so that the new ap
        // panel can open at the same place.
        if (magic && kind == "ap") scrollTo = open_->getScrollViewPosition();
        open_->onlyRemoveInfo();
        open_.reset();
        openKind_.clear();
        game->shopInfoOpened = false;
    }
    auto& builder = SkillInfo::instance();
    auto panel = magic ? builder.getSpellInfo(kind, true, texts.max, forced, scrollTo)
                       : builder.getSkillInfo(kind, true, texts.max, forced);
    if (!panel) {
        log.error("Info panel: no panel of the kind {}", kind);
        return;
    }
    if (const auto layer = layer_.lock()) layer->insert(panel);
    if (!infoKindHasNext(kind)) panel->tweenUpgrade();
    panel->y = magic ? 75 : 95;
    panel->x = static_cast<float>(VELMAR.width);
    panel->setMoneyText(texts.price);
    panel->setDescText(texts.description);

    // The panel's resting place is measured from the right edge of the content: with x 0 and width
    // 320 it is 128 in the magic shop and 127 in the armory.
    const float placed = static_cast<float>(VELMAR.x + VELMAR.width) - (magic ? 192 : 193);
    // Only until the first slide completes does a panel come in from the right edge; later ones
    // appear in place at once.
    if (!game->spellInfoReady) {
        TransitionParams slide;
        slide.time = 100;
        slide.x = placed;
        slide.onComplete = [](engine::DisplayObject&) {
            // Tests the global again because the game may have ended during the slide.
            if (game) game->spellInfoReady = true;
        };
        slideIn_ = tnt.newTransition(panel, slide, panel->name);
    } else {
        panel->x = placed;
    }
    open_ = panel;
    openKind_ = std::string(kind);
    game->shopInfoOpened = true;
}

void SkillInfoShow::clean() {
    if (open_) open_->onlyRemoveInfo();
    open_.reset();
    openKind_.clear();
    if (slideIn_) slideIn_->cancel();
    slideIn_.reset();
    if (game) {
        if (game->spellInfoTransition) {
            // The field is emptied before the cancel, so anything the cancel sets off already
            // finds no transition there.
            const auto running = std::move(game->spellInfoTransition);
            game->spellInfoTransition.reset();
            running->cancel();
        }
        game->shopInfoOpened = false;
        // Makes the first panel of the next visit slide in again.
        game->spellInfoReady = false;
    }
}

} // namespace velmar
