/*
 * Lookups and small sums over the campaign's records: resistances by code or key, wave times,
 * enemies by id and levels by index.
 */
#include "game/content/levelData.hpp"

namespace velmar {

const Resistance& Resistances::of(int elementCode) const {
    switch (elementCode) {
    case 2: return fire;
    case 3: return ice;
    case 4: return lightning;
    case 5: return poison;
    default: return regular;
    }
}

const Resistance* Resistances::find(std::string_view element) const {
    // Shares the lookup below. Casting const away does no harm because that function only picks an
    // address and writes nothing.
    return const_cast<Resistances*>(this)->find(element);
}

Resistance* Resistances::find(std::string_view element) {
    if (element == "regular") return &regular;
    if (element == "fire") return &fire;
    if (element == "ice") return &ice;
    if (element == "lightning") return &lightning;
    if (element == "poison") return &poison;
    return nullptr;
}

std::vector<double> SpawnWave::lineTimes() const {
    std::vector<double> times;
    const int n = lines();
    // A negative count would turn into a huge size in the cast, so it reserves 0.
    times.reserve(n > 0 ? static_cast<std::size_t>(n) : 0);
    for (int i = 0; i < n; ++i) times.push_back(start + delay.value_or(0) * i);
    return times;
}

double SpawnWave::endTime() const {
    if (lines() <= 1) return start;
    // With start 1000, delay 500 and 3 lines, the lines come at 1000, 1500 and 2000 and the wave
    // ends at 2500.
    return start + delay.value_or(0) * lines();
}

const EnemyDefinition* LevelDefinition::enemy(const std::string& id) const {
    const auto it = enemies.find(id);
    return it == enemies.end() ? nullptr : &it->second;
}

int LevelDefinition::numberOfEnemies() const {
    int sum = 0;
    for (const auto& [id, definition] : enemies) sum += definition.enemyCount;
    return sum;
}

LevelPtr LevelList::at(int index) const {
    if (index < 1 || index > size()) return nullptr;
    // Levels count from 1, so level 1 is in slot 0.
    return levels_[static_cast<std::size_t>(index - 1)];
}

} // namespace velmar
