#include "game/content/levelsLoader.hpp"

#include "game/content/enemyKinds.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace velmar {

LevelList LEVELS;
std::vector<MultiplayerStage> MULTIPLAYER_LEVELS;
std::vector<double> MULTIPLAYER_SPAWNS;

namespace levelsLoader {

namespace {

using json = nlohmann::json;

ConversationLookup installedLookup;
bool ranOnce = false;

constexpr double fallbackDelay = 1000;          // a multi-line wave without its delay
constexpr double fallbackTimeBeforeNextLevel = 2000;
constexpr double fallbackSpawnDelay = 3000;     // a two-player match without spawn delays
constexpr int fallbackStageMinX = 16;           // the default line span of 0.9 of 320 units
constexpr int fallbackStageMaxX = 304;

// Collects the faults of one load: each goes to the log and to the campaign's list.
class Faults {
public:
    explicit Faults(std::vector<std::string>& out) : out_(out) {}
    void report(std::string_view file, std::string_view field, std::string_view problem) {
        std::string text = fmt::format("{}: {}: {}", file, field, problem);
        log.error("{}", text);
        out_.push_back(std::move(text));
    }

private:
    std::vector<std::string>& out_;
};

// Reads fields of one JSON object, reporting every fault under the file and a field path.
class Fields {
public:
    Fields(Faults& faults, std::string file, std::string path)
        : faults_(faults), file_(std::move(file)), path_(std::move(path)) {}

    Fields sub(std::string_view name) const { return Fields(faults_, file_, join(name)); }
    // The same file under another path.
    Fields at(std::string path) const { return Fields(faults_, file_, std::move(path)); }
    void fault(std::string_view field, std::string_view problem) const { faults_.report(file_, join(field), problem); }
    void fault(std::string_view problem) const { faults_.report(file_, path_, problem); }

    // A number, when present and a number; a present value of another type is a fault.
    std::optional<double> number(const json& object, const char* key) const {
        const auto it = object.find(key);
        if (it == object.end()) return std::nullopt;
        if (!it->is_number()) {
            fault(key, "must be a number");
            return std::nullopt;
        }
        return it->get<double>();
    }
    double number(const json& object, const char* key, double fallback) const {
        return required(object, key, fallback, [&] { return number(object, key); });
    }
    std::optional<int> whole(const json& object, const char* key) const {
        const auto it = object.find(key);
        if (it == object.end()) return std::nullopt;
        if (!it->is_number()) {
            fault(key, "must be a whole number");
            return std::nullopt;
        }
        const double value = it->get<double>();
        if (std::floor(value) != value || std::abs(value) > 1e9) {
            fault(key, "must be a whole number");
            return std::nullopt;
        }
        return static_cast<int>(value);
    }
    int whole(const json& object, const char* key, int fallback) const {
        return required(object, key, fallback, [&] { return whole(object, key); });
    }
    std::optional<bool> boolean(const json& object, const char* key) const {
        const auto it = object.find(key);
        if (it == object.end()) return std::nullopt;
        if (!it->is_boolean()) {
            fault(key, "must be true or false");
            return std::nullopt;
        }
        return it->get<bool>();
    }
    std::optional<std::string> text(const json& object, const char* key) const {
        const auto it = object.find(key);
        if (it == object.end()) return std::nullopt;
        if (!it->is_string()) {
            fault(key, "must be a text");
            return std::nullopt;
        }
        return it->get<std::string>();
    }

private:
    // A field that must be there: a missing one is a fault and gives the fallback, so does a bad one.
    template <typename T, typename Read>
    T required(const json& object, const char* key, T fallback, Read read) const {
        if (!object.contains(key)) {
            fault(key, fmt::format("missing; {} is used", fallback));
            return fallback;
        }
        return read().value_or(fallback);
    }

    std::string join(std::string_view name) const {
        if (path_.empty()) return std::string(name);
        if (name.starts_with('[')) return path_ + std::string(name);
        return path_ + "." + std::string(name);
    }

