#pragma once
// Save slots: slot n (1 to 6) is the storage box "saveGame<n>" holding the progress record `stats` in flat
// form under the 22 SaveSlot keys. Slot 1 is the automatic save. A slot is used when its "level" is above 0.

#include "game/foundation/globals.hpp"

#include "engine/storage/storage.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar {

// The 22 keys of a save slot, in the order they are written.
const std::array<std::string_view, 22>& saveSlotKeys();
constexpr int saveSlotCount = 6;

// "saveGame" followed by the slot number.
std::string saveSlotBoxName(int slot);

// The record in flat form: the 22 keys with their values, in key order. Absent optional fields give 0
// ("date": the empty text).
std::vector<std::pair<std::string_view, engine::storage::Value>> saveSlotValues(const Stats& record);

namespace saveGame {

// Stores the 22 keys of the record into the slot and saves its box, and in the same transaction sets
// restore point n of "statistics" anew from that box's current pairs: after any crash the slot and its
// restore point are both the old or both the new ones. Callers do not set the restore point themselves.
// False, with an ERROR line, for a slot outside 1 to 6 or when the write failed (then the slot and the
// restore point on disk are as they were).
bool save(int slot, const Stats& record);
// The level end's automatic save: slot 1 with restore point 1, as save(1, record).
bool autoSave(const Stats& record);

// The slot's record, shaped like `stats` with `date` (nothing for a slot that was never written),
// `powerSpellTimer`, `session` and `powerSpell` of `magic`. Missing keys are stored as 0 and the box saved,
// so an unused slot reads and stays as zeros (level 0). A damaged slot (a key holding something that is
// not a number, or a date that is neither a text nor a number) reads as zeros with an ERROR line and is
// left as it is on disk.
Stats load(int slot);

// Destroys every slot whose stored "session" equals the id; slots without a stored session are kept.
// Restore points stay. Answers how many slots were destroyed.
int reset(long long session);

} // namespace saveGame

} // namespace velmar
