#pragma once
// A plausible player over the campaign: the scripted player with a limited aim and a reaction time,
// who casts area spells and Power Spells, and between the levels spends its gold in the real shop
// scenes along one upgrade path. It plays from a new game, level after level, the game's own way
// (the between-levels panel, the shops, the next level) and records each level it plays. When the
// lives run out it loads slot 1 from the game-over scene, as a player would, and tries the level again.
// It plays offline: the score service is turned off for the run.

#include "tests/support/scriptedPlayer.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::testing {

enum class UpgradePath { arrowsFirst, magicFirst, balanced };

std::string_view pathName(UpgradePath path);
std::optional<UpgradePath> pathNamed(std::string_view name);
// The purchases of a path, in order ("strength", "ice", ...), read from tools/campaign/paths.json, which
// the campaign's design model writes; a step already at its top is skipped. Empty when the file is unreadable.
const std::vector<std::string>& pathSteps(UpgradePath path);

// The skill of a plausible player: about five shots a second, up to 12 units off, a third of a
// second to a second to react to a new target, spells on groups of three.
PlayerStyle plausibleStyle();

struct LevelRecord {
    int index = 0;            // the level's index (the player sees index - 1)
    int attempt = 1;          // 2 and more: played again after a load of slot 1
    bool won = false;
    int livesLost = 0;
    std::optional<double> lowestWallHp; // none: no fortification stood
    double wallHpAtStart = 0;
    double clearMs = 0;       // game time from the level's start to its clearing (or the loss)
    long long goldEarned = 0; // kills, drops and the level start's bonus
    long long goldSpent = 0;  // in the shops after the level
    double arrowDamage = 0;   // hit points taken by arrows
    double areaDamage = 0;    // by spells, burns, poisons and chains
    double powerDamage = 0;   // by Power Spells
    int areaCasts = 0;
    int powerSpells = 0;
    nlohmann::json owned;     // the levels owned while playing it
};

nlohmann::json toJson(const LevelRecord& record);

class SimulatedPlayer {
public:
    SimulatedPlayer(ProgramRun& run, UpgradePath path, std::uint32_t seed);
    ~SimulatedPlayer();
    SimulatedPlayer(const SimulatedPlayer&) = delete;
    SimulatedPlayer& operator=(const SimulatedPlayer&) = delete;

    // A new game from the menu, then every level up to `lastIndex` (or the game's end). One record a
    // level played, a lost one followed by its next attempt after the load; after `retries` lost
    // attempts of one level the run ends there. False when the flow stuck: the menu never led to play,
    // a level outlasted its frame limit, the shop or the load did not answer (`failure()` says where).
    bool playCampaign(int lastIndex, int retries = 2);

    // Writes a trace of every attempt of level `index` to `out` (tests/support/levelTrace.hpp).
    void traceLevel(int index, std::ostream& out) {
        traceIndex_ = index;
        traceOut_ = &out;
    }

    const std::vector<LevelRecord>& records() const { return records_; }
    // Where the flow stuck, in a line; the detail: the game's state then (the enemies left, the state document).
    const std::string& failure() const { return failure_; }
    const std::string& failureDetail() const { return failureDetail_; }
    ScriptedPlayer& hands() { return player_; }

private:
    bool playLevel(LevelRecord& record);
    bool visitShops(LevelRecord& record, bool again = false);
    bool loadSlotOne();
    void shop();
    void mendWall();
    bool buy(const std::string& kind);
    void chooseArrows();
    std::string bestArrows() const;
    void selectArrows(const std::string& element);
    bool fail(std::string why);

    ProgramRun& run_;
    UpgradePath path_;
    ScriptedPlayer player_;
    std::size_t nextStep_ = 0;
    std::size_t stepBeforeVisit_ = 0;
    std::vector<LevelRecord> records_;
    std::string failure_;
    std::string failureDetail_;
    bool rainbowArrows_ = false; // the arrows were turned to a rainbow enemy's element
    long long moneyBase_ = 0; // the gold held when the level began, before its bonus
    int traceIndex_ = 0;
    std::ostream* traceOut_ = nullptr;
};

} // namespace velmar::testing
