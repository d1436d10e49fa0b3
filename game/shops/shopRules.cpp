/*
 * Holds the shops' arithmetic and decisions, working on the shared stats record and leaving the
 * drawing of scenes to its callers. A purchase finds the next row, compares its price with the
 * gold, then raises the level, pays, and reports which arrows to dim and which conversation to
 * play. A damaged wall takes a detour: armoryBuy only returns an offer, and applyRepair carries
 * out the player's choice later. Walkthrough conversations are marked on game when they are handed
 * out, which keeps them from repeating.
 */
#include "game/shops/shopRules.hpp"

#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"
#include "game/shops/shopTutorial.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmar::shopRules {
namespace {

// The bound of 1e15 stays within the range where a double holds whole numbers exactly, so the
// casts to long long in repairOffer lose nothing.
bool whole(double v) { return std::floor(v) == v && std::fabs(v) < 1e15; }

// Pays through the first player's HUD, which keeps `stats.money` and the gold shown together.
void pay(long long amount) {
    if (const auto hud = game ? game->hud(1) : nullptr) {
        hud->depleteMoney(amount);
        // The HUD has already lowered stats.money, so going on would take the amount twice.
        return;
    }
    log.error("Shop: no HUD to pay {} gold through; the gold is taken from the record", amount);
    stats.money -= amount;
}

SkillLevel* armoryLevel(std::string_view skill) {
    auto& a = stats.archer;
    if (skill == "strength") return &a.strength;
    if (skill == "defence") return &a.defence;
    if (skill == "speed") return &a.speed;
    if (skill == "autofire") return &a.autofire;
    if (skill == "addarcher") return &a.addarcher;
    return nullptr;
}

int* magicLevel(std::string_view kind) {
    auto& m = stats.magic;
    if (kind == "fire") return &m.fire.level;
    if (kind == "ice") return &m.ice.level;
    if (kind == "lightning") return &m.lightning.level;
    if (kind == "poison") return &m.poison.level;
    if (kind == "ap") return &m.ap.level;
    if (kind == "mana") return &m.mana.level;
    return nullptr;
}

std::string description(const std::optional<TextPair>& text) {
    if (!text) return {};
    return language == "pl" ? text->pl : text->en;
}

// A missing row counts as a full wall. Code that runs after this returned false can therefore use
// the row without a null check.
bool wallFull(const SkillRowPtr& current) { return !current || stats.wallHp >= current->hp.value_or(0); }

std::string markKey(const std::string& type, int level) { return type + "/" + std::to_string(level); }

double rowValue(const SkillRowPtr& row) { return row ? row->value.value_or(0) : 0; }

} // namespace

// ---- the armory ----

RepairOffer repairOffer(long long price, double hp, double wallHp) {
    RepairOffer offer;
    offer.fullHp = hp;
    // An eighth of the price, rounded up: 100 gives 107 / 8 = 13. A negative price counts as 0.
    offer.repairPrice = (std::max(price, 0LL) + 7) / 8;
    // A quarter of the full hit points, with halves rounded up: 250 gives 63.
    offer.repairAmount = std::floor(hp / 4 + 0.5);
    const double missing = std::clamp(hp - wallHp, 0.0, hp);
    if (hp <= 0) {
        offer.rebuildPrice = 0;
    } else if (whole(hp) && whole(missing)) {
        // Price times the missing share, halved and rounded up, in whole numbers so that no
        // floating-point error can lift an exact result by one. With price 100, 400 hit points and
        // 100 missing it is (10000 + 799) / 800 = 13; a wall with nothing left costs half the
        // price.
        const auto numerator = static_cast<long long>(price) * static_cast<long long>(missing);
        const auto denominator = 2 * static_cast<long long>(hp);
        offer.rebuildPrice = (numerator + denominator - 1) / denominator;
    } else {
        offer.rebuildPrice = static_cast<long long>(std::ceil(static_cast<double>(price) * 0.5 * (missing / hp)));
    }
    return offer;
}

RepairPopup repairPopup(const RepairOffer& offer, long long money) {
    // With a repair at 13 and a rebuild at 50, 12 gold opens no popup, 20 opens the one with two
    // buttons and 50 the one with three.
    if (money < offer.repairPrice) return RepairPopup::None;
    return money >= offer.rebuildPrice ? RepairPopup::ThreeButtons : RepairPopup::TwoButtons;
}

std::string repairQuestion(const RepairOffer& offer, bool withRebuild) {
    std::string text = VELMAR.l("repairWall") + " " + std::to_string(offer.repairPrice) + "g?";
    if (withRebuild) text += "\n" + VELMAR.l("rebuildWall") + " " + std::to_string(offer.rebuildPrice) + "g.";
    return text;
}