    Faults& faults_;
    std::string file_;
    std::string path_;
};

std::optional<json> readJson(const std::filesystem::path& file, Faults& faults) {
    const std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        faults.report(name, "file", "cannot be read");
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    json parsed = json::parse(buffer.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        faults.report(name, "file", "is not a JSON object");
        return std::nullopt;
    }
    return parsed;
}

// A full Resistances record; each missing or broken element is neutral.
Resistances parseResistances(const json& value, const Fields& fields) {
    Resistances result;
    if (!value.is_object()) {
        fields.fault("must be a table of the five elements");
        return result;
    }
    for (const auto key : resistanceKeys) {
        const std::string name(key);
        Resistance& entry = *result.find(key);
        const auto it = value.find(name);
        if (it == value.end() || !it->is_object()) {
            fields.fault(name, "missing; neutral (1, no special immunity) is used");
            continue;
        }
        const Fields element = fields.sub(name);
        const auto factor = element.number(*it, "value");
        if (!factor || *factor < 0) {
            element.fault("value", "must be a number of 0 or more; 1 is used");
        } else {
            entry.value = *factor;
        }
        entry.resistSpecial = element.boolean(*it, "resistSpecial").value_or(false);
    }
    for (const auto& [name, unused] : value.items()) {
        if (result.find(name) == nullptr) fields.fault(name, "is not an element");
    }
    return result;
}

// One definition as written; resistances stay unset unless it brings its own.
EnemyDefinition parseEnemy(const json& value, const Fields& fields, bool stage) {
    EnemyDefinition d;
    if (const auto image = fields.text(value, "image")) {
        d.image = *image;
    } else if (!value.contains("image")) {
        fields.fault("image", "missing");
    }
    if (const auto type = fields.text(value, "enemyType")) {
        d.enemyType = *type;
    } else if (!value.contains("enemyType")) {
        fields.fault("enemyType", "missing; \"regular\" is used");
    }
    d.enemyName = fields.text(value, "enemyName");
    if (stage) {
        d.enemyCount = fields.whole(value, "enemyCount").value_or(0);
    } else {
        d.enemyCount = fields.whole(value, "enemyCount", 0);
    }
    d.hp = fields.number(value, "hp", 1);
    if (d.hp <= 0) {
        fields.fault("hp", "must be above 0; 1 is used");
        d.hp = 1;
    }
    d.damage = fields.number(value, "damage", 0);
    d.damageType = fields.whole(value, "damageType", 1);
    if (d.damageType < 1 || d.damageType > 5) {
        fields.fault("damageType", "must be an element code from 1 to 5; 1 is used");
        d.damageType = 1;
    }
    d.speed = fields.number(value, "speed", 1);
    if (d.speed <= 0) {
        fields.fault("speed", "must be above 0; 1 is used");
        d.speed = 1;
    }
    if (const auto it = value.find("scale"); it == value.end()) {
        fields.fault("scale", "missing; 1 is used");
    } else if (it->is_number() && it->get<double>() > 0) {
        d.scale.lowest = d.scale.highest = it->get<double>();
    } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number() &&
               (*it)[0].get<double>() > 0 && (*it)[0].get<double>() <= (*it)[1].get<double>()) {
        d.scale = {(*it)[0].get<double>(), (*it)[1].get<double>(), true};
    } else {
        fields.fault("scale", "must be a number above 0 or a pair [lowest, highest]; 1 is used");
    }
    d.money = fields.whole(value, "money", 0);
    if (d.money < 0) {
        fields.fault("money", "must not be negative; 0 is used");
        d.money = 0;
    }
    d.delayBetweenAttacks = fields.number(value, "delayBetweenAttacks", 1000);
    if (const auto it = value.find("resistances"); it != value.end()) {
        d.resistances = std::make_shared<const Resistances>(parseResistances(*it, fields.sub("resistances")));
    }
    d.splashArea = fields.number(value, "splashArea");
    d.repair = fields.number(value, "repair");
    d.rainbow = fields.boolean(value, "rainbow").value_or(false);
    d.darkBoss = fields.boolean(value, "darkBoss").value_or(false);
    d.enemyToSummon = fields.text(value, "enemyToSummon");
    d.enemyToSummonAmount = fields.whole(value, "enemyToSummonAmount");
    d.minX = fields.whole(value, "minX");
    d.maxX = fields.whole(value, "maxX");
    return d;
}

// The rules every definition keeps, whatever its level; each fault is mended in place.
void checkKind(EnemyDefinition& d, const Fields& fields) {
    if (!d.image.empty() && !isEnemyKind(d.image)) {
        fields.fault("image", fmt::format("\"{}\" is not an enemy kind", d.image));
    }
    const bool bossImage = d.image == "dark_boss";
    const bool bossType = d.enemyType == "dark_boss";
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
    if (d.image == "creature" && d.enemyType != "summoner") {
        // The creature's reach throws nothing: summoning is its only attack.
        fields.fault("enemyType", "a creature must be a summoner; \"summoner\" is used");
        d.enemyType = "summoner";
    }
}

std::optional<SpawnWave> parseWave(const json& value, const Fields& fields) {
    if (!value.is_object()) {
        fields.fault("must be a table; the wave is skipped");
        return std::nullopt;
    }
    SpawnWave w;
    if (const auto name = fields.text(value, "name")) {
        w.name = *name;
    } else {
        if (!value.contains("name")) fields.fault("name", "missing; the wave is skipped");
        return std::nullopt;
    }
    w.start = fields.number(value, "start", 0);
    if (w.start < 0) {
        fields.fault("start", "must not be negative; 0 is used");
        w.start = 0;
    }
    const auto amount = fields.whole(value, "amount");
    if (!amount || *amount < 1) {
        fields.fault("amount", "must be a whole number of at least 1; 1 is used");
    } else {
        w.amount = *amount;
    }
    w.count = fields.whole(value, "count");
    if (w.count && *w.count < 1) {
        fields.fault("count", "must be at least 1; 1 is used");
        w.count = 1;
    }
    w.delay = fields.number(value, "delay");
    if (w.lines() > 1 && (!w.delay || *w.delay <= 0)) {
        fields.fault("delay", fmt::format("a wave of {} lines needs a delay above 0; {} is used", w.lines(),
                                          fallbackDelay));
        w.delay = fallbackDelay;
    }
    w.random = fields.boolean(value, "random");
    w.minDistance = fields.number(value, "minDistance");
    w.minX = fields.number(value, "minX");
    w.maxX = fields.number(value, "maxX");
    if (w.minX && w.maxX && *w.minX > *w.maxX) {
        fields.fault("minX", "lies right of maxX; the default span is used");
        w.minX.reset();
        w.maxX.reset();
    }
    w.width = fields.number(value, "width");
    if (w.width && *w.width <= 0) {
        fields.fault("width", "must be above 0; 0.9 is used");
        w.width.reset();
    }
    return w;
}

// Checks one level's ids and counts, and hands out resistances.
void checkLevel(LevelDefinition& level, int index, const Campaign& campaign, const ResistancesPtr& neutral,
                const Fields& fields) {
    // Waves must name a definition of the level.
    std::vector<SpawnWave> kept;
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

    std::map<std::string, int> brought;
    for (const SpawnWave& wave : level.order) brought[wave.name] += wave.enemies();

    const int tier = tierOfLevel(index);
    for (auto& [id, d] : level.enemies) {
        const Fields enemy = fields.sub("enemies." + id);
        checkKind(d, enemy);
        if (d.enemyType == "summoner") {
            if (!d.enemyToSummon) {
                enemy.fault("enemyToSummon", "missing: the summoner calls nobody");
            } else if (level.enemy(*d.enemyToSummon) == nullptr) {
                enemy.fault("enemyToSummon",
                            fmt::format("\"{}\" is not an enemy of this level; nobody is called", *d.enemyToSummon));
                d.enemyToSummon.reset();
            }
            if (!d.enemyToSummonAmount || *d.enemyToSummonAmount < 1) {
                enemy.fault("enemyToSummonAmount", "must be at least 1; 1 is used");
                d.enemyToSummonAmount = 1;
            }
        } else if (d.enemyToSummon && level.enemy(*d.enemyToSummon) == nullptr) {
            enemy.fault("enemyToSummon", fmt::format("\"{}\" is not an enemy of this level", *d.enemyToSummon));
            d.enemyToSummon.reset();
        }
        const int waves = brought.count(id) ? brought.at(id) : 0;
        if (d.enemyCount != waves) {
            enemy.fault("enemyCount", fmt::format("is {} but the waves bring {}; {} is used", d.enemyCount, waves,
                                                  waves));
            d.enemyCount = waves;
        }
        if (!d.resistances) {
            d.resistances = campaign.tierEntry(tier, d.image);
            if (!d.resistances) d.resistances = neutral;
        }
    }
}

std::optional<LevelDefinition> parseLevel(const json& value, const Fields& fields, int& index) {
    index = 0;
    if (!value.is_object()) {
        fields.fault("must be a table; skipped");
        return std::nullopt;
    }
    const auto number = fields.whole(value, "index");
    if (!number || *number < 1 || *number > levelCount) {
        fields.fault("index", fmt::format("must be a level index from 1 to {}; the level is skipped", levelCount));
        return std::nullopt;
    }
    index = *number;
    const Fields level = fields.at(fmt::format("level {}", index));
    LevelDefinition result;
    result.timeBeforeNextLevel = level.number(value, "timeBeforeNextLevel", fallbackTimeBeforeNextLevel);
    if (const auto it = value.find("enemies"); it != value.end() && it->is_object()) {
        for (const auto& [id, entry] : it->items()) {
            const Fields enemy = level.sub("enemies." + id);
            if (!entry.is_object()) {
                enemy.fault("must be a table; skipped");
                continue;
            }
            result.enemies.emplace(id, parseEnemy(entry, enemy, false));
        }
    } else {
        level.fault("enemies", "missing or not a table");
    }
    if (const auto it = value.find("order"); it != value.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            if (auto wave = parseWave((*it)[i], level.sub(fmt::format("order[{}]", i)))) {
                result.order.push_back(std::move(*wave));
            }
        }
    } else {
        level.fault("order", "missing or not a list");
    }
    return result;
}

