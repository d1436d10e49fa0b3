#pragma once
// shopTutorial: the shops' conversations, read once from data/conversations/shops.json when a shop
// first needs them: the hub's greeting, the armory's and the magic shop's tutorials, and the
// walkthrough hints a purchase can earn (armory: by shown level and type; magic: by new level).
// Every entry is forced. A broken part is left out with an ERROR line; the rest still plays.

#include "game/battle/conversation.hpp"

#include "engine/data/fields.hpp"

#include <filesystem>
#include <vector>

namespace velmar {

struct ShopTutorial {
    ConversationPtr choose;
    ConversationPtr armoryTutorial;
    ConversationPtr magicTutorial;
    // Each first entry carries `level`; the armory's also `type` (a skill or a combined type).
    std::vector<ConversationPtr> armoryWalkthrough;
    std::vector<ConversationPtr> magicWalkthrough;
};

// The armory walkthrough types a purchase of both archers and constant fire earns.
inline constexpr const char* addarcherWithAutofire = "addarcherwithautofire";
inline constexpr const char* autofireWithAddarcher = "autofirewithaddarcher";

// Reads a shop conversation file; a magic walkthrough whose level is the text "maxSpellLevel" takes
// `maxSpellLevel`. Faults go to `faults`.
ShopTutorial readShopTutorial(const std::filesystem::path& file, engine::data::Faults& faults, int maxSpellLevel);

std::filesystem::path shopTutorialFile();

// The shipped table, read on first call (ERROR lines for its faults).
const ShopTutorial& shopTutorial();
// Forgets the table, so the next call reads the file again (tests).
void resetShopTutorial();

} // namespace velmar