bool armoryArrowDimmed(std::string_view skill) {
    if (nextSkill(skill)) return false;
    // At the top level the wall's arrow stays lit while the wall is damaged, because a tap on it
    // then leads to the repair offer.
    return skill != "defence" || wallFull(currentSkill(skill));
}

PanelText armoryPanel(std::string_view skill, bool noGold) {
    PanelText panel;
    const auto next = nextSkill(skill);
    if (next) {
        panel.price = next->money;
        panel.text = noGold ? VELMAR.l("noGold") : description(next->description);
    } else if (noGold) {
        panel.text = VELMAR.l("noGold");
    } else {
        panel.price = 0;
        panel.text = VELMAR.l("maxLevel");
        panel.max = true;
    }
    if (skill == "defence") {
        if (const auto current = currentSkill(skill)) {
            panel.text += "\n" + VELMAR.l("wallHp") + ": " + numberText(stats.wallHp) + " / " +
                          numberText(current->hp.value_or(0));
        }
    }
    return panel;
}

std::string armoryCaption(std::string_view skill) {
    const auto* level = armoryLevel(skill);
    // The stored level is one above the number shown: a stored 3 reads as 2. An unknown skill
    // shows 0.
    return VELMAR.l(skill) + " " + std::to_string(level ? level->level - 1 : 0);
}

ArmoryPurchase armoryBuy(std::string_view skill, const ShopTutorial& tutorial) {
    ArmoryPurchase purchase;
    auto* level = armoryLevel(skill);
    if (!level) {
        log.error("Shop: no armory skill named {}", skill);
        return purchase;
    }
    const bool defence = skill == "defence";
    const auto current = currentSkill(skill);
    const auto next = nextSkill(skill);
    // The wall can be raised only while it is full. When damaged, a tap offers a repair of the
    // current level even if a next one exists.
    const bool direct = next && (!defence || wallFull(current));
    if (!direct) {
        if (!defence || wallFull(current)) return purchase; // the top level, nothing to mend
        // current cannot be null here, as wallFull would have returned true for it. Nothing is
        // paid yet; the offer only fixes the prices for applyRepair.
        const auto offer = repairOffer(current->money, current->hp.value_or(0), stats.wallHp);
        purchase.popup = repairPopup(offer, stats.money);
        purchase.outcome = purchase.popup == RepairPopup::None ? Outcome::GoldShort : Outcome::RepairOffered;
        if (purchase.outcome == Outcome::RepairOffered) purchase.repair = offer;
        return purchase;
    }
    if (stats.money < next->money) {
        purchase.outcome = Outcome::GoldShort;
        return purchase;
    }
    purchase.outcome = Outcome::Bought;
    // next was fetched before this step and remains the row being bought, so its price and hit
    // points are the right ones below. The walkthrough receives the level as the caption shows it,
    // one lower.
    purchase.newLevel = ++level->level;
    if (options.walkthroughArmory) {
        purchase.walkthrough = armoryWalkthrough(tutorial.armoryWalkthrough, purchase.newLevel - 1, std::string(skill));
    }
    // A raised wall starts out full. This must come before armoryArrowDimmed, which would
    // otherwise judge the new level by the old hit points and keep the arrow lit.
    if (defence) stats.wallHp = next->hp.value_or(0);
    pay(next->money);
    purchase.dimArrow = armoryArrowDimmed(skill);
    return purchase;
}

bool applyRepair(const RepairOffer& offer, RepairChoice choice) {
    switch (choice) {
    case RepairChoice::Repair:
        // Capped at the full value: 380 plus 100 on a wall of 400 gives 400. The offer's price is
        // charged whole even then.
        stats.wallHp = std::min(stats.wallHp + offer.repairAmount, offer.fullHp);
        pay(offer.repairPrice);
        break;
    case RepairChoice::Rebuild:
        stats.wallHp = offer.fullHp;
        pay(offer.rebuildPrice);
        break;
    case RepairChoice::Cancel:
        break;
    }
    return armoryArrowDimmed("defence");
}

ConversationPtr armoryWalkthrough(const std::vector<ConversationPtr>& walkthroughs, int shownLevel, std::string type) {
    if (!game) return nullptr;
    auto& marks = game->walkthrough.armory;
    // Until "mix" is marked, owning both autofire and extra archers swaps the type for a combined
    // one. Afterwards purchases of either skill go back to their own conversations.
    const bool mixed = marks["mix"];
    bool combined = false;
    if (!mixed && type == "autofire" && rowValue(currentSkill("addarcher")) > 1) {
        type = addarcherWithAutofire;
        combined = true;
    } else if (!mixed && type == "addarcher" && rowValue(currentSkill("autofire")) > 1) {
        type = autofireWithAddarcher;
        combined = true;
    }
    const auto key = markKey(type, shownLevel);
    for (const auto& conversation : walkthroughs) {
        if (!conversation || conversation->scene.empty()) continue;
        const auto& first = conversation->scene.front();
        if (first.type != type || !first.level) continue;
        // A combined conversation fits any shown level from its own upwards, since the second
        // skill may come late: one for level 1 still fits at 3. A plain one needs the exact level
        // and an unused mark. The first fit in list order wins.
        const bool matches = combined ? *first.level <= shownLevel : *first.level == shownLevel && !marks[key];
        if (!matches) continue;
        marks[key] = true;
        if (combined) marks["mix"] = true;
        return conversation;
    }
    return nullptr;
}