void loadTiers(const json& root, const std::string& file, Campaign& campaign, const ResistancesPtr& neutral,
               Faults& faults) {
    const Fields fields(faults, file, "tiers");
    const auto it = root.find("tiers");
    const bool present = it != root.end() && it->is_object();
    if (!present) fields.fault("missing or not a table; every kind is neutral");
    for (int tier = 1; tier <= tierCount; ++tier) {
        TierTable& table = campaign.tiers[static_cast<std::size_t>(tier - 1)];
        const std::string key = std::to_string(tier);
        const json* entries = nullptr;
        if (present) {
            if (const auto t = it->find(key); t != it->end() && t->is_object()) {
                entries = &*t;
            } else {
                fields.fault(key, "missing; every kind is neutral in this tier");
            }
        }
        const Fields tierFields = fields.sub(key);
        for (const auto kind : enemyKindNames()) {
            const std::string name(kind);
            if (entries != nullptr) {
                if (const auto e = entries->find(name); e != entries->end()) {
                    table[name] = std::make_shared<const Resistances>(parseResistances(*e, tierFields.sub(name)));
                    continue;
                }
                tierFields.fault(name, "missing; neutral resistances (1, no special immunity) are used");
            }
            table[name] = neutral;
        }
        if (entries != nullptr) {
            for (const auto& [name, unused] : entries->items()) {
                if (!isEnemyKind(name)) tierFields.fault(name, "is not an enemy kind");
            }
        }
    }
    if (present) {
        for (const auto& [name, unused] : it->items()) {
            if (name.size() != 1 || name[0] < '1' || name[0] > '0' + tierCount) {
                fields.fault(name, "is not a tier from 1 to 7");
            }
        }
    }
}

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

