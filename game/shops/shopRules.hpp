#pragma once
// The shop rules, without any display: what each purchase in the armory and the magic shop does to
// `stats`, what the info panel of a skill or kind says, which arrows stand dimmed, the fortification's
// repair and rebuild offer, which walkthrough a purchase earns, the Power Spell flag, and how a
// finished touch reads as a swipe. The shop scenes draw what these functions decide.
// Gold is paid through the first player's HUD (`game->hud(1)`), which outlives the battle's display.

#include "game/battle/conversation.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {
struct ShopTutorial;
}

namespace velmar::shopRules {

// ---- the info panel's figures ----

struct PanelText {
    std::optional<long long> price; // none: the panel shows an empty price
    std::string text;
    bool max = false;               // the top level: the panel shows its top-level look
};

// ---- the armory ----

// The repair and rebuild of a damaged fortification, for its row's price M and hit points H with the
// wall at W: repair ceil(M / 8) for round-half-up(H / 4) (capped at H), rebuild ceil(M (H - W) / 2H).
struct RepairOffer {
    long long repairPrice = 0;
    double repairAmount = 0;
    long long rebuildPrice = 0;
    double fullHp = 0;
};
RepairOffer repairOffer(long long price, double hp, double wallHp);

enum class RepairPopup { None, TwoButtons, ThreeButtons };
// None when even the repair is too dear; three buttons when the rebuild can be paid too.
RepairPopup repairPopup(const RepairOffer& offer, long long money);
// The popup's question: "repairWall <p>g?" and, with the rebuild offered, "\nrebuildWall <p>g.".
std::string repairQuestion(const RepairOffer& offer, bool withRebuild);

// Whether a skill's arrow stands dimmed (no next row; the defence also only with a full wall).
bool armoryArrowDimmed(std::string_view skill);
// The panel of a skill; noGold after a purchase the gold did not cover.
PanelText armoryPanel(std::string_view skill, bool noGold);
// The caption under a skill: its name and its level minus one.
std::string armoryCaption(std::string_view skill);

enum class Outcome {
    Nothing,       // no next row (and, for the defence, a full wall): nothing changed
    GoldShort,     // not enough gold: nothing changed, no sound
    Bought,        // one level bought and paid
    RepairOffered, // the defence is damaged: the repair popup opens
};

struct ArmoryPurchase {
    Outcome outcome = Outcome::Nothing;
    int newLevel = 0;
    bool dimArrow = false;            // the arrow fades: the skill is at its top now
    std::optional<RepairOffer> repair; // with RepairOffered
    RepairPopup popup = RepairPopup::None;
    ConversationPtr walkthrough;       // the walkthrough this purchase earned, its mark already set
};

// A tap on a chosen arrow. Bought: the level is raised, the defence's wallHp set to the new row's
// hp, the price paid, and the walkthrough matched while options.walkthroughArmory is on.
ArmoryPurchase armoryBuy(std::string_view skill, const ShopTutorial& tutorial);

enum class RepairChoice { Repair, Rebuild, Cancel };
// Carries out the popup's choice (pays and sets wallHp; cancel changes nothing). Answers whether the
// defence arrow must dim now.
bool applyRepair(const RepairOffer& offer, RepairChoice choice);

// The walkthrough a purchase earns: the shown level (new level - 1) and the skill bought. Sets its mark
// (and `mix` for a combined hint) in game->walkthrough.armory; null when none is due.
ConversationPtr armoryWalkthrough(const std::vector<ConversationPtr>& walkthroughs, int shownLevel, std::string type);

// ---- the magic shop ----

// The six kinds in the shop's order: the four elements, then arcane power and mana.
const std::vector<std::string_view>& magicKinds();
bool isElement(std::string_view kind);

bool magicArrowDimmed(std::string_view kind);
PanelText magicPanel(std::string_view kind, bool noGold);
// Elements: the name and the level; arcane power and mana: the text with level - 1 as {1}.
std::string magicCaption(std::string_view kind);

struct MagicPurchase {
    Outcome outcome = Outcome::Nothing;
    int newLevel = 0;
    std::vector<std::string> dimArrows; // the arrows that fade now
    ConversationPtr walkthrough;
};

// A tap on a chosen arrow: pays, raises the level, matches the walkthrough (elements, while
// options.walkthroughMagicShop is on) and, after an element purchase, sets game->powerSpellAcuired
// for every element left without a next row.
MagicPurchase magicBuy(std::string_view kind, const ShopTutorial& tutorial);

// The walkthrough of an element's new level, once per play-through; sets its mark.
ConversationPtr magicWalkthrough(const std::vector<ConversationPtr>& walkthroughs, int newLevel);

// ---- swipes ----

inline constexpr float minSwipeDistance = 50;

// Where the finger went; None for a move of at most minSwipeDistance. A move with dx == dy is vertical.
enum class Direction { None, Left, Right, Up, Down };
Direction swipeDirection(float beginX, float beginY, float endX, float endY);

} // namespace velmar::shopRules
