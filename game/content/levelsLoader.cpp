/*
 * Turns the campaign's JSON files into checked tables. load() reads the tiers first, then the
 * two-player part, then the level files; each level is parsed by itself and then checked against
 * the tier tables, so those must be in place before the first level. Bad input goes to one shared
 * Faults collector and is replaced by a default or skipped, so a load still ends with a full set
 * of levels. run() loads into a local Campaign and only then moves the results into the three
 * global tables; ensureRun() does so when nothing has run yet.
 */
#include "game/content/levelsLoader.hpp"

#include "game/content/enemyKinds.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"

#include "engine/data/dataFile.hpp"
#include "engine/data/fields.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <system_error>
#include <utility>

namespace velmar {

// In this loader only run() assigns these three tables; load() returns its Campaign and leaves
// them untouched.
LevelList LEVELS;
std::vector<MultiplayerStage> MULTIPLAYER_LEVELS;
std::vector<double> MULTIPLAYER_SPAWNS;

namespace levelsLoader {

namespace {

using json = nlohmann::json;
using engine::data::Faults;
using engine::data::Fields;
using engine::data::Range;

// Handed to load() by run(), so it must be installed before the run that should see it. Changing
// it later has no effect on the tables until the next run.
ConversationLookup installedLookup;
// Set at the end of run(folder), after the tables are replaced; a call to load() alone does not
// count as a run.
bool ranOnce = false;

constexpr double fallbackDelay = 1000;          // a multi-line wave without its delay
constexpr double fallbackTimeBeforeNextLevel = 2000;
constexpr double fallbackSpawnDelay = 3000;     // a two-player match without spawn delays
// 0.9 x 320 = 288 units, which leaves 32, or 16 on each side: the span runs from 16 to 320 - 16 =
// 304.
constexpr int fallbackStageMinX = 16;           // the default line span of 0.9 of 320 units
constexpr int fallbackStageMaxX = 304;

// The ranges the files' numbers must keep. They hold every sane campaign with room to spare and keep
// the products the battle forms (amount x count, the waves of a level) far inside an int.
constexpr double maxTime = 600000;              // ms: pauses and delays, ten minutes
constexpr double maxWaveStart = 3600000;        // ms: an hour of spawning
constexpr Range hitPoints = Range::above(0, 1e7);
constexpr Range damageRange = Range::from(0, 1e6);
constexpr Range speedFactor = Range::above(0, 100);
constexpr Range scaleFactor = Range::above(0, 10);
constexpr Range moneyRange = Range::from(0, 1e6);
constexpr Range attackDelay = Range::above(0, maxTime);
constexpr Range splashDiameter = Range::from(0, 1000);
constexpr Range repairShare = Range::from(0, 1);
constexpr Range summonAmount = Range::from(1, 100);
constexpr Range resistanceFactor = Range::from(0, 100);
constexpr Range contentX = Range::from(0, 320);
constexpr Range pause = Range::from(0, maxTime);
// Together with lineCount and maxWaves this bounds a level at 1000 x 1000 x 1000 = 1e9 enemies,
// below the 2147483647 of a 32-bit int. Raising one of the three limits means redoing this sum,
// because checkLevel adds the waves up in an int.
constexpr Range lineAmount = Range::from(1, 1000);
constexpr Range lineCount = Range::from(1, 1000);
constexpr Range lineDelay = Range::above(0, maxTime);
constexpr Range lineShare = Range::above(0, 1);
constexpr std::size_t maxWaves = 1000;          // per level

Faults newFaults() {
    // The line is passed as an argument and not as the format, because field names and values from
    // the files may contain braces.
    return Faults([](const std::string& line) { log.error("{}", line); });
}

// On failure the fault is reported here and the caller decides how to go on: load() replaces
// missing tiers by an empty object but passes over a level file.
std::optional<json> readJson(const std::filesystem::path& file, Faults& faults) {
    auto parsed = engine::data::readDataObject(file);
    if (!parsed) {
        faults.report(parsed.error());
        return std::nullopt;
    }
    return std::move(*parsed);
}

// A full Resistances record; each missing or broken element is neutral.
Resistances parseResistances(const Fields& fields) {
    Resistances result;
    // Returning early also keeps the last loop off a list, whose items() would give positions such
    // as "0" as element names.
    if (!fields.isObject()) {
        fields.fault("must be a table of the five elements");
        return result;
    }
    for (const auto key : resistanceKeys) {
        const std::string name(key);
        // The pointer is used unchecked, so each entry of resistanceKeys must be a name that
        // Resistances::find knows.
        Resistance& entry = *result.find(key);
        const Fields element = fields.sub(name);
        if (!element.isObject()) {
            fields.fault(name, "missing; neutral (1, no special immunity) is used");
            continue;
        }
        entry.value = element.number("value", 1, resistanceFactor);
        if (element.has("resistSpecial")) {
            entry.resistSpecial = element.boolean("resistSpecial").value_or(false);
        } else {
            element.fault("resistSpecial", "missing; false is used");
        }
    }
    // The first loop asks only for known names, so a misspelt element needs this second pass to be
    // noticed. It yields two faults: the right name is missing and the wrong one is not an
    // element.
    for (const auto& [name, unused] : fields.value().items()) {
        if (result.find(name) == nullptr) fields.fault(name, "is not an element");
    }
    return result;
}

// Accepts one number or a pair. 1.2 gives lowest = highest = 1.2; [0.8, 1.2] gives both ends and
// sets the third member to true. [1.2, 0.8], a list of three or a value outside scaleFactor is
// reported, and the scale keeps its initial value.
EnemyScale parseScale(const Fields& fields) {
    EnemyScale scale;
    // Read raw because two JSON types are allowed. The tests go from type to size to value in that
    // order: get<double>() throws on a value that is not a number, and reading element 1 of a
    // shorter list is undefined.
    const auto* value = fields.find("scale");
    if (value == nullptr) {
        fields.fault("scale", "missing; 1 is used");
    } else if (value->is_number() && scaleFactor.holds(value->get<double>())) {
        scale.lowest = scale.highest = value->get<double>();
    } else if (value->is_array() && value->size() == 2 && (*value)[0].is_number() && (*value)[1].is_number() &&
               scaleFactor.holds((*value)[0].get<double>()) && scaleFactor.holds((*value)[1].get<double>()) &&
               (*value)[0].get<double>() <= (*value)[1].get<double>()) {
        scale = {(*value)[0].get<double>(), (*value)[1].get<double>(), true};
    } else {
        fields.fault("scale", fmt::format("must be a number {} or a pair [lowest, highest] of them; 1 is used",
                                          scaleFactor.text()));
    }
    return scale;
}

// One definition as written; resistances stay unset unless it brings its own.
EnemyDefinition parseEnemy(const Fields& fields, bool stage) {
    EnemyDefinition d;
    // An empty result can also come from a field that is present but unusable; has() keeps the
    // word "missing" for a field that is really absent. The same pattern returns for enemyType,
    // the wave's name and the level's index.
    if (const auto image = fields.text("image")) {
        d.image = *image;
    } else if (!fields.has("image")) {
        fields.fault("image", "missing");
    }
    if (const auto type = fields.text("enemyType")) {
        d.enemyType = *type;
    } else if (!fields.has("enemyType")) {
        fields.fault("enemyType", "missing; \"regular\" is used");
    }
    d.enemyName = fields.text("enemyName");
    // The ceiling matches the most that the waves of one level can bring, 1000 x 1000 x 1000, so
    // no reachable count is refused.
    const auto enemyCount = Range::from(0, 1e9);
    // Without a usable count both branches give 0. In a level the number serves only as a
    // cross-check, since checkLevel overwrites it with what the waves bring; a stage keeps the
    // written value.
    d.enemyCount = stage ? fields.whole("enemyCount", enemyCount).value_or(0) : fields.whole("enemyCount", 0, enemyCount);
    d.hp = fields.number("hp", 1, hitPoints);
    d.damage = fields.number("damage", 0, damageRange);
    d.damageType = fields.whole("damageType", 1, Range::from(1, 5));
    d.speed = fields.number("speed", 1, speedFactor);
    d.scale = parseScale(fields);
    d.money = fields.whole("money", 0, moneyRange);
    d.delayBetweenAttacks = fields.number("delayBetweenAttacks", 1000, attackDelay);
    // The presence of the field decides, not its quality: a broken table still counts as the
    // enemy's own and leaves its bad elements neutral, so the tier's default is not used for them.
    // Unset means that checkLevel or parseStage has to fill it in.
    if (fields.has("resistances")) {
        d.resistances = std::make_shared<const Resistances>(parseResistances(fields.sub("resistances")));
    }
    d.splashArea = fields.number("splashArea", splashDiameter);
    d.repair = fields.number("repair", repairShare);
    d.rainbow = fields.boolean("rainbow").value_or(false);
    d.darkBoss = fields.boolean("darkBoss").value_or(false);
    d.enemyToSummon = fields.text("enemyToSummon");
    d.enemyToSummonAmount = fields.whole("enemyToSummonAmount", summonAmount);
    d.minX = fields.whole("minX", contentX);
    d.maxX = fields.whole("maxX", contentX);
    return d;
}

// The rules every definition keeps, whatever its level; each fault is mended in place.
void checkKind(EnemyDefinition& d, const Fields& fields) {
    // An empty image was already reported by parseEnemy. An unknown one is only reported here and
    // stays in place: in a level it finds no tier entry and ends up neutral, while parseStage
    // drops the whole stage.
    if (!d.image.empty() && !isEnemyKind(d.image)) {
        fields.fault("image", fmt::format("\"{}\" is not an enemy kind", d.image));
    }
    const bool bossImage = d.image == "dark_boss";
    const bool bossType = d.enemyType == "dark_boss";
    // The three marks of a dark boss must agree, and the image decides which way a mismatch is
    // mended. Image "dark_boss" with type "regular" becomes a full dark boss; image "skeleton"
    // with darkBoss true becomes a regular skeleton.
    if (bossImage || bossType || d.darkBoss) {
        if (!(bossImage && bossType && d.darkBoss)) {
            if (bossImage) {
                // Only the dark boss's own fight suits its sequences.
                fields.fault("a dark boss needs image \"dark_boss\", darkBoss true and enemyType \"dark_boss\"; "
                             "it fights as the dark boss");
                d.darkBoss = true;
                d.enemyType = "dark_boss";
            } else {
                fields.fault("a dark boss needs image \"dark_boss\", darkBoss true and enemyType \"dark_boss\"; "
                             "it fights as a regular enemy of its kind");
                d.darkBoss = false;
                d.enemyType = "regular";
            }
        }
    }
    // Comes after the boss rule because that rule may rewrite enemyType: a creature typed
    // "dark_boss" first becomes "regular" and then "summoner", with a fault for each step.
    if (d.image == "creature" && d.enemyType != "summoner") {
        // The creature's reach throws nothing: summoning is its only attack.
        fields.fault("enemyType", "a creature must be a summoner; \"summoner\" is used");
        d.enemyType = "summoner";
    }
}

std::optional<SpawnWave> parseWave(const Fields& fields) {
    if (!fields.isObject()) {
        fields.fault("must be a table; the wave is skipped");
        return std::nullopt;
    }
    SpawnWave w;
    // The name is the id of an enemy in the same level and the wave's only link to it, so a wave
    // without one cannot be kept. Whether the id exists is tested later in checkLevel, when all
    // enemies are known.
    if (const auto name = fields.text("name")) {
        w.name = *name;
    } else {
        if (!fields.has("name")) fields.fault("name", "missing; the wave is skipped");
        return std::nullopt;
    }
    w.start = fields.number("start", 0, Range::from(0, maxWaveStart));
    w.amount = fields.whole("amount", 1, lineAmount);
    // Left at its initial value when absent, so that lines() can tell a wave that gives no count.
    if (fields.has("count")) w.count = fields.whole("count", 1, lineCount);
    w.delay = fields.number("delay", lineDelay);
    // Only a wave of several lines needs the pause between them; for a single line the delay may
    // stay unset. Must follow the reading of amount and count.
    if (w.lines() > 1 && !w.delay) {
        fields.fault("delay", fmt::format("a wave of {} lines needs a delay {}; {} is used", w.lines(),
                                          lineDelay.text(), fallbackDelay));
        w.delay = fallbackDelay;
    }
    w.random = fields.boolean("random");
    w.minDistance = fields.number("minDistance", contentX);
    w.minX = fields.number("minX", contentX);
    w.maxX = fields.number("maxX", contentX);
    // Both ends are cleared together, since neither can be trusted to be the right one; equal
    // values are allowed. With only one end given there is nothing to compare and it is kept.
    if (w.minX && w.maxX && *w.minX > *w.maxX) {
        fields.fault("minX", "lies right of maxX; the default span is used");
        w.minX.reset();
        w.maxX.reset();
    }
    w.width = fields.number("width", lineShare);
    return w;
}

// A summoner calls an enemy of its level that does not summon in turn.
void checkSummon(EnemyDefinition& d, const LevelDefinition& level, const Fields& enemy) {
    // Expects level to hold all its enemies already, because a target may stand anywhere in the
    // table. A bad target is cleared and the summoner itself stays in the level.
    if (d.enemyType == "summoner") {
        if (!d.enemyToSummon) {
            enemy.fault("enemyToSummon", "missing: the summoner calls nobody");
        } else if (const auto* called = level.enemy(*d.enemyToSummon); called == nullptr) {
            enemy.fault("enemyToSummon",
                        fmt::format("\"{}\" is not an enemy of this level; nobody is called", *d.enemyToSummon));
            d.enemyToSummon.reset();
        } else if (called->enemyType == "summoner" || called->image == "creature") {
            // Also reached by a summoner that names itself. The image is tested besides the type
            // because the called enemy may not have been through checkKind yet, and a creature
            // written as "regular" would still pass as one that does not summon.
            enemy.fault("enemyToSummon",
                        fmt::format("\"{}\" summons in turn; nobody is called", *d.enemyToSummon));
            d.enemyToSummon.reset();
        }
        // Runs even when the target was just cleared, so each summoner leaves with an amount set.
        if (!d.enemyToSummonAmount) {
            enemy.fault("enemyToSummonAmount", fmt::format("must be a whole number {}; 1 is used", summonAmount.text()));
            d.enemyToSummonAmount = 1;
        }
    } else if (d.enemyToSummon && level.enemy(*d.enemyToSummon) == nullptr) {
        // An enemy that does not summon may keep a target that exists; only an unknown id is
        // removed.
        enemy.fault("enemyToSummon", fmt::format("\"{}\" is not an enemy of this level", *d.enemyToSummon));
        d.enemyToSummon.reset();
    }
}

// Checks one level's ids and counts, and hands out resistances.
void checkLevel(LevelDefinition& level, int index, const Campaign& campaign, const ResistancesPtr& neutral,
                const Fields& fields) {
    // Waves must name a definition of the level.
    std::vector<SpawnWave> kept;
    // Unknown waves must go before the counting below; otherwise their enemies would be added up
    // under an id that no definition has.
    for (std::size_t i = 0; i < level.order.size(); ++i) {
        const SpawnWave& wave = level.order[i];
        if (level.enemy(wave.name) == nullptr) {
            fields.fault(fmt::format("order[{}].name", i),
                         fmt::format("\"{}\" is not an enemy of this level; the wave is skipped", wave.name));
            continue;
        }
        kept.push_back(wave);
    }
    level.order = std::move(kept);

    // At most maxWaves waves of at most 1000 x 1000 enemies: the sums fit an int.
    std::map<std::string, int> brought;
    // operator[] starts a new name at 0, and waves with the same name add up: one of 5 enemies and
    // one of 20 give 25.
    for (const SpawnWave& wave : level.order) brought[wave.name] += wave.enemies();

    const int tier = tierOfLevel(index);
    for (auto& [id, d] : level.enemies) {
        // Only the path matters here, as in "level 12.enemies.<id>", so that a fault names the
        // right enemy. The value behind it is not the enemy's own table; the parsed data is in d.
        const Fields enemy = fields.at(fields.value(), fields.path() + ".enemies." + id);
        // checkKind goes first because it can turn a creature into a summoner, which checkSummon
        // must then hold to the rules for summoners.
        checkKind(d, enemy);
        checkSummon(d, level, enemy);
        // An enemy that no wave names gets 0, for example one that only a summoner calls: summoned
        // enemies are not part of enemyCount.
        const int waves = brought.count(id) ? brought.at(id) : 0;
        if (d.enemyCount != waves) {
            enemy.fault("enemyCount", fmt::format("is {} but the waves bring {}; {} is used", d.enemyCount, waves,
                                                  waves));
            d.enemyCount = waves;
        }
        // The order of preference is the enemy's own table, then the entry of its kind in the
        // level's tier, then neutral. An enemy of level 12 without a table takes its entry from
        // tier 3. Afterwards the pointer is set in every definition of the level.
        if (!d.resistances) {
            d.resistances = campaign.tierEntry(tier, d.image);
            if (!d.resistances) d.resistances = neutral;
        }
    }
}

// Reads one level without looking at other levels or tiers; checkLevel does that part. index is an
// output: it stays 0 until a valid number is read, and the caller may use it as a slot only when a
// level is returned.
std::optional<LevelDefinition> parseLevel(const Fields& fields, int& index) {
    index = 0;
    if (!fields.isObject()) {
        fields.fault("must be a table; skipped");
        return std::nullopt;
    }
    const auto number = fields.whole("index", Range::from(1, levelCount));
    if (!number) {
        if (!fields.has("index")) {
            fields.fault("index", fmt::format("must be a level index from 1 to {}; the level is skipped", levelCount));
        }
        return std::nullopt;
    }
    index = *number;
    // From here on faults are named after the level, as in "level 12", and no longer after its
    // position in the file's list.
    const Fields level = fields.at(fields.value(), fmt::format("level {}", index));
    LevelDefinition result;
    result.timeBeforeNextLevel = level.number("timeBeforeNextLevel", fallbackTimeBeforeNextLevel, pause);
    if (const auto enemies = level.sub("enemies"); enemies.isObject()) {
        for (const auto& [id, entry] : enemies.value().items()) {
            const Fields enemy = enemies.sub(id);
            if (!enemy.isObject()) {
                enemy.fault("must be a table; skipped");
                continue;
            }
            // The JSON key becomes the id that the waves' names and enemyToSummon refer to.
            result.enemies.emplace(id, parseEnemy(enemy, false));
        }
    } else {
        level.fault("enemies", "missing or not a table");
    }
    if (const auto order = level.sub("order"); order.value().is_array()) {
        const auto& waves = order.value();
        // The cap counts positions in the list, not accepted waves: of 1200 entries the first 1000
        // are read, and broken ones among them are not made up for by later ones.
        if (waves.size() > maxWaves) {
            order.fault(fmt::format("holds {} waves, more than {}; the rest are skipped", waves.size(), maxWaves));
        }
        for (std::size_t i = 0; i < std::min(waves.size(), maxWaves); ++i) {
            if (auto wave = parseWave(order.child(waves[i], fmt::format("[{}]", i)))) {
                result.order.push_back(std::move(*wave));
            }
        }
    } else {
        level.fault("order", "missing or not a list");
    }
    return result;
}

// Gives each tier an entry for every known kind, from the file or neutral, so tierEntry later
// returns null only for an unknown kind or a tier out of range.
void loadTiers(const Fields& root, Campaign& campaign, const ResistancesPtr& neutral) {
    const Fields tiers = root.sub("tiers");
    // When the whole table is missing, one fault is enough; this flag holds back a further fault
    // for each of the seven tiers.
    const bool present = tiers.isObject();
    if (!present) tiers.fault("missing or not a table; every kind is neutral");
    for (int tier = 1; tier <= tierCount; ++tier) {
        TierTable& table = campaign.tiers[static_cast<std::size_t>(tier - 1)];
        const std::string key = std::to_string(tier);
        const Fields entries = tiers.sub(key);
        if (present && !entries.isObject()) tiers.fault(key, "missing; every kind is neutral in this tier");
        for (const auto kind : enemyKindNames()) {
            const std::string name(kind);
            if (entries.isObject()) {
                if (entries.has(name)) {
                    table[name] = std::make_shared<const Resistances>(parseResistances(entries.sub(name)));
                    continue;
                }
                entries.fault(name, "missing; neutral resistances (1, no special immunity) are used");
            }
            // All such entries share one neutral record, which works because it is const.
            table[name] = neutral;
        }
        if (entries.isObject()) {
            for (const auto& [name, unused] : entries.value().items()) {
                if (!isEnemyKind(name)) entries.fault(name, "is not an enemy kind");
            }
        }
    }
    if (present) {
        for (const auto& [name, unused] : tiers.value().items()) {
            // A tier key is a single digit, so "01" and "10" are refused by their length and "0"
            // and "8" by their value. The test relies on tierCount staying below 10.
            if (name.size() != 1 || name[0] < '1' || name[0] > '0' + tierCount) {
                tiers.fault(name, "is not a tier from 1 to 7");
            }
        }
    }
}

// Used when the files give no usable stage at all; loadMultiplayer then repeats it to reach two
// stages.
MultiplayerStage defaultStage(const ResistancesPtr& neutral) {
    MultiplayerStage stage;
    stage.timeBeforeLevel = 5000;
    stage.enemy.image = "skeleton";
    stage.enemy.hp = 20;
    stage.enemy.damage = 10;
    stage.enemy.speed = 1;
    stage.enemy.money = 1;
    stage.enemy.delayBetweenAttacks = 1500;
    stage.enemy.resistances = neutral;
    stage.enemy.minX = fallbackStageMinX;
    stage.enemy.maxX = fallbackStageMaxX;
    return stage;
}

std::optional<MultiplayerStage> parseStage(const Fields& fields, const ResistancesPtr& neutral) {
    if (!fields.isObject() || !fields.sub("enemy").isObject()) {
        fields.fault("must be a table with an enemy; the stage is skipped");
        return std::nullopt;
    }
    MultiplayerStage stage;
    stage.timeBeforeLevel = fields.number("timeBeforeLevel", 5000, pause);
    const Fields enemy = fields.sub("enemy");
    stage.enemy = parseEnemy(enemy, true);
    // Must come before the tests below, which judge the mended values: a mismatched dark boss of
    // another kind is already "regular" by then.
    checkKind(stage.enemy, enemy);
    if (stage.enemy.image == "creature" || !isEnemyKind(stage.enemy.image)) {
        enemy.fault("image", "a stage needs a kind that does not summon; the stage is skipped");
        return std::nullopt;
    }
    if (stage.enemy.enemyType == "summoner") {
        enemy.fault("enemyType", "a stage enemy cannot summon; \"regular\" is used");
        stage.enemy.enemyType = "regular";
    }
    if (!stage.enemy.resistances) {
        // Stages belong to no level and so to no tier; neutral is the only default they can get.
        enemy.fault("resistances", "missing; neutral resistances (1, no special immunity) are used");
        stage.enemy.resistances = neutral;
    }
    // The two ends are replaced as a pair. A lone valid minX of 310, joined with the default 304,
    // would give a reversed span.
    if (!stage.enemy.minX || !stage.enemy.maxX || *stage.enemy.minX > *stage.enemy.maxX) {
        enemy.fault("minX", fmt::format("minX and maxX must be whole numbers {}, minX not above maxX; "
                                        "{} to {} is used", contentX.text(), fallbackStageMinX, fallbackStageMaxX));
        stage.enemy.minX = fallbackStageMinX;
        stage.enemy.maxX = fallbackStageMaxX;
    }
    return stage;
}

void loadMultiplayer(const Fields& root, Campaign& campaign, const ResistancesPtr& neutral) {
    const Fields stages = root.sub("multiplayerLevels");
    if (stages.value().is_array()) {
        for (std::size_t i = 0; i < stages.value().size(); ++i) {
            auto stage = parseStage(stages.child(stages.value()[i], fmt::format("[{}]", i)), neutral);
            if (stage) campaign.multiplayerLevels.push_back(std::move(*stage));
        }
    } else {
        stages.fault("missing or not a list");
    }
    // One usable stage is doubled; with none, the default stage is added first and then doubled.
    // The fill must come before back(), which is undefined on an empty vector.
    if (campaign.multiplayerLevels.size() < 2) {
        stages.fault("needs at least two stages; the last one is repeated");
        if (campaign.multiplayerLevels.empty()) campaign.multiplayerLevels.push_back(defaultStage(neutral));
        campaign.multiplayerLevels.push_back(campaign.multiplayerLevels.back());
    }

    const Fields spawns = root.sub("multiplayerSpawns");
    if (spawns.value().is_array()) {
        for (std::size_t i = 0; i < spawns.value().size(); ++i) {
            const json& value = spawns.value()[i];
            // A skipped entry closes up the list, so the delays after it move forward by one
            // place.
            if (!value.is_number() || !lineDelay.holds(value.get<double>())) {
                spawns.fault(fmt::format("[{}]", i), fmt::format("must be a delay in ms {}; skipped", lineDelay.text()));
                continue;
            }
            campaign.multiplayerSpawns.push_back(value.get<double>());
        }
    } else {
        spawns.fault("missing or not a list");
    }
    if (campaign.multiplayerSpawns.empty()) {
        spawns.fault(fmt::format("needs at least one delay; {} is used", fallbackSpawnDelay));
        campaign.multiplayerSpawns.push_back(fallbackSpawnDelay);
    }
}

std::vector<std::filesystem::path> levelFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overloads do not throw for a missing or unreadable folder. The loop then
    // ends, the files found so far are returned, and load() reports an empty result.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("levels_") && name.ends_with(".json")) files.push_back(it->path());
    }
    // Directory order is unspecified, while load() keeps the first of two levels with the same
    // index; sorting makes that choice repeatable. The order is by text, so levels_10.json comes
    // before levels_2.json.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

bool isEnemyKind(std::string_view image) {
    const auto& names = enemyKindNames();
    return std::find(names.begin(), names.end(), image) != names.end();
}

// Each bound is the last level of its tier: 9 is in tier 2, 10 in tier 3, 91 in tier 6 and 92 to
// 101 in tier 7. An index below 1 falls into tier 1.
int tierOfLevel(int index) {
    if (index <= 1) return 1;
    if (index <= 9) return 2;
    if (index <= 19) return 3;
    if (index <= 34) return 4;
    if (index <= 59) return 5;
    if (index <= 91) return 6;
    return 7;
}

// The keys run one behind the levels: level 2 has "1" and level 101 has "100".
std::string conversationKeyOf(int index) { return index == 1 ? std::string("prologue") : std::to_string(index - 1); }

// Tier t lies at position t - 1. The range test comes first because indexing the array outside its
// bounds is undefined.
ResistancesPtr Campaign::tierEntry(int tier, std::string_view kind) const {
    if (tier < 1 || tier > tierCount) return nullptr;
    const TierTable& table = tiers[static_cast<std::size_t>(tier - 1)];
    const auto it = table.find(kind);
    return it == table.end() ? nullptr : it->second;
}

Campaign load(const std::filesystem::path& folder, const ConversationLookup& conversations) {
    Campaign campaign;
    Faults faults = newFaults();
    const auto neutral = std::make_shared<const Resistances>();

    const std::string tiersName = "tiers.json";
    const auto tiersJson = readJson(folder / tiersName, faults);
    // Stands in for an unreadable tiers file, so that both loaders below still run and fill in
    // their defaults. It also serves as the empty value behind the level paths given to
    // checkLevel.
    const json empty = json::object();
    const Fields tiersRoot(faults, tiersName, tiersJson ? *tiersJson : empty);
    loadTiers(tiersRoot, campaign, neutral);
    loadMultiplayer(tiersRoot, campaign, neutral);

    // Slots are numbered by level index, 1 to 101, and slot 0 stays unused. Levels may therefore
    // come from the files in any order; sources remembers which file filled a slot.
    std::vector<std::optional<LevelDefinition>> levels(levelCount + 1);
    std::vector<std::string> sources(levelCount + 1);
    const auto files = levelFiles(folder);
    if (files.empty()) faults.report(folder.filename().string(), "levels_*.json", "no level files found");
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        const auto root = readJson(path, faults);
        if (!root) continue;
        const Fields list = Fields(faults, name, *root).sub("levels");
        if (!list.value().is_array()) {
            list.fault("missing or not a list");
            continue;
        }
        for (std::size_t i = 0; i < list.value().size(); ++i) {
            int index = 0;
            auto level = parseLevel(list.child(list.value()[i], fmt::format("[{}]", i)), index);
            if (!level) continue;
            // The first level read for an index wins. Testing before checkLevel spares the
            // rejected copy a round of faults about its contents.
            if (levels[static_cast<std::size_t>(index)]) {
                faults.report(name, fmt::format("levels[{}].index", i),
                              fmt::format("level {} is also in {}; this one is skipped", index,
                                          sources[static_cast<std::size_t>(index)]));
                continue;
            }
            checkLevel(*level, index, campaign, neutral, Fields(faults, name, empty, fmt::format("level {}", index)));
            levels[static_cast<std::size_t>(index)] = std::move(level);
            sources[static_cast<std::size_t>(index)] = name;
        }
    }