void loadMultiplayer(const json& root, const std::string& file, Campaign& campaign, const ResistancesPtr& neutral,
                     Faults& faults) {
    const Fields stages(faults, file, "multiplayerLevels");
    if (const auto it = root.find("multiplayerLevels"); it != root.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& value = (*it)[i];
            const Fields fields = stages.sub(fmt::format("[{}]", i));
            if (!value.is_object() || !value.contains("enemy") || !value["enemy"].is_object()) {
                fields.fault("must be a table with an enemy; the stage is skipped");
                continue;
            }
            MultiplayerStage stage;
            stage.timeBeforeLevel = fields.number(value, "timeBeforeLevel", 5000);
            const Fields enemy = fields.sub("enemy");
            stage.enemy = parseEnemy(value["enemy"], enemy, true);
            checkKind(stage.enemy, enemy);
            if (stage.enemy.image == "creature" || !isEnemyKind(stage.enemy.image)) {
                enemy.fault("image", "a stage needs a kind that does not summon; the stage is skipped");
                continue;
            }
            if (stage.enemy.enemyType == "summoner") {
                enemy.fault("enemyType", "a stage enemy cannot summon; \"regular\" is used");
                stage.enemy.enemyType = "regular";
            }
            if (!stage.enemy.resistances) {
                enemy.fault("resistances", "missing; neutral resistances (1, no special immunity) are used");
                stage.enemy.resistances = neutral;
            }
            if (!stage.enemy.minX || !stage.enemy.maxX || *stage.enemy.minX > *stage.enemy.maxX) {
                enemy.fault("minX", fmt::format("minX and maxX must be whole numbers, minX not above maxX; "
                                                "{} to {} is used", fallbackStageMinX, fallbackStageMaxX));
                stage.enemy.minX = fallbackStageMinX;
                stage.enemy.maxX = fallbackStageMaxX;
            }
            campaign.multiplayerLevels.push_back(std::move(stage));
        }
    } else {
        stages.fault("missing or not a list");
    }
    if (campaign.multiplayerLevels.size() < 2) {
        stages.fault("needs at least two stages; the last one is repeated");
        if (campaign.multiplayerLevels.empty()) campaign.multiplayerLevels.push_back(defaultStage(neutral));
        campaign.multiplayerLevels.push_back(campaign.multiplayerLevels.back());
    }

    const Fields spawns(faults, file, "multiplayerSpawns");
    if (const auto it = root.find("multiplayerSpawns"); it != root.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& value = (*it)[i];
            if (!value.is_number() || value.get<double>() <= 0) {
                spawns.fault(fmt::format("[{}]", i), "must be a delay above 0 ms; skipped");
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
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("levels_") && name.ends_with(".json")) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

bool isEnemyKind(std::string_view image) {
    const auto& names = enemyKindNames();
    return std::find(names.begin(), names.end(), image) != names.end();
}

int tierOfLevel(int index) {
    if (index <= 1) return 1;
    if (index <= 9) return 2;
    if (index <= 19) return 3;
    if (index <= 34) return 4;
    if (index <= 59) return 5;
    if (index <= 91) return 6;
    return 7;
}

std::string conversationKeyOf(int index) { return index == 1 ? std::string("prologue") : std::to_string(index - 1); }

ResistancesPtr Campaign::tierEntry(int tier, std::string_view kind) const {
    if (tier < 1 || tier > tierCount) return nullptr;
    const TierTable& table = tiers[static_cast<std::size_t>(tier - 1)];
    const auto it = table.find(kind);
    return it == table.end() ? nullptr : it->second;
}

Campaign load(const std::filesystem::path& folder, const ConversationLookup& conversations) {
    Campaign campaign;
    Faults faults(campaign.errors);
    const auto neutral = std::make_shared<const Resistances>();

    const std::string tiersName = "tiers.json";
    const auto tiersJson = readJson(folder / tiersName, faults);
    const json empty = json::object();
    loadTiers(tiersJson ? *tiersJson : empty, tiersName, campaign, neutral, faults);
    loadMultiplayer(tiersJson ? *tiersJson : empty, tiersName, campaign, neutral, faults);

    std::vector<std::optional<LevelDefinition>> levels(levelCount + 1);
    std::vector<std::string> sources(levelCount + 1);
    const auto files = levelFiles(folder);
    if (files.empty()) faults.report(folder.filename().string(), "levels_*.json", "no level files found");
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        const auto root = readJson(path, faults);
        if (!root) continue;
        const auto list = root->find("levels");
        if (list == root->end() || !list->is_array()) {
            faults.report(name, "levels", "missing or not a list");
            continue;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            int index = 0;
            auto level = parseLevel((*list)[i], Fields(faults, name, fmt::format("levels[{}]", i)), index);
            if (!level) continue;
            if (levels[static_cast<std::size_t>(index)]) {
                faults.report(name, fmt::format("levels[{}].index", i),
                              fmt::format("level {} is also in {}; this one is skipped", index,
                                          sources[static_cast<std::size_t>(index)]));
                continue;
            }
            checkLevel(*level, index, campaign, neutral, Fields(faults, name, fmt::format("level {}", index)));
            levels[static_cast<std::size_t>(index)] = std::move(level);
            sources[static_cast<std::size_t>(index)] = name;
        }
    }

    for (int index = 1; index <= levelCount; ++index) {
        auto& slot = levels[static_cast<std::size_t>(index)];
        if (!slot) {
            faults.report(folder.filename().string(), fmt::format("level {}", index),
                          "missing from the level files; it is played without enemies");
            slot.emplace();
            slot->timeBeforeNextLevel = fallbackTimeBeforeNextLevel;
        }
        slot->conversationKey = conversationKeyOf(index);
        if (conversations) slot->conversation = conversations(slot->conversationKey);
        campaign.levels.push_back(std::make_shared<const LevelDefinition>(std::move(*slot)));
    }
    return campaign;
}

std::filesystem::path defaultFolder() { return dataFolder() / "campaign"; }

void setConversationLookup(ConversationLookup lookup) { installedLookup = std::move(lookup); }

std::vector<std::string> run() { return run(defaultFolder()); }

std::vector<std::string> run(const std::filesystem::path& folder) {
    Campaign campaign = load(folder, installedLookup);
    LEVELS = std::move(campaign.levels);
    MULTIPLAYER_LEVELS = std::move(campaign.multiplayerLevels);
    MULTIPLAYER_SPAWNS = std::move(campaign.multiplayerSpawns);
    ranOnce = true;
    return std::move(campaign.errors);
}

bool hasRun() { return ranOnce; }

void ensureRun() {
    if (!ranOnce) run();
}

} // namespace levelsLoader
} // namespace velmar
