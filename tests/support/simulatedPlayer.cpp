#include "tests/support/simulatedPlayer.hpp"

#include "tests/support/levelTrace.hpp"

#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/hitListener.hpp"
#include "game/combat/spellButton.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/scoreoid.hpp"
#include "game/foundation/settings.hpp"
#include "game/foundation/velmar.hpp"
#include "game/shops/shopRules.hpp"
#include "game/shops/shopTutorial.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <utility>

namespace velmar::testing {

namespace {

constexpr int framesPerSecond = 30;
constexpr int levelFrameLimit = 20 * 60 * framesPerSecond; // twenty minutes of game time
constexpr int flowFrameLimit = 60 * framesPerSecond;

bool isArmorySkill(std::string_view kind) {
    const auto& skills = armorySkills();
    return std::find(skills.begin(), skills.end(), kind) != skills.end();
}

bool atTop(const std::string& kind) {
    return isArmorySkill(kind) ? nextSkill(kind) == nullptr : nextSpell(kind) == nullptr;
}

// The three paths' purchase orders, as the campaign's design model wrote them.
struct PurchaseOrders {
    std::map<std::string, std::vector<std::string>, std::less<>> byPath;
    std::string fault; // why the file gave nothing
};

PurchaseOrders readPurchaseOrders() {
    PurchaseOrders orders;
    std::ifstream file(VELMAR_CAMPAIGN_PATHS);
    try {
        const auto document = nlohmann::json::parse(file);
        for (const auto& [key, path] : document.at("paths").items())
            orders.byPath[key] = path.at("purchases").get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception& e) {
        orders.byPath.clear();
        orders.fault = std::string(VELMAR_CAMPAIGN_PATHS) + " unreadable: " + e.what();
    }
    return orders;
}

const PurchaseOrders& purchaseOrders() {
    static const PurchaseOrders orders = readPurchaseOrders();
    return orders;
}

nlohmann::json ownedNow() {
    const auto& a = stats.archer;
    const auto& m = stats.magic;
    return {{"strength", a.strength.level}, {"speed", a.speed.level},   {"archers", a.addarcher.level},
            {"defence", a.defence.level},   {"autofire", a.autofire.level}, {"fire", m.fire.level},
            {"ice", m.ice.level},           {"lightning", m.lightning.level}, {"poison", m.poison.level},
            {"ap", m.ap.level},             {"mana", m.mana.level},     {"wallHp", stats.wallHp}};
}

std::shared_ptr<SpellButton> buttonOf(std::string_view element) {
    if (!game) return nullptr;
    const std::shared_ptr<PowerSpellButton> slot = element == "fire"        ? game->fireSpellButton
                                                   : element == "ice"       ? game->iceSpellButton
                                                   : element == "lightning" ? game->lightningSpellButton
                                                                            : game->poisonSpellButton;
    return std::dynamic_pointer_cast<SpellButton>(slot);
}

// The enemies still in the layer, in a line: name, where it stands, its hit points, its sequence.
std::string enemiesLeft() {
    std::string out;
    for (const auto& enemy : enemiesOfLayer()) {
        if (!enemy->settings) continue;
        const auto at = enemy->localToContent({0, 0});
        const auto& s = *enemy->settings;
        if (!out.empty()) out += "; ";
        out += s.name + (s.isAlive ? "" : " (dead)") + " at " + std::to_string(static_cast<int>(at.x)) + "," +
               std::to_string(static_cast<int>(at.y)) + " hp " + std::to_string(static_cast<int>(s.hp)) + "/" +
               std::to_string(static_cast<int>(s.maxHp)) + " " + enemy->currentSequence();
    }
    return out;
}

} // namespace

std::string_view pathName(UpgradePath path) {
    switch (path) {
    case UpgradePath::arrowsFirst: return "arrows";
    case UpgradePath::magicFirst: return "magic";
    case UpgradePath::balanced: return "balanced";
    }
    return "balanced";
}

std::optional<UpgradePath> pathNamed(std::string_view name) {
    for (auto path : {UpgradePath::arrowsFirst, UpgradePath::magicFirst, UpgradePath::balanced})
        if (pathName(path) == name) return path;
    return std::nullopt;
}

const std::vector<std::string>& pathSteps(UpgradePath path) {
    static const std::vector<std::string> none;
    const auto& orders = purchaseOrders().byPath;
    const auto found = orders.find(pathName(path));
    return found == orders.end() ? none : found->second;
}

PlayerStyle plausibleStyle() {
    PlayerStyle style;
    style.continues = false;
    style.shotEveryFrames = 6;
    style.aimSpread = 12;
    style.reactionFrames = 30;
    style.castsAreas = true;
    style.castsPowerSpells = true;
    style.areaGroup = 3;
    style.traceJitter = 8;
    style.summonersFirst = true;
    style.flyersFirst = true;
    style.rainbowsFirst = true;
    return style;
}

nlohmann::json toJson(const LevelRecord& r) {
    const double total = r.arrowDamage + r.areaDamage + r.powerDamage;
    const auto share = [&](double part) { return total > 0 ? part / total : 0.0; };
    return {{"index", r.index},
            {"attempt", r.attempt},
            {"won", r.won},
            {"livesLost", r.livesLost},
            {"lowestWallHp", r.lowestWallHp ? nlohmann::json(*r.lowestWallHp) : nlohmann::json(nullptr)},
            {"wallHpAtStart", r.wallHpAtStart},
            {"clearSeconds", r.clearMs / 1000},
            {"goldEarned", r.goldEarned},
            {"goldSpent", r.goldSpent},
            {"damage", total},
            {"arrowShare", share(r.arrowDamage)},
            {"areaShare", share(r.areaDamage)},
            {"powerShare", share(r.powerDamage)},
            {"areaCasts", r.areaCasts},
            {"powerSpells", r.powerSpells},
            {"owned", r.owned}};
}

SimulatedPlayer::SimulatedPlayer(ProgramRun& run, UpgradePath path, std::uint32_t seed)
    : run_(run), path_(path), player_(run, seed, plausibleStyle()) {
    // Offline: the game-over scene's requests answer as failed at the next frame, whatever the network
    // does, so a run repeats exactly past its losses.
    ScoreServiceSettings off = settings().scoreService;
    off.address.clear();
    scoreoid.configure(std::move(off), "simulator");
}

SimulatedPlayer::~SimulatedPlayer() { combat::setHitListener({}); }

bool SimulatedPlayer::fail(std::string why) {
    failure_ = "level " + std::to_string(stats.level) + ", scene " + run_.scene() + ": " + std::move(why);
    // Where the game stood, for whoever reads the failure.
    failureDetail_ = "popup '" + run_.popup() + "', paused " + std::to_string(game && game->paused) + ", lives " +
                     std::to_string(stats.lifes) + ", enemies left [" + enemiesLeft() + "], state " +
                     run_.state().dump();
    return false;
}

bool SimulatedPlayer::playCampaign(int lastIndex, int retries) {
    records_.clear();
    if (pathSteps(path_).empty()) {
        const auto& fault = purchaseOrders().fault;
        return fail(fault.empty() ? "no purchase order for the path" : fault);
    }
    if (!player_.startFromMenu("startGame")) return fail("the menu did not lead into a new game");
    moneyBase_ = stats.money;
    const int last = std::min(lastIndex, LEVELS.size());
    int attempt = 1;
    while (stats.level <= last) {
        records_.emplace_back();
        records_.back().attempt = attempt;
        if (!playLevel(records_.back())) return false;
        if (!records_.back().won) {
            // Lost: the game over, then slot 1 (the save after the level before) and the level again.
            if (attempt > retries || records_.back().index <= 2) return true;
            if (!loadSlotOne()) return false;
            ++attempt;
            // The load undid the shopping after the level before; what is bought now stands for it.
            auto won = std::find_if(records_.rbegin(), records_.rend(), [](const LevelRecord& r) { return r.won; });
            if (won == records_.rend()) return true;
            if (!visitShops(*won, true)) return false;
            continue;
        }
        attempt = 1;
        if (stats.level > last) break;
        if (!visitShops(records_.back())) return false;
    }
    return true;
}

bool SimulatedPlayer::loadSlotOne() {
    // The game-over scene's load button, slot 1, its card's load; the level opens on its panel.
    for (int frame = 0; frame < flowFrameLimit; ++frame) {
        if (run_.scene() == "level" && run_.find("levelLibrary")) {
            run_.stepFrames(10);
            moneyBase_ = stats.money;
            return true;
        }
        if (frame % 20 == 19) {
            if (run_.find("slotCard")) run_.tapNamed("load");
            else if (run_.find("slot1")) run_.tapNamed("slot1");
            else if (run_.scene() == "gameOverScene") run_.tapNamed("loadGameHeader");
        }
        run_.stepFrames(1);
    }
    return fail("the game-over scene's load did not lead back into the level");
}

namespace {

int elementLevel(std::string_view element) {
    const auto& m = stats.magic;
    return element == "ice" ? m.ice.level : element == "fire" ? m.fire.level : element == "lightning" ? m.lightning.level
                                                                                                       : m.poison.level;
}

// The one owned element a rainbow enemy is hurt by; empty for any other enemy or none.
std::string rainbowWeakness(const EnemyPtr& enemy) {
    if (!enemy || !enemy->isAlive() || !enemy->settings->rainbow || !enemy->settings->resistances) return {};
    for (const char* element : {"fire", "ice", "lightning", "poison"}) {
        const auto* resistance = enemy->settings->resistances->find(element);
        if (resistance && resistance->value > 0 && elementLevel(element) > 0) return element;
    }
    return {};
}

} // namespace

void SimulatedPlayer::selectArrows(const std::string& element) {
    if (element.empty()) return;
    if (const auto button = buttonOf(element); button && !button->isSelected()) player_.tapSpellButton(element);
}

std::string SimulatedPlayer::bestArrows() const {
    // The arrows take an element owned at its best level (or one below) that the enemy aimed at resists
    // least; the magic path keeps its mana for areas but against a flyer, which no area reaches in time,
    // and while its supply stands nearly full, which no player would leave unused.
    const auto target = player_.nextTarget();
    const bool flyer = target && target->settings && target->settings->enemyType == "flying";
    if (path_ == UpgradePath::magicFirst && !flyer && manaShare() < 0.8) return {};
    int top = 0;
    for (const char* element : {"ice", "fire", "lightning", "poison"}) top = std::max(top, elementLevel(element));
    if (top == 0) return {};
    const Resistances* resists = target && target->settings ? target->settings->resistances.get() : nullptr;
    std::string best;
    double bestValue = -1;
    for (const char* element : {"ice", "fire", "lightning", "poison"}) {
        const int level = elementLevel(element);
        if (level == 0 || level < top - 1) continue;
        const Resistance* r = resists ? resists->find(element) : nullptr;
        const double value = (r ? r->value : 1.0) + 0.01 * level; // the higher level breaks a tie
        if (value > bestValue) {
            bestValue = value;
            best = element;
        }
    }
    return best;
}

void SimulatedPlayer::chooseArrows() {
    // Aiming at a rainbow enemy: the arrows of the element it is hurt by, as a player who reads its
    // colours would; else the path's own. Checked again and again: a drag or a hold from a button that
    // comes to nothing turns its selection off.
    const std::string weakness = rainbowWeakness(player_.nextTarget());
    const std::string wanted = weakness.empty() ? bestArrows() : weakness;
    if (wanted.empty() && (rainbowArrows_ || path_ == UpgradePath::magicFirst)) {
        // Back to plain arrows: the selected element's button again.
        for (const char* element : {"fire", "ice", "lightning", "poison"})
            if (const auto button = buttonOf(element); button && button->isSelected()) player_.tapSpellButton(element);
    }
    selectArrows(wanted);
    rainbowArrows_ = !weakness.empty();
}

bool SimulatedPlayer::playLevel(LevelRecord& record) {
    record.index = stats.level;
    record.owned = ownedNow();
    record.wallHpAtStart = stats.wallHp;
    const int livesAtStart = stats.lifes;
    const double start = run_.nowMs();
    const int castsBefore = player_.areaCasts();
    const int tracesBefore = player_.traces();
    std::unique_ptr<LevelTrace> trace;
    if (traceOut_ && record.index == traceIndex_) trace = std::make_unique<LevelTrace>(*traceOut_, record.index);
    combat::setHitListener([&record, &trace](const HitRecord& hit, double lost) {
        if (trace) trace->hit(hit, lost);
        if (hit.powerSpell) record.powerDamage += lost;
        else if (hit.hitType == HitType::arrow) record.arrowDamage += lost;
        else record.areaDamage += lost;
    });
    for (int frame = 0; frame < levelFrameLimit; ++frame) {
        const auto battle = LevelInstance::current();
        if (battle && battle->wall && record.wallHpAtStart > 0) {
            // A wall broken by its last blow can read below 0: it stands at nothing.
            const double hp = std::max(0.0, battle->wall->hp());
            record.lowestWallHp = record.lowestWallHp ? std::min(*record.lowestWallHp, hp) : hp;
        }
        // The arrows are chosen from the first enemy on, whenever nothing covers the field.
        if (frame % 15 == 0 && battle && game && !game->paused && !player_.busy() && !enemiesOfLayer().empty() &&
            !run_.find("storylineCatcher"))
            chooseArrows();
        const bool cleared = stats.level > record.index;
        const bool lost = stats.lifes <= 0;
        if (cleared || lost) {
            record.won = cleared && !lost;
            record.clearMs = run_.nowMs() - start;
            record.livesLost = livesAtStart - std::max(stats.lifes, 0);
            record.areaCasts = player_.areaCasts() - castsBefore;
            record.powerSpells = player_.traces() - tracesBefore;
            combat::setHitListener({});
            if (trace) trace->finish(record.clearMs, record.won);
            if (!record.won) return true;
            // On to the panel (or the game's end after the last level), drops still collected.
            const bool shown = player_.playUntil(
                [&] { return run_.find("levelLibrary") != nullptr || run_.scene() == "gameOverScene"; },
                flowFrameLimit);
            record.goldEarned = stats.money - moneyBase_;
            return shown || fail("no between-levels panel after the level");
        }
        player_.playFrame();
        if (trace) {
            const auto now = LevelInstance::current();
            trace->frame(run_.nowMs() - start, now && now->wall ? now->wall->hp() : -1, stats.lifes);
        }
    }
    combat::setHitListener({});
    return fail("the level outlasted twenty minutes");
}

bool SimulatedPlayer::visitShops(LevelRecord& record, bool again) {
    if (!player_.enterShop(flowFrameLimit)) return fail("the panel's shop button did not lead into the shop");
    if (again) {
        // After a load: the same visit once more, from the same step of the path.
        nextStep_ = stepBeforeVisit_;
    } else {
        record.goldEarned = stats.money - moneyBase_;
        stepBeforeVisit_ = nextStep_;
    }
    const long long before = stats.money;
    shop();
    record.goldSpent = before - stats.money;
    if (!player_.leaveShop(flowFrameLimit)) return fail("the swipe up did not lead back to the level");
    moneyBase_ = stats.money;
    return true;
}

void SimulatedPlayer::mendWall() {
    for (int tries = 0; tries < 8; ++tries) {
        const auto current = currentSkill("defence");
        if (!current || stats.wallHp >= current->hp.value_or(0)) return;
        const auto offer = shopRules::repairOffer(current->money, current->hp.value_or(0), stats.wallHp);
        if (stats.money >= offer.rebuildPrice) {
            shopRules::applyRepair(offer, shopRules::RepairChoice::Rebuild);
        } else if (stats.money >= offer.repairPrice) {
            shopRules::applyRepair(offer, shopRules::RepairChoice::Repair);
        } else {
            return;
        }
    }
}

bool SimulatedPlayer::buy(const std::string& kind) {
    const auto outcome = isArmorySkill(kind) ? shopRules::armoryBuy(kind, shopTutorial()).outcome
                                             : shopRules::magicBuy(kind, shopTutorial()).outcome;
    return outcome == shopRules::Outcome::Bought;
}

void SimulatedPlayer::shop() {
    mendWall();
    const auto& steps = pathSteps(path_);
    while (nextStep_ < steps.size()) {
        const std::string& kind = steps[nextStep_];
        if (atTop(kind)) {
            ++nextStep_;
            continue;
        }
        if (!buy(kind)) return; // saving up for it
        ++nextStep_;
    }
}

} // namespace velmar::testing
