// The shipped campaign's difficulty curve, flyers, rainbow enemies and two-player stages, read from
// data/campaign as a player would meet them.
#include "game/content/enemyKinds.hpp"
#include "game/content/levelsLoader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace loader = velmar::levelsLoader;
using velmar::EnemyDefinition;
using velmar::LevelDefinition;

const loader::Campaign& campaign() {
    static const loader::Campaign loaded = loader::load(loader::defaultFolder());
    return loaded;
}

const LevelDefinition& level(int index) { return *campaign().levels.at(index); }

constexpr int lastRegular = loader::levelCount - 1;
constexpr double spikeLimit = 2.0;

bool isMilestone(int index) { return index >= 11 && index <= 91 && index % 10 == 1; }

// Hit points as plain arrows face them (over the plain resistance), three calls of every summoner's
// summons included; runners (one arrow of any element but fire kills them) and rainbow enemies left out.
double plainHp(const LevelDefinition& lvl) {
    double total = 0;
    const auto add = [&total](const EnemyDefinition& e, double count) {
        if (e.rainbow || e.enemyType == "suicidal") return;
        total += e.hp * count / e.resistances->regular.value;
    };
    for (const auto& [id, e] : lvl.enemies) {
        add(e, e.enemyCount);
        if (e.enemyToSummon) {
            if (const EnemyDefinition* s = lvl.enemy(*e.enemyToSummon))
                add(*s, 3.0 * e.enemyToSummonAmount.value_or(0) * e.enemyCount);
        }
    }
    return total;
}

using Variant = std::pair<std::string, std::string>; // kind and name

Variant variantOf(const EnemyDefinition& e) { return {e.image, e.enemyName.value_or("")}; }

// The levels whose waves bring a variant not met since index 2 (boss levels and rainbow enemies aside).
std::set<int> introducingLevels() {
    std::set<Variant> seen;
    std::set<int> out;
    for (int index = 2; index <= loader::levelCount; ++index) {
        std::set<Variant> here;
        for (const auto& wave : level(index).order) {
            const EnemyDefinition* e = level(index).enemy(wave.name);
            if (!e->rainbow) here.insert(variantOf(*e));
        }
        const bool fresh = std::any_of(here.begin(), here.end(), [&](const Variant& v) { return !seen.count(v); });
        if (index > 2 && !isMilestone(index) && fresh) out.insert(index);
        seen.insert(here.begin(), here.end());
    }
    return out;
}

std::vector<int> plainLevels() {
    const std::set<int> intro = introducingLevels();
    std::vector<int> out;
    for (int index = 2; index <= lastRegular; ++index) {
        if (!intro.count(index)) out.push_back(index);
    }
    return out;
}

TEST(CampaignCurve, NoLevelIsASpikeOrACliffAgainstItsNeighbours) {
    const std::vector<int> plain = plainLevels();
    for (std::size_t i = 1; i + 1 < plain.size(); ++i) {
        const double before = plainHp(level(plain[i - 1])), here = plainHp(level(plain[i])),
                     after = plainHp(level(plain[i + 1]));
        EXPECT_LE(here, spikeLimit * std::max(before, after)) << "index " << plain[i];
        EXPECT_GE(here * spikeLimit, std::min(before, after)) << "index " << plain[i];
    }
}

TEST(CampaignCurve, ALevelThatBringsSomethingNewIsGentlerThanTheNextOne) {
    const std::vector<int> plain = plainLevels();
    for (const int index : introducingLevels()) {
        const auto next = std::upper_bound(plain.begin(), plain.end(), index);
        if (next == plain.end()) continue;
        EXPECT_LE(plainHp(level(index)), plainHp(level(*next))) << "index " << index << " against " << *next;
    }
}

TEST(CampaignCurve, AVariantIsNoTougherWhereItIsIntroducedThanWhereItComesNext) {
    std::map<Variant, double> first;
    std::set<Variant> checked;
    for (int index = 2; index <= loader::levelCount; ++index) {
        for (const auto& [id, e] : level(index).enemies) {
            if (e.enemyCount == 0 || e.rainbow) continue;
            const Variant v = variantOf(e);
            if (!first.count(v)) {
                first[v] = e.hp;
            } else if (checked.insert(v).second) {
                EXPECT_LE(first[v], 1.25 * e.hp) << v.first << " " << v.second << " again at " << index;
            }
        }
    }
}

TEST(CampaignCurve, TheFinalLevelIsHarderThanTheLastRegularOneButNoCliff) {
    const auto total = [](const LevelDefinition& lvl) {
        double sum = 0;
        for (const auto& [id, e] : lvl.enemies) sum += e.hp * e.enemyCount;
        return sum;
    };
    const double last = total(level(lastRegular)), final = total(level(loader::levelCount));
    EXPECT_GT(final, last);
    EXPECT_LE(final, 1.6 * last);
}

TEST(CampaignCurve, NoLevelSendsMoreFlyersThanAPlayerCanStop) {
    // Each flyer that passes costs a life: at most eight in the waves, and a rainbow flyer or two.
    for (int index = 2; index <= loader::levelCount; ++index) {
        int flyers = 0, rainbowFlyers = 0;
        for (const auto& [id, e] : level(index).enemies) {
            if (e.enemyType != "flying") continue;
            (e.rainbow ? rainbowFlyers : flyers) += e.enemyCount;
        }
        EXPECT_LE(flyers, 8) << "index " << index;
        EXPECT_LE(rainbowFlyers, 2) << "index " << index;
    }
}

// Kills and the drops of a tenth of them (a summoner always drops).
double goldPaid(int from, int to) {
    double sum = 0;
    for (int index = from; index <= to; ++index) {
        for (const auto& [id, e] : level(index).enemies) {
            sum += static_cast<double>(e.money) * e.enemyCount * (e.enemyType == "summoner" ? 2.0 : 1.1);
        }
    }
    return sum;
}

TEST(CampaignCurve, RainbowEnemiesComeOnlyWhereEveryElementIsWellWithinReach) {
    // A rainbow enemy is hurt by one element only, drawn at random: every element at level 4
    // (an element arrow for a hundredth of the mana) must cost no more than a tenth of what the
    // campaign paid before it.
    const double everyElementTo4 = 4 * (20 + 80 + 500 + 2100);
    int rainbows = 0;
    for (int index = 2; index <= loader::levelCount; ++index) {
        for (const auto& [id, e] : level(index).enemies) {
            if (!e.rainbow) continue;
            ++rainbows;
            EXPECT_GE(index, 84) << id;
            EXPECT_LE(everyElementTo4, 0.1 * goldPaid(2, index - 1)) << "index " << index;
            EXPECT_LE(e.hp, 10) << "index " << index << " " << id; // element arrows do a thousandth
        }
    }
    EXPECT_GT(rainbows, 0);
}

TEST(CampaignCurve, TwoPlayerStagesKeepTheImmunitiesTheirKindHasInEveryTier) {
    int immunities = 0; // the ice monster's ice at least
    for (const auto& stage : campaign().multiplayerLevels) {
        for (const auto element : velmar::resistanceKeys) {
            bool always = true;
            for (int tier = 1; tier <= loader::tierCount; ++tier) {
                const auto entry = campaign().tierEntry(tier, stage.enemy.image);
                always = always && entry && entry->find(element)->resistSpecial;
            }
            if (always) {
                ++immunities;
                EXPECT_TRUE(stage.enemy.resistances->find(element)->resistSpecial)
                    << stage.enemy.image << " " << element;
            }
        }
    }
    EXPECT_GT(immunities, 0);
}

} // namespace
