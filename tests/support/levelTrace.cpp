/*
 * Follows the enemies of the layer from frame to frame by their address, and writes snapshots of
 * the field and a closing summary per kind to one stream. hit() gathers the damage dealt since the
 * last frame() call; frame() reads it as the cause of any death it finds and then empties it, so a
 * frame's hits have to be reported before its frame(). A life stays in lives_ until its address is
 * used again, and finish() joins those left there with done_ and adds them up under the text
 * kindOf() makes.
 */
#include "tests/support/levelTrace.hpp"

#include "game/combat/enemy.hpp"

#include <cstdio>
#include <string>

namespace velmar::testing {

namespace {

// A kind of the level: its image and its full hit points (two variants of one image differ in them).
std::string kindOf(const Enemy& enemy) {
    const auto& s = *enemy.settings;
    return s.name + (s.isSummoned ? "*" : "") + "/" + std::to_string(static_cast<long long>(s.maxHp));
}

std::string source(const HitRecord& hit) {
    if (hit.powerSpell) return "power";
    if (hit.hitType == HitType::arrow) return "arrow";
    return "area";
}

std::string fixed(double value, int decimals = 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

LevelTrace::LevelTrace(std::ostream& out, int index) : out_(out), index_(index) {
    out_ << "trace of index " << index_ << ": every 2 s the wall, the lives, per kind alive (lowest y);"
         << " the field runs down to y 460\n";
}

void LevelTrace::hit(const HitRecord& hit, double hpLost) { frameHits_[source(hit)] += hpLost; }

void LevelTrace::frame(double ms, double wallHp, int lives) {
    bool ray = false;
    for (const auto& enemy : enemiesOfLayer()) {
        if (!enemy->settings) continue;
        const auto& s = *enemy->settings;
        auto [it, fresh] = lives_.try_emplace(enemy.get());
        Life& life = it->second;
        // The weak pointer tells a reused address apart, as it no longer locks to this enemy once
        // the old one is freed.
        if (!fresh && life.enemy.lock() != enemy) {
            // The address of one gone: a new enemy.
            done_.push_back(life);
            life = Life{};
            fresh = true;
        }
        if (fresh) {
            life.kind = kindOf(*enemy);
            life.bornMs = ms;
            life.enemy = enemy;
        }
        const double y = enemy->localToContent({0, 0}).y;
        // Taken only while alive, so diedY is the place in the last living frame, wherever the
        // body goes afterwards.
        if (s.isAlive) life.lastY = y;
        if (!s.isAlive && life.diedMs < 0) {
            life.diedMs = ms;
            life.diedY = life.lastY;
            std::string by;
            // Every hit of the frame counts, on whichever enemy: if an arrow strikes one and an
            // area kills another, the death reads "area+arrow", in the map's alphabetical order.
            for (const auto& [name, hp] : frameHits_)
                if (hp > 0) by += (by.empty() ? "" : "+") + name;
            life.killedBy = by.empty() ? (s.enemyType == "suicidal" ? "blast" : "status") : by;
        }
        if (s.darkBoss && s.darkBossAttack) ray = true;
    }
    if (ray != rayOn_) {
        out_ << "  " << fixed(ms / 1000, 1) << " s: the dark boss's ray " << (ray ? "fires" : "ends") << ", wall "
             << fixed(wallHp) << "\n";
        rayOn_ = ray;
    }
    // The starting -1 lets the first frame only set the level, and a rise does not offset earlier
    // losses: 100, 90, 95, 80 adds 10 and then 15.
    if (lastWall_ >= 0 && wallHp < lastWall_) wallBy_[ray ? "the ray" : "blows and blasts"] += lastWall_ - wallHp;
    lastWall_ = wallHp;
    frameHits_.clear();
    if (ms >= nextSnapshot_) {
        snapshot(ms, wallHp, lives);
        // Counted from this frame: a snapshot at 2010 ms puts the next at 4010 or later.
        nextSnapshot_ = ms + 2000;
    }
}

void LevelTrace::snapshot(double ms, double wallHp, int lives) const {
    std::map<std::string, std::pair<int, double>> alive;
    std::string boss;
    for (const auto& enemy : enemiesOfLayer()) {
        if (!enemy->isAlive()) continue;
        const double y = enemy->localToContent({0, 0}).y;
        auto& [count, lowest] = alive[kindOf(*enemy)];
        ++count;
        // The pair starts at zero, so the first enemy has to set y itself; one at y -40 would
        // otherwise show as 0.
        lowest = count == 1 ? y : std::max(lowest, y);
        if (enemy->settings->darkBoss)
            boss = " boss hp " + fixed(enemy->settings->hp) + " at y " + fixed(y) + " " + enemy->currentSequence();
    }
    out_ << "  " << fixed(ms / 1000, 1) << " s: wall " << fixed(wallHp) << ", lives " << lives << boss << ";";
    for (const auto& [kind, at] : alive) out_ << " " << kind << " x" << at.first << " (" << fixed(at.second) << ")";
    out_ << "\n";
}

void LevelTrace::finish(double ms, bool won) {
    std::map<std::string, KindSummary> kinds;
    // Enemies still listed are copied in, so a second call would count them twice.
    for (const auto& [key, life] : lives_) done_.push_back(life);
    for (const auto& life : done_) {
        KindSummary& k = kinds[life.kind];
        ++k.count;
        if (life.diedMs < 0) continue;
        ++k.died;
        k.lifeMs += life.diedMs - life.bornMs;
        k.diedY += life.diedY;
        ++k.killedBy[life.killedBy];
    }
    out_ << "  index " << index_ << (won ? " won" : " lost") << " in " << fixed(ms / 1000, 1) << " s\n";
    for (const auto& [kind, k] : kinds) {
        out_ << "  " << kind << ": " << k.count << " came, " << k.died << " died";
        if (k.died > 0)
            out_ << " after " << fixed(k.lifeMs / k.died / 1000, 1) << " s on average, at y " << fixed(k.diedY / k.died);
        for (const auto& [by, n] : k.killedBy) out_ << ", " << by << " " << n;
        out_ << "\n";
    }
    for (const auto& [by, hp] : wallBy_) out_ << "  the wall lost " << fixed(hp) << " to " << by << "\n";
}

} // namespace velmar::testing
