#pragma once
// levelsLoader: builds the campaign tables LEVELS, MULTIPLAYER_LEVELS and MULTIPLAYER_SPAWNS
// from the files of data/campaign (tiers.json and levels_*.json), checks them, gives every
// definition without resistances the default of its kind and tier, and attaches each level's
// conversation. Every run reads the files anew and replaces the tables whole.

#include "game/content/levelData.hpp"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// The campaign's levels; LEVELS.at(stats.level) is the level being played.
extern LevelList LEVELS;
// The two-player stages, in order (stage k is MULTIPLAYER_LEVELS[k - 1]).
extern std::vector<MultiplayerStage> MULTIPLAYER_LEVELS;
// The delays in ms between the successive pairs of enemies of a two-player match.
extern std::vector<double> MULTIPLAYER_SPAWNS;

namespace levelsLoader {

// The number of levels of the campaign; index levelCount + 1 means it is won.
inline constexpr int levelCount = 101;
inline constexpr int tierCount = 7;

// Whether a definition's `image` names one of the nine enemy kinds (enemyKindNames()).
bool isEnemyKind(std::string_view image);

// The resistance tier (1 ... 7) of a level index.
int tierOfLevel(int index);
// The key a level's conversation is stored under: "prologue" for index 1, else index - 1.
std::string conversationKeyOf(int index);

// Finds a stored conversation by its key; null when there is none.
using ConversationLookup = std::function<std::shared_ptr<const Conversation>(const std::string& key)>;

// One tier: the default resistances of each kind.
using TierTable = std::map<std::string, ResistancesPtr, std::less<>>;

// Everything one load builds.
struct Campaign {
    LevelList levels;
    std::array<TierTable, tierCount> tiers; // tiers[t - 1] is tier t
    std::vector<MultiplayerStage> multiplayerLevels;
    std::vector<double> multiplayerSpawns;
    // Every fault found, as logged ("<file>: <field>: <problem>", or "<file>:<line>:<column>: <problem>"
    // for a file that is not JSON); each was mended.
    std::vector<std::string> errors;

    // The default entry of a kind in tier t, or null.
    ResistancesPtr tierEntry(int tier, std::string_view kind) const;
};

// Reads and checks the campaign in a folder. Each fault is logged as an ERROR naming the file
// and the field, and mended: an unknown kind or a tier without the kind gets neutral resistances
// (1, no special immunity), an unknown wave or summon id is skipped, a wrong enemyCount is set to
// what the waves bring, a level missing from the files is played empty.
Campaign load(const std::filesystem::path& folder, const ConversationLookup& conversations = {});

// The folder the game reads: data/campaign.
std::filesystem::path defaultFolder();

// The conversation lookup that run() uses; set by the storyline module. Without one no level
// gets a conversation.
void setConversationLookup(ConversationLookup lookup);

// Running the module: loads the campaign from the folder (default: defaultFolder()) and replaces
// LEVELS, MULTIPLAYER_LEVELS and MULTIPLAYER_SPAWNS with the fresh tables. Returns the faults found.
std::vector<std::string> run();
std::vector<std::string> run(const std::filesystem::path& folder);
// Whether run() has built the tables in this process.
bool hasRun();
// Runs the module unless it has run already (the two-player mode).
void ensureRun();

} // namespace levelsLoader
} // namespace velmar
