// The campaign run: the real program, headless on the manual clock, played by the simulated player
// from a new game up to a last level along one upgrade path. Writes one JSON document: per level what
// the player did and what the level asked (its hit points and spawning time), and per level the
// arrows' damage per second the owned armory gives.
//
//   velmar_campaign_run --path arrows|magic|balanced [--last 101] [--seed 7] [--out FILE] [--data-dir DIR]
//                       [--trace INDEX]   (a trace of that level's attempts on standard error)

#include "tests/support/simulatedPlayer.hpp"

#include "game/content/armoryProperties.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

namespace {

using namespace velmar;
using namespace velmar::testing;

struct Arguments {
    UpgradePath path = UpgradePath::balanced;
    int last = 101;
    std::uint32_t seed = 7;
    std::string out;
    int trace = 0;
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "velmar-campaign-run";
};

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view key = argv[i];
        const std::string value = argv[i + 1];
        try {
            if (key == "--path") {
                const auto path = pathNamed(value);
                if (!path) return false;
                args.path = *path;
            } else if (key == "--last") {
                args.last = std::stoi(value);
            } else if (key == "--seed") {
                args.seed = static_cast<std::uint32_t>(std::stoul(value));
            } else if (key == "--out") {
                args.out = value;
            } else if (key == "--trace") {
                args.trace = std::stoi(value);
            } else if (key == "--data-dir") {
                args.dataDir = value;
            } else {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return argc % 2 == 1;
}

// What a level asks: the hit points of the enemies its waves bring and how long they come.
nlohmann::json levelDemand(int index) {
    const auto level = LEVELS.at(index);
    if (!level) return nullptr;
    double hp = 0;
    int enemies = 0;
    for (const auto& [id, enemy] : level->enemies) {
        hp += enemy.hp * enemy.enemyCount;
        enemies += enemy.enemyCount;
    }
    double spawnMs = 0;
    for (const auto& wave : level->order) spawnMs = std::max(spawnMs, wave.endTime());
    return {{"hpTotal", hp}, {"enemies", enemies}, {"spawnSeconds", spawnMs / 1000}};
}

double rowValue(std::string_view skill, int level, std::optional<double> SkillLevelRow::*field) {
    const auto row = skillRow(ARMORY, skill, level);
    return row && (*row).*field ? *((*row).*field) : 0;
}

// The owned archers' damage per second: archers / (reload + 0.15 s) x damage x 0.8 of a plausible aim,
// at most three shots a second without constant fire.
double arrowDamagePerSecond(const nlohmann::json& owned) {
    const int archersLevel = owned.value("archers", 1);
    const int strengthLevel = owned.value("strength", 1);
    const int speedLevel = owned.value("speed", 1);
    const int autofireLevel = owned.value("autofire", 1);
    const double archers = std::max(1.0, rowValue("addarcher", archersLevel, &SkillLevelRow::value));
    const double damage = rowValue("strength", strengthLevel, &SkillLevelRow::value);
    const double reload = rowValue("speed", speedLevel, &SkillLevelRow::timeBetweenAttacks);
    const auto autofire = skillRow(ARMORY, "autofire", autofireLevel);
    const bool constant = autofire && autofire->archerFollowTouch.value_or(false);
    double shots = archers / (reload + 0.15);
    if (!constant) shots = std::min(shots, 3.0);
    return shots * damage * 0.8;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::cerr << "usage: velmar_campaign_run --path arrows|magic|balanced [--last N] [--seed S] [--out FILE] "
                     "[--data-dir DIR] [--trace INDEX]\n";
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    ProgramRun run(args.dataDir, args.seed);
    if (!run.started()) {
        std::cerr << "the program did not start: " << run.failure() << "\n";
        return 1;
    }
    // The ERROR lines go to standard error, and the first of each kind into the document.
    std::map<std::string, std::string> errorKinds;
    VELMAR.error = true;
    velmar::log.setAppender([&errorKinds](const engine::log::Message& m) {
        if (m.level != engine::log::Level::Error && m.level != engine::log::Level::Fatal) return true;
        const std::string line = velmar::log.line(m);
        std::cerr << line << "\n";
        errorKinds.emplace(std::string(m.where.file_name()) + ":" + std::to_string(m.where.line()), line);
        return true;
    });
    SimulatedPlayer player(run, args.path, args.seed);
    if (args.trace > 0) player.traceLevel(args.trace, std::cerr);
    const bool played = player.playCampaign(args.last);

    nlohmann::json levels = nlohmann::json::array();
    for (const auto& record : player.records()) {
        auto entry = toJson(record);
        entry["demand"] = levelDemand(record.index);
        entry["arrowDps"] = arrowDamagePerSecond(record.owned);
        levels.push_back(std::move(entry));
    }
    // What every level of the band asks, played or not, so the curve shows where a run stopped.
    nlohmann::json campaign = nlohmann::json::array();
    for (int index = 2; index <= std::min(args.last, LEVELS.size()); ++index) {
        auto demand = levelDemand(index);
        demand["index"] = index;
        campaign.push_back(std::move(demand));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const nlohmann::json document = {{"path", std::string(pathName(args.path))},
                                     {"seed", args.seed},
                                     {"last", args.last},
                                     {"played", played},
                                     {"failure", player.failure()},
                                     {"failureDetail", player.failureDetail()},
                                     {"errors", run.errors()},
                                     {"errorKinds", errorKinds},
                                     {"wallClockSeconds", seconds},
                                     {"campaign", campaign},
                                     {"levels", levels}};
    if (args.out.empty()) {
        std::cout << document.dump(1) << "\n";
    } else {
        std::ofstream file(args.out);
        file << document.dump(1) << "\n";
        if (!file) {
            std::cerr << "could not write " << args.out << "\n";
            return 1;
        }
    }
    std::cerr << pathName(args.path) << ": " << player.records().size() << " levels in " << seconds << " s"
              << (played ? "" : " (stopped: " + player.failure() + "; " + player.failureDetail() + ")") << "\n";
    return played ? 0 : 1;
}
