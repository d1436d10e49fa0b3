/*
 * Looks up a record by key, treating a null map like a missing key.
 */
#include "game/content/spriteRecord.hpp"

namespace velmar {

RecordPtr findRecord(const AnimationMapPtr& map, std::string_view key) {
    if (!map) return nullptr;
    const auto it = map->find(key);
    return it == map->end() ? nullptr : it->second;
}

} // namespace velmar
