#pragma once
// The shops' side info panels: the builder `skillInfo` (one for the run: the damage figures every panel
// prints and the top-level flag of each kind) and the show protocol each shop scene runs through one
// SkillInfoShow: a tap on an icon shows its kind unforced (a second tap on the same icon closes it),
// a tap on an up-arrow shows it forced (rebuilt with the levels after the purchase).

#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Group;
} // namespace engine

namespace velmar {

class GameController;
class ManagedTransition;
class SkillInfoPanel;

enum class InfoShop { Armory, MagicShop };

// The kinds that have a panel: the armory's five skills and the magic shop's six kinds.
inline constexpr std::array<std::string_view, 11> infoKinds{
    "strength", "speed", "defence", "addarcher", "autofire", "fire", "ice", "poison", "lightning", "ap", "mana"};

class SkillInfo {
public:
    // `skillInfo`: made on first use, kept for the run.
    static SkillInfo& instance();

    // Read by refreshDamage before every build.
    SpellRowPtr apCurrent;
    SpellRowPtr apNext;
    SkillRowPtr strength;
    SkillRowPtr strengthNext;
    double dmg = 0;     // an element arrow: strength value + arcane power's arrow value
    double dmgNext = 0; // the same at the next arcane power level; kept while there is none

    void refreshDamage();

    // The panel of an armory skill / a magic kind; null for any other name.
    std::shared_ptr<SkillInfoPanel> getSkillInfo(std::string_view skill, bool moreInfo, bool max, bool upgrade);
    std::shared_ptr<SkillInfoPanel> getSpellInfo(std::string_view kind, bool moreInfo, bool max, bool upgrade,
                                                 std::optional<float> scrollTo = std::nullopt);

    // A kind's top-level flag: set by the first tweenUpgrade of the kind in the play-through. The flags
    // belong to one play-through: a new controller in `game` (new game, prologue, load, restart)
    // finds them all unset.
    bool topLevel(std::string_view kind);
    void setTopLevel(std::string_view kind);

private:
    SkillInfo();
    void followPlayThrough();

    std::array<bool, infoKinds.size()> flags_{};
    std::weak_ptr<GameController> owner_;
    bool ownerSeen_ = false;
};

// Whether the kind has a next level (nextSkill / nextSpell give a row).
bool infoKindHasNext(std::string_view kind);

// What the shop passes with a show: the price (none: an empty price text), the description and its
// top-level mark (the element panels' Power Spell line).
struct InfoTexts {
    std::optional<long long> price;
    std::string description;
    bool max = false;
};

// One shop scene's panels: the open one and the shop's own slide-in. Panels go into `panelLayer`
// (above the icons and arrows, below the next-enemies overlay). Uses game->shopInfoOpened,
// spellInfoReady and spellInfoTransition, which both shops share.
class SkillInfoShow {
public:
    SkillInfoShow(InfoShop shop, std::shared_ptr<engine::Group> panelLayer);
    ~SkillInfoShow();
    SkillInfoShow(const SkillInfoShow&) = delete;
    SkillInfoShow& operator=(const SkillInfoShow&) = delete;

    // The shop's showSkillInfo: unforced on the open kind closes it with a slide; during a slide the
    // request is dropped; otherwise the open panel is replaced at once, or the first one slides in.
    void show(std::string_view kind, bool forced, const InfoTexts& texts);
    // The scene's clean: the open panel goes at once, the slides stop, and shopInfoOpened and
    // spellInfoReady are cleared.
    void clean();

    // The panel on the screen (null when none) and its kind ("" when none).
    std::shared_ptr<SkillInfoPanel> openPanel() const;
    std::string openKind() const;
    bool slidingIn() const;

private:
    InfoShop shop_;
    std::weak_ptr<engine::Group> layer_;
    std::shared_ptr<SkillInfoPanel> open_;
    std::string openKind_;
    std::shared_ptr<ManagedTransition> slideIn_;
};

} // namespace velmar