// ---- the magic shop ----

const std::vector<std::string_view>& magicKinds() {
    static const std::vector<std::string_view> kinds{"fire", "ice", "lightning", "poison", "ap", "mana"};
    return kinds;
}

bool isElement(std::string_view kind) {
    const auto& elements = magicElements();
    return std::find(elements.begin(), elements.end(), kind) != elements.end();
}

bool magicArrowDimmed(std::string_view kind) { return !nextSpell(kind); }

PanelText magicPanel(std::string_view kind, bool noGold) {
    PanelText panel;
    const auto row = nextSpell(kind);
    const int* level = magicLevel(kind);
    if (row) {
        panel.price = row->money;
        panel.text = noGold ? VELMAR.l("noGold") : description(row->description);
    } else if (noGold) {
        panel.text = VELMAR.l("noGold");
    } else if (level && *level == props.maxSpellLevel - 1) {
        panel.price = 0;
        panel.text = VELMAR.l("spellLimit") + " " + std::to_string(props.maxSpellLevel);
    } else {
        panel.price = 0;
        panel.max = true;
    }
    return panel;
}

std::string magicCaption(std::string_view kind) {
    const int* level = magicLevel(kind);
    const int shown = level ? *level : 0;
    // Elements show their stored level, while arcane power and mana show one less, handed to the
    // text as its argument.
    if (isElement(kind)) return VELMAR.l(kind) + " " + std::to_string(shown);
    return VELMAR.l(kind, shown - 1);
}

MagicPurchase magicBuy(std::string_view kind, const ShopTutorial& tutorial) {
    MagicPurchase purchase;
    int* level = magicLevel(kind);
    if (!level) {
        log.error("Shop: no magic kind named {}", kind);
        return purchase;
    }
    const auto row = nextSpell(kind);
    if (!row) return purchase;
    if (stats.money < row->money) {
        purchase.outcome = Outcome::GoldShort;
        return purchase;
    }
    purchase.outcome = Outcome::Bought;
    // The row was looked up before the level rises, so the price paid is that of the level bought.
    pay(row->money);
    purchase.newLevel = ++*level;
    // Arcane power and mana affect no other kind, so only their own arrow needs a check.
    if (!isElement(kind)) {
        if (!nextSpell(kind)) purchase.dimArrows.emplace_back(kind);
        return purchase;
    }
    if (options.walkthroughMagicShop) purchase.walkthrough = magicWalkthrough(tutorial.magicWalkthrough, purchase.newLevel);
    // One element reaching the top can close the others, so all four are checked again. Any
    // without a next level sets the flag on game and has its arrow dimmed.
    for (const char* element : {"ice", "fire", "poison", "lightning"}) {
        if (nextSpell(element)) continue;
        if (game) game->powerSpellAcuired = true;
        purchase.dimArrows.emplace_back(element);
    }
    return purchase;
}

ConversationPtr magicWalkthrough(const std::vector<ConversationPtr>& walkthroughs, int newLevel) {
    if (!game) return nullptr;
    auto& marks = game->walkthrough.magic;
    for (const auto& conversation : walkthroughs) {
        if (!conversation || conversation->scene.empty()) continue;
        // Marks go by level alone, so the first element to reach a level uses up its conversation
        // for the others. A conversation without a level compares unequal and is passed over.
        if (conversation->scene.front().level != newLevel || marks[newLevel]) continue;
        marks[newLevel] = true;
        return conversation;
    }
    return nullptr;
}

// ---- swipes ----

Direction swipeDirection(float beginX, float beginY, float endX, float endY) {
    const float dx = std::fabs(endX - beginX);
    const float dy = std::fabs(endY - beginY);
    // The longer axis decides, and a tie counts as vertical. From (200, 100) to (120, 130) the
    // distances are 80 and 30, so it is a left swipe if 80 exceeds minSwipeDistance; a distance
    // equal to the minimum gives None.
    if (dx > dy) {
        if (beginX > endX) return beginX - endX > minSwipeDistance ? Direction::Left : Direction::None;
        return endX - beginX > minSwipeDistance ? Direction::Right : Direction::None;
    }
    // y grows downwards, so a swipe that ends at a smaller y goes up.
    if (beginY > endY) return beginY - endY > minSwipeDistance ? Direction::Up : Direction::None;
    return endY - beginY > minSwipeDistance ? Direction::Down : Direction::None;
}

} // namespace velmar::shopRules
