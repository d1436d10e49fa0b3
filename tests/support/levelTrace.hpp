#pragma once
// A trace of one level as the simulated player plays it, for whoever tunes the campaign: every two
// seconds the wall, the lives and where each kind of enemy stands, the dark boss's state and ray; at the
// end, per kind, how many came, how long they lived, how far down the field they died and what the
// hits that frame were (arrows, areas, Power Spells), and how much the wall took from each kind.

#include "game/combat/damage.hpp"

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace velmar {
class Enemy;
}

namespace velmar::testing {

class LevelTrace {
public:
    LevelTrace(std::ostream& out, int index);
    // A hit on an enemy (from the combat's hit listener).
    void hit(const HitRecord& hit, double hpLost);
    // After every frame of the level: the game time from its start, the wall's hit points (negative
    // without a wall) and the lives left.
    void frame(double ms, double wallHp, int lives);
    // The summary per kind; called once at the level's end.
    void finish(double ms, bool won);

private:
    struct Life {
        std::string kind;
        double bornMs = 0;
        double diedMs = -1;
        double diedY = 0;
        std::string killedBy;
        double lastY = 0;
        std::weak_ptr<Enemy> enemy;
    };
    struct KindSummary {
        int count = 0;
        int died = 0;
        double lifeMs = 0;
        double diedY = 0;
        std::map<std::string, int> killedBy;
        double toWall = 0;
    };
    void snapshot(double ms, double wallHp, int lives) const;

    std::ostream& out_;
    int index_;
    std::map<const Enemy*, Life> lives_;
    std::vector<Life> done_;
    std::map<std::string, double> frameHits_; // this frame's hit points lost, by source
    std::map<std::string, double> wallBy_;    // hit points the wall lost, by the kind that struck
    double lastWall_ = -1;
    double nextSnapshot_ = 0;
    bool rayOn_ = false;
};

} // namespace velmar::testing