    for (int index = 1; index <= levelCount; ++index) {
        auto& slot = levels[static_cast<std::size_t>(index)];
        // A missing level is filled with an empty one instead of being left out, so the list has
        // no gaps and later levels keep their places.
        if (!slot) {
            faults.report(folder.filename().string(), fmt::format("level {}", index),
                          "missing from the level files; it is played without enemies");
            slot.emplace();
            slot->timeBeforeNextLevel = fallbackTimeBeforeNextLevel;
        }
        slot->conversationKey = conversationKeyOf(index);
        // Calling an empty std::function throws, so without a lookup the conversation simply stays
        // unset.
        if (conversations) slot->conversation = conversations(slot->conversationKey);
        // Levels are finished here and become const. Whoever holds such a pointer keeps the old
        // level alive when a later run replaces the list.
        campaign.levels.push_back(std::make_shared<const LevelDefinition>(std::move(*slot)));
    }
    campaign.errors = faults.all();
    return campaign;
}

std::filesystem::path defaultFolder() { return dataFolder() / "campaign"; }

void setConversationLookup(ConversationLookup lookup) { installedLookup = std::move(lookup); }

std::vector<std::string> run() { return run(defaultFolder()); }

std::vector<std::string> run(const std::filesystem::path& folder) {
    // The whole load finishes before the first table changes; if it throws, the old tables stay as
    // they were.
    Campaign campaign = load(folder, installedLookup);
    LEVELS = std::move(campaign.levels);
    MULTIPLAYER_LEVELS = std::move(campaign.multiplayerLevels);
    MULTIPLAYER_SPAWNS = std::move(campaign.multiplayerSpawns);
    ranOnce = true;
    // The explicit move is needed because a member of a local object is copied on return
    // otherwise.
    return std::move(campaign.errors);
}

bool hasRun() { return ranOnce; }

// The returned faults are dropped here; they have been logged during the load. Once a run has
// happened, changed files or a new lookup are not picked up through this call.
void ensureRun() {
    if (!ranOnce) run();
}

} // namespace levelsLoader
} // namespace velmar
