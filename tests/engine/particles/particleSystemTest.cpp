/*
 * Tests the particle system in three ways: by time and counts, by the sounds it requests, and by
 * the pixels it draws. Fixture lets a harness step whole frames, and its death listener collects
 * where particles end; with still particles that is also where they were born. The sound tests
 * replace the player with a recorder that logs plays and stops. The drawing tests use no harness:
 * they call update themselves, render the stage with the software renderer and compare single
 * pixels with colours worked out by hand.
 */
#include "engine/particles/particleSystem.hpp"

#include "engine/display/render/softwareRenderer.hpp"
#include "engine/display/shapes.hpp"
#include "engine/testing/harness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::particles;

// A harness whose particle system is updated by the runtime, with one group to draw into.
struct Fixture {
    // Declared first and so destroyed last, after the particle system that was hooked into its
    // frames.
    Harness harness;
    // A fixed seed, so that random speeds, directions and birth places are the same in each run.
    std::shared_ptr<ParticleSystem> particles = ParticleSystem::create(7);
    std::shared_ptr<Group> layer = Group::create();
    std::vector<Vec2> deaths;

    Fixture() {
        particles->startAutoUpdate(harness.runtime().frameHooks());
        harness.stage()->insert(layer);
        harness.stepFrames(1); // the first frame has no time step
    }
    // Steps whole frames until the particle system's time reaches `ms`.
    void runUntil(double ms) {
        while (particles->nowMs() + 1e-9 < ms) harness.stepFrames(1);
    }
    // Registers the type as name + "Type", puts the emitter into the layer and collects its
    // deaths. A duration of 0 means that it emits until stopped. The listener keeps the address of
    // this fixture, so a Fixture must stay where it was built.
    void makeEmitter(const std::string& name, EmitterSettings settings, ParticleType type, double rate,
                     double duration, double delay = 0.0) {
        particles->newParticleType(name + "Type", std::move(type));
        particles->newEmitter(name, settings);
        particles->putEmitterInto(name, layer);
        // In a helper, ASSERT_TRUE leaves just the helper: the test goes on, but without a death
        // listener on this emitter.
        ASSERT_TRUE(particles->attachParticleType(name, name + "Type", rate, duration, delay));
        particles->setDeathListener(name, [this](Vec2 at) { deaths.push_back(at); });
    }
};

// With nothing but a life time set, a particle stays where it was born, so its death position
// tells its birth position.
ParticleType still(double life) {
    ParticleType t;
    t.lifeTime = life;
    return t;
}

TEST(EmitterActivity, EndsWhenTheLastDurationHasRunOut) {
    struct Case {
        double delay, duration, end;
    };
    // The end is the delay plus the duration, counted from the start: 500 + 500 = 1000 and 200 +
    // 100 = 300.
    for (const Case c : {Case{0, 1000, 1000}, Case{500, 500, 1000}, Case{200, 100, 300}}) {
        Fixture f;
        const double start = f.particles->nowMs();
        f.makeEmitter("e", {}, still(50), 20, c.duration, c.delay);
        EXPECT_FALSE(f.particles->isEmitterActive("e")) << "not active before its start";
        f.particles->startEmitter("e");
        EXPECT_TRUE(f.particles->isEmitterActive("e"));
        // runUntil stops at the first frame that reaches the time, so it can overshoot by nearly
        // one frame of 33.3 ms. A margin of 40 ms keeps this check before the end: 960 is reached
        // at 966.7, one frame short of 1000.
        f.runUntil(start + c.end - 40);
        EXPECT_TRUE(f.particles->isEmitterActive("e")) << "delay " << c.delay;
        f.runUntil(start + c.end);
        EXPECT_FALSE(f.particles->isEmitterActive("e")) << "delay " << c.delay;
        EXPECT_FALSE(f.particles->emitter("e")->isActive);
    }
}

TEST(EmitterActivity, StopEndsItAtOnceAndAStartRestartsTheDuration) {
    Fixture f;
    // A life of 5000 ms outlasts the test, so the live count can change by births alone.
    f.makeEmitter("e", {}, still(5000), 10, 1000);
    f.particles->startEmitter("e");
    f.runUntil(300);
    f.particles->stopEmitter("e");
    EXPECT_FALSE(f.particles->isEmitterActive("e"));
    const std::size_t alive = f.particles->emitter("e")->liveParticles;
    EXPECT_GT(alive, 0u);
    f.runUntil(600);
    EXPECT_EQ(f.particles->emitter("e")->liveParticles, alive) << "a stopped emitter emits nothing, particles live on";

    f.particles->startEmitter("e");
    const double restart = f.particles->nowMs();
    // The first run used up 300 of its 1000 ms. Had the second start carried on from there, the
    // emitter would end at restart + 700 and the check at 960 would fail.
    f.runUntil(restart + 960);
    EXPECT_TRUE(f.particles->isEmitterActive("e"));
    f.runUntil(restart + 1000);
    EXPECT_FALSE(f.particles->isEmitterActive("e"));
}

TEST(EmitterCycle, OneShotBurstsItsShareAtOnce) {
    Fixture f;
    f.makeEmitter("burst", {}, still(100), 50, 200);
    f.particles->startEmitter("burst", true);
    f.harness.stepFrames(1);
    EXPECT_EQ(f.particles->emitter("burst")->liveParticles, 10u) << "50 per second over 200 ms, all at once";
    // Ten times the duration, long enough for any further emission to show up among the deaths.
    f.runUntil(2000);
    EXPECT_EQ(f.deaths.size(), 10u) << "no more than the one burst";
    EXPECT_FALSE(f.particles->isEmitterActive("burst"));
}

TEST(EmitterCycle, LoopingRepeatsUntilStoppedWhileAPlainOneEmitsOnce) {
    for (const bool loop : {false, true}) {
        Fixture f;
        f.makeEmitter("e", {.loop = loop}, still(100), 10, 1000);
        f.particles->startEmitter("e");
        f.runUntil(3500);
        EXPECT_EQ(f.particles->isEmitterActive("e"), loop);
        // At 10 per second 35 particles are born in 3.5 seconds, and about one of them is still
        // within its 100 ms of life. The range leaves room for births and deaths that fall on the
        // edge of a frame.
        if (loop) {
            EXPECT_GE(f.deaths.size(), 33u);
            EXPECT_LE(f.deaths.size(), 35u);
        } else {
            EXPECT_EQ(f.deaths.size(), 10u) << "10 per second for one second";
        }
        f.particles->stopEmitter("e");
        // Dead and living together are all that were ever born. After the stop the living ones die
        // and none are added, so the deaths must end at exactly this number.
        const std::size_t total = f.deaths.size() + f.particles->emitter("e")->liveParticles;
        f.runUntil(5000);
        EXPECT_EQ(f.deaths.size(), total);
    }
}

TEST(DeathListener, GetsWhereEachParticleEndsItsLife) {
    struct Case {
        // Directions are degrees clockwise from up, and y grows downwards. Acceleration acts along
        // the direction, and in one second it adds half its value to the way: 40 + 80 / 2 = 80, so
        // y goes from 60 to 140. Gravity of 200 adds 200 / 2 = 100 to y.
        float direction, speed, acceleration, gravityY;
        Vec2 expected;
    };
    // From (50, 60) over one second of life.
    const Case cases[] = {
        {90, 100, 0, 0, {150, 60}},   // right
        {0, 100, 0, 0, {50, -40}},    // up
        {180, 40, 80, 0, {50, 140}},  // down, speeding up: 40 + 40
        {90, 0, 0, 200, {50, 160}},   // falling from rest
        {270, 50, 0, 0, {0, 60}},     // left
    };
    for (const Case& c : cases) {
        Fixture f;
        ParticleType t = still(1000);
        // Equal bounds take the randomness out of the speed, so the end point can be computed.
        t.speedMin = t.speedMax = c.speed;
        t.acceleration = c.acceleration;
        t.gravityY = c.gravityY;
        // Two per second for one second gives two particles. Both must end at the same place
        // although they are born at different times.
        f.makeEmitter("e", {.x = 50, .y = 60, .direction = c.direction}, t, 2, 1000);
        f.particles->startEmitter("e");
        f.runUntil(2600);
        ASSERT_EQ(f.deaths.size(), 2u) << "direction " << c.direction;
        for (const Vec2& at : f.deaths) {
            // At speed 100 a particle covers 3.3 pixels per frame, so a death reported one frame
            // late would miss this tolerance.
            EXPECT_NEAR(at.x, c.expected.x, 0.01) << "direction " << c.direction;
            EXPECT_NEAR(at.y, c.expected.y, 0.01) << "direction " << c.direction;
        }
    }
}

TEST(DeathListener, FollowsTheEmitterPositionAndCanBeReplaced) {
    Fixture f;
    ParticleType t = still(200);
    // A rate of 0 with a one-shot start gives a single particle, which makes it clear whose death
    // is reported.
    f.makeEmitter("e", {.x = 10, .y = 10}, t, 0, 100);
    f.particles->startEmitter("e", true);
    f.runUntil(300);
    ASSERT_EQ(f.deaths.size(), 1u);
    EXPECT_FLOAT_EQ(f.deaths[0].x, 10);

    std::vector<Vec2> second;
    f.particles->setDeathListener("e", [&](Vec2 at) { second.push_back(at); });
    // The emitter is moved before the second burst, so the new particle is born, and dies, at the
    // new place.
    f.particles->moveEmitter("e", 200, 300);
    EXPECT_FLOAT_EQ(f.particles->emitterPosition("e").x, 200);
    f.particles->startEmitter("e", true);
    f.runUntil(700);
    EXPECT_EQ(f.deaths.size(), 1u) << "the old listener is gone";
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FLOAT_EQ(second[0].x, 200);
    EXPECT_FLOAT_EQ(second[0].y, 300);
}

TEST(DeathListener, MayDeleteItsOwnEmitter) {
    Fixture f;
    f.makeEmitter("e", {}, still(100), 0, 100);
    int calls = 0;
    // The listener runs while the system is reporting a death, so deleting the emitter here takes
    // it away in the middle of that work. The system has to finish the update without touching it
    // again.
    f.particles->setDeathListener("e", [&](Vec2) {
        ++calls;
        f.particles->deleteEmitter("e");
    });
    f.particles->startEmitter("e", true); // a burst is at least one particle
    f.runUntil(500);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(f.particles->hasEmitter("e"));
}

TEST(Freeze, StopsMotionAndTimeAndWakeUpResumes) {
    Fixture f;
    ParticleType t = still(1000);
    t.speedMin = t.speedMax = 100;
    f.makeEmitter("e", {.x = 0, .y = 100, .direction = 90}, t, 0, 100);
    f.particles->startEmitter("e", true);
    f.runUntil(500);
    const double frozenAt = f.particles->nowMs();
    // The group's one child is the layer the emitter draws into, which is what makes the cast
    // valid. The reference holds no ownership: it is good only as long as the emitter's layer
    // stays in the group.
    const auto& layer = *std::static_pointer_cast<ParticleLayer>(f.layer->child(0));
    ASSERT_EQ(layer.particles.size(), 1u);
    const Vec2 before = layer.particles[0].position();

    f.particles->freeze();
    EXPECT_TRUE(f.particles->isFrozen());
    // Three times the particle's whole life passes in the harness; without the freeze it would
    // have died here.
    f.harness.stepMs(3000);
    EXPECT_DOUBLE_EQ(f.particles->nowMs(), frozenAt);
    ASSERT_EQ(layer.particles.size(), 1u);
    EXPECT_FLOAT_EQ(layer.particles[0].position().x, before.x);
    EXPECT_TRUE(f.deaths.empty());
    // The emitter's 100 ms had already run out before the freeze, and freezing must not bring it
    // back.
    EXPECT_TRUE(f.particles->isEmitterActive("e") == false);

    f.particles->wakeUp();
    f.harness.stepFrames(1);
    EXPECT_GT(layer.particles[0].position().x, before.x);
    // This is the system's own time, without the 3000 ms spent frozen. The particle still gets its
    // full second of motion and ends at 0 + 100 = 100.
    f.runUntil(1100);
    ASSERT_EQ(f.deaths.size(), 1u);
    EXPECT_NEAR(f.deaths[0].x, 100, 0.01);
}

TEST(Freeze, HoldsTheDurationOfAnActiveEmitter) {
    Fixture f;
    f.makeEmitter("e", {}, still(50), 10, 1000);
    f.particles->startEmitter("e");
    f.runUntil(500);
    f.particles->freeze();
    // 500 ms of the duration are used before the freeze. The 2000 ms here must not count, so the
    // emitter is still active and ends at 1000 in the system's time.
    f.harness.stepMs(2000);
    EXPECT_TRUE(f.particles->isEmitterActive("e"));
    f.particles->wakeUp();
    f.runUntil(1000);
    EXPECT_FALSE(f.particles->isEmitterActive("e"));
}

// Calls that act on an unknown name do nothing, and those that ask or set report it through false
// or an empty optional. Callers may therefore use a name whose emitter has already gone.
TEST(Names, UnknownEmittersAndTypesAreHarmless) {
    Fixture f;
    f.particles->deleteEmitter("nothing");
    f.particles->stopEmitter("nothing");
    f.particles->startEmitter("nothing");
    f.particles->moveEmitter("nothing", 1, 2);
    f.particles->attachSound("nothing", {.name = "x"});
    f.particles->setDeathListener("nothing", [](Vec2) {});
    EXPECT_FALSE(f.particles->isEmitterActive("nothing"));
    EXPECT_FALSE(f.particles->emitter("nothing").has_value());
    EXPECT_FALSE(f.particles->setParticleProperty("nothing", "lifeTime", 5));

    f.particles->newEmitter("e");
    EXPECT_FALSE(f.particles->attachParticleType("e", "noType", 1, 1));
    f.particles->newParticleType("t", still(10));
    EXPECT_FALSE(f.particles->setParticleProperty("t", "noSuchProperty", 5));
    EXPECT_TRUE(f.particles->setParticleProperty("t", "lifeTime", 5));
    EXPECT_DOUBLE_EQ(f.particles->particleType("t")->lifeTime, 5);
    // The emitter "e" has neither a type nor a group at this point, and updating it must still
    // work.
    f.harness.stepFrames(3);
}

TEST(Names, DeleteRemovesTheParticlesWithoutReportsAndANewEmitterReplacesTheOld) {
    Fixture f;
    f.makeEmitter("e", {}, still(500), 20, 1000);
    f.particles->startEmitter("e");
    // With a life of 500 ms nothing has died by 300, so any death counted later could only come
    // from the delete.
    f.runUntil(300);
    ASSERT_EQ(f.layer->numChildren(), 1u);
    f.particles->deleteEmitter("e");
    EXPECT_EQ(f.layer->numChildren(), 0u);
    EXPECT_FALSE(f.particles->hasEmitter("e"));
    f.runUntil(2000);
    EXPECT_TRUE(f.deaths.empty());

    f.makeEmitter("e", {}, still(500), 20, 1000);
    // The second emitter of the same name must take the first one's layer out of the group;
    // otherwise the group would have two children.
    f.makeEmitter("e", {}, still(500), 20, 1000);
    EXPECT_EQ(f.layer->numChildren(), 1u);
    EXPECT_EQ(f.particles->emitterCount(), 1u);
}

TEST(Names, AutoDestroyGoesOnceTheLastParticleHasDied) {
    Fixture f;
    f.makeEmitter("e", {.autoDestroy = true}, still(400), 10, 500);
    f.particles->startEmitter("e");
    // Emission ended at 500, but particles born shortly before that live for 400 ms more. The
    // emitter has to wait for them, and by 1000 the last one is gone.
    f.runUntil(600);
    EXPECT_TRUE(f.particles->hasEmitter("e")) << "its particles still live";
    f.runUntil(1000);
    EXPECT_FALSE(f.particles->hasEmitter("e"));
    EXPECT_EQ(f.layer->numChildren(), 0u);
}

TEST(Properties, EmissionRadiusIsSharedByEveryEmitterOfTheType) {
    Fixture f;
    f.particles->newParticleType("t", still(100));
    for (const char* name : {"a", "b"}) {
        f.particles->newEmitter(name, {.x = 100, .y = 100});
        f.particles->attachParticleType(name, "t", 100, 500);
        // The emitters are set up by hand and not through makeEmitter, because that would give
        // each its own type. Both report into the same list.
        f.particles->setDeathListener(name, [&](Vec2 at) { f.deaths.push_back(at); });
        f.particles->startEmitter(name);
    }
    // Changed after both emitters were attached and started but before the first frame. It takes
    // effect only if emitters look the type up instead of keeping a copy from the time of
    // attaching.
    ASSERT_TRUE(f.particles->setParticleProperty("t", "emissionRadius", 30));
    f.runUntil(1000);
    // Two emitters at 100 per second for half a second give 2 x 50 = 100.
    ASSERT_EQ(f.deaths.size(), 100u);
    float farthest = 0;
    for (const Vec2& at : f.deaths) farthest = std::max(farthest, std::hypot(at.x - 100, at.y - 100));
    EXPECT_LE(farthest, 30.001f);
    // The upper bound alone would also hold if the radius were ignored, so some particle must lie
    // beyond half of it.
    EXPECT_GT(farthest, 15.0f);
}

TEST(Properties, EmissionLineLiesAcrossTheDirection) {
    Fixture f;
    ParticleType t = still(100);
    t.emissionLine = 200;
    // The direction is down, so the line lies horizontally: 200 wide around x = 160, from 60 to
    // 260, with y staying at 50.
    f.makeEmitter("e", {.x = 160, .y = 50, .direction = 180}, t, 100, 500);
    f.particles->startEmitter("e");
    f.runUntil(1000);
    ASSERT_FALSE(f.deaths.empty());
    float minX = 1e9f, maxX = -1e9f;
    for (const Vec2& at : f.deaths) {
        EXPECT_NEAR(at.y, 50, 1e-3);
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
    }
    EXPECT_GE(minX, 60.0f);
    EXPECT_LE(maxX, 260.0f);
    // Fifty particles spread over 200 pixels should cover more than 150; if the line were ignored,
    // they would all share one x.
    EXPECT_GT(maxX - minX, 150.0f);
}

TEST(Repeatability, TheSameSeedGivesTheSameParticles) {
    std::vector<Vec2> runs[2];
    // Each run builds a new Fixture and so begins again from the same seed. Speed and direction
    // are both random here, and comparing by index checks the order of the deaths as well.
    for (auto& deaths : runs) {
        Fixture f;
        ParticleType t = still(300);
        t.speedMin = 20;
        t.speedMax = 80;
        t.directionSpread = 90;
        f.makeEmitter("e", {.x = 100, .y = 100}, t, 30, 500);
        f.particles->startEmitter("e");
        f.runUntil(1200);
        deaths = f.deaths;
    }
    // Must be an ASSERT, since the loop below uses the size of the first run to index the second.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_FLOAT_EQ(runs[0][i].x, runs[1][i].x);
        EXPECT_FLOAT_EQ(runs[0][i].y, runs[1][i].y);
    }
}

TEST(Lifecycle, ClearAndCleanUp) {
    Fixture f;
    // The duration of 0 keeps the emitter running, and the life of 5000 ms means that no particle
    // dies by itself before the end of the test.
    f.makeEmitter("e", {}, still(5000), 20, 0);
    f.particles->startEmitter("e");
    f.runUntil(500);
    EXPECT_GT(f.particles->liveParticles(), 0u);
    f.particles->clearParticles();
    EXPECT_EQ(f.particles->liveParticles(), 0u);
    EXPECT_TRUE(f.particles->isEmitterActive("e")) << "without a duration it emits until stopped";
    f.runUntil(800);
    EXPECT_GT(f.particles->liveParticles(), 0u);

    // Clears emitters, types and the layers in the group. The deaths stay empty, so neither this
    // nor clearParticles reports the removed particles as dead.
    f.particles->cleanUp();
    EXPECT_EQ(f.particles->emitterCount(), 0u);
    EXPECT_FALSE(f.particles->hasParticleType("eType"));
    EXPECT_EQ(f.layer->numChildren(), 0u);
    EXPECT_TRUE(f.deaths.empty());
}

// --- sounds ---

struct SoundLog {
    struct Play {
        SoundRequest request;
        double atMs;
    };
    std::vector<Play> plays;
    std::vector<std::pair<std::string, double>> stops;
};

// Makes a player that logs each request with the system's time. It holds references to the log and
// to the caller's pointer, so both must outlive its use. The returned stop function has its own
// copy of the name, because the request need not exist any more when the sound is stopped.
SoundPlayer recorder(SoundLog& log, const ParticleSystem*& system) {
    return [&log, &system](const SoundRequest& request) -> SoundStop {
        log.plays.push_back({request, system->nowMs()});
        return [&log, name = request.name](double fadeOut) { log.stops.emplace_back(name, fadeOut); };
    };
}

TEST(EmitterSound, PlaysAfterItsDelayAndFadesOutWhenTheEmitterStops) {
    Fixture f;
    SoundLog log;
    const ParticleSystem* system = f.particles.get();
    f.particles->setSoundPlayer(recorder(log, system));
    f.makeEmitter("ring", {}, still(100), 10, 5000);
    f.particles->startEmitter("ring");
    const double start = f.particles->nowMs();
    f.particles->attachSound("ring", {.name = "blaze", .delayMs = 500, .loops = -1, .fadeInMs = 1000,
                                      .fadeOutMs = 800});
    f.runUntil(start + 460); // frames of 33.3 ms: 466.7
    EXPECT_TRUE(log.plays.empty());
    // 500 ms are exactly 15 frames, so the sound is due on this frame and was not yet due on the
    // one before.
    f.runUntil(start + 500);
    ASSERT_EQ(log.plays.size(), 1u);
    EXPECT_EQ(log.plays[0].request.name, "blaze");
    EXPECT_EQ(log.plays[0].request.loops, -1);
    EXPECT_DOUBLE_EQ(log.plays[0].request.fadeInMs, 1000);
    EXPECT_NEAR(log.plays[0].atMs, start + 500, 1e-6);
    f.runUntil(start + 1500);
    EXPECT_EQ(log.plays.size(), 1u) << "played once";
    EXPECT_TRUE(log.stops.empty());

    // No frame is stepped before the check: stopping the emitter must stop the sound within the
    // call, with the fade time given when it was attached.
    f.particles->stopEmitter("ring");
    ASSERT_EQ(log.stops.size(), 1u);
    EXPECT_DOUBLE_EQ(log.stops[0].second, 800);
    f.particles->startEmitter("ring");
    f.runUntil(start + 4000);
    EXPECT_EQ(log.plays.size(), 1u) << "a stopped emitter forgets its sound";
}

TEST(EmitterSound, WaitsForTheStartAndEndsWithTheDurationOrTheDelete) {
    Fixture f;
    SoundLog log;
    const ParticleSystem* system = f.particles.get();
    f.particles->setSoundPlayer(recorder(log, system));
    f.makeEmitter("a", {}, still(100), 10, 1000);
    f.particles->attachSound("a", {.name = "ice", .fadeOutMs = 300});
    // 500 ms pass with the sound attached but the emitter idle, so its delay may not run out
    // before the start.
    f.runUntil(500);
    EXPECT_TRUE(log.plays.empty()) << "the emitter has not started";
    f.particles->startEmitter("a");
    f.harness.stepFrames(1);
    ASSERT_EQ(log.plays.size(), 1u);
    // Started at about 500 with a duration of 1000, the emitter ends at about 1500.
    f.runUntil(1600);
    ASSERT_EQ(log.stops.size(), 1u) << "ran out with its duration";
    EXPECT_DOUBLE_EQ(log.stops[0].second, 300);

    // With a duration of 0 this emitter does not run out, so the second stop can come from the
    // delete alone.
    f.makeEmitter("b", {}, still(100), 10, 0);
    f.particles->startEmitter("b");
    f.particles->attachSound("b", {.name = "poison", .fadeOutMs = 1000});
    f.harness.stepFrames(1);
    ASSERT_EQ(log.plays.size(), 2u);
    f.particles->deleteEmitter("b");
    ASSERT_EQ(log.stops.size(), 2u);
    EXPECT_EQ(log.stops[1].first, "poison");
}

TEST(EmitterSound, ATypeSoundPlaysAtEachBirth) {
    Fixture f;
    SoundLog log;
    const ParticleSystem* system = f.particles.get();
    f.particles->setSoundPlayer(recorder(log, system));
    ParticleType t = still(100);
    t.sound = "thunder";
    // Four per second for one second makes four births, each with a play of its own.
    f.makeEmitter("e", {}, t, 4, 1000);
    f.particles->startEmitter("e");
    f.runUntil(1500);
    ASSERT_EQ(log.plays.size(), 4u);
    EXPECT_EQ(log.plays[0].request.name, "thunder");
    EXPECT_EQ(log.plays[0].request.loops, 0);
}

// --- drawing ---

TEST(Drawing, ParticlesShowInTheirGroupAndAdditiveAddsOntoTheBackground) {
    for (const bool additive : {false, true}) {
        SoftwareRenderer renderer({.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480});
        ASSERT_TRUE(renderer.isReady());
        auto stage = Group::create();
        auto background = Rectangle::create(320, 480);
        background->setReferencePoint(ReferencePoint::TopLeft);
        background->setFillColor(0, 0, 200);
        stage->insert(background);
        auto group = Group::create();
        // The emitter's x of 100 appears at 110. The 20 pixel square then covers 100 to 120, which
        // puts the probe at 110 inside and the one at 135 outside.
        group->x = 10; // particles follow their group
        stage->insert(group);

        UniqueSurface surface = makeRgbaSurface(8, 8);
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 220, 0, 0, 255));
        auto particles = ParticleSystem::create(1);
        ParticleType t = still(10000);
        t.bitmap = Bitmap::fromSurface(std::move(surface));
        t.width = t.height = 20;
        t.additive = additive;
        particles->newParticleType("red", t);
        particles->newEmitter("e", {.x = 100, .y = 100});
        particles->putEmitterInto("e", group);
        particles->attachParticleType("e", "red", 0, 100);
        particles->startEmitter("e", true);
        // One step by hand is enough to bring out the burst; its 10 ms are nothing against a life
        // of 10000.
        particles->update(10);
        renderer.render(*stage);

        const auto inside = renderer.pixel(110, 100);
        ASSERT_TRUE(inside.has_value());
        EXPECT_EQ(inside->r, 220);
        // The picture has no blue. Blended, the opaque red replaces the background and leaves 0;
        // added, the background's 200 remains.
        EXPECT_EQ(inside->b, additive ? 200 : 0) << (additive ? "additive" : "blended");
        const auto outside = renderer.pixel(135, 100);
        EXPECT_EQ(outside->r, 0);
        EXPECT_EQ(outside->b, 200);
    }
}

// A 30 x 6 bar of one particle over a blue background, its group placed by `place`.
struct BarScene {
    SoftwareRenderer renderer{{.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480}};
    std::shared_ptr<Group> stage = Group::create();
    std::shared_ptr<Group> group = Group::create();
    std::shared_ptr<ParticleSystem> particles = ParticleSystem::create(1);

    // Overwrites the bitmap, life time and size of the given type and keeps the rest, such as
    // rotation, anchor, tint and additive. The one-shot burst at rate 0 yields one particle,
    // already born when the constructor returns.
    BarScene(ParticleType t, Vec2 at, Color picture = {220, 0, 0, 255}) {
        auto background = Rectangle::create(320, 480);
        background->setReferencePoint(ReferencePoint::TopLeft);
        background->setFillColor(0, 0, 200);
        stage->insert(background);
        stage->insert(group);
        UniqueSurface surface = makeRgbaSurface(8, 8);
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, picture.r, picture.g, picture.b, picture.a));
        t.bitmap = Bitmap::fromSurface(std::move(surface));
        t.lifeTime = 10000;
        t.width = 30;
        t.height = 6;
        particles->newParticleType("bar", t);
        particles->newEmitter("e", {.x = at.x, .y = at.y});
        particles->putEmitterInto("e", group);
        particles->attachParticleType("e", "bar", 0, 100);
        particles->startEmitter("e", true);
        particles->update(10);
    }
    // Renders the whole scene again on each call, so changes to the group or the system show at
    // once. The missing pixel is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    Color draw(Vec2 output) {
        renderer.render(*stage);
        const auto c = renderer.pixel(static_cast<int>(std::lround(output.x)), static_cast<int>(std::lround(output.y)));
        EXPECT_TRUE(c.has_value());
        return c.value_or(Color{});
    }
};

TEST(Drawing, ParticlesTurnAboutTheirReferencePointThroughAnyGroupTransform) {
    struct Case {
        const char* what;
        float rotation, anchorX;
        float groupX, groupY, groupRotation, groupXScale, groupYScale;
    };
    const Case cases[] = {
        {"upright", 0, 0.5f, 0, 0, 0, 1, 1},
        {"a quarter turn", 90, 0.5f, 0, 0, 0, 1, 1},
        {"turned about its left end", 90, 0.0f, 0, 0, 0, 1, 1},
        {"an odd angle", 35, 0.5f, 0, 0, 0, 1, 1},
        {"a turned, scaled group", 20, 0.5f, 260, 40, 60, 1.5f, 1.5f},
        {"a stretched group", 30, 0.5f, 20, 30, 0, 1.6f, 1.0f},
        {"a mirrored group", 30, 0.0f, 300, 0, 0, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        ParticleType t;
        t.rotationStart = c.rotation;
        t.anchorX = c.anchorX;
        const Vec2 at{120, 150};
        // Probes in the bar's own frame, from its reference point: along it (inside), across it and
        // beyond its ends (outside).
        const float alongMid = (0.5f - c.anchorX) * 30.0f;
        // The bar reaches 15 to each side of its middle and 3 across. Probes at 10 are 5 inside
        // its ends, those at 21 are 6 beyond them and those at 9 are 6 off its side, which leaves
        // room for rounding to whole pixels. With anchorX 0 the middle lies at 15, with 0.5 at 0.
        const Vec2 inside[] = {{alongMid, 0}, {alongMid + 10, 0}, {alongMid - 10, 0}};
        const Vec2 outside[] = {{alongMid, 9}, {alongMid, -9}, {alongMid + 21, 0}, {alongMid - 21, 0}};
        const float r = c.rotation * 3.14159265f / 180.0f;
        BarScene scene(t, at);
        scene.group->x = c.groupX;
        scene.group->y = c.groupY;
        scene.group->rotation = c.groupRotation;
        scene.group->xScale = c.groupXScale;
        scene.group->yScale = c.groupYScale;
        // Taken after the group's fields are set, since the transform is computed from them.
        const Affine toOutput = scene.group->localTransform();
        // Turns a probe about the reference point, moves it to the particle's place and then
        // applies the group's transform. At 90 degrees the probe (10, 0) becomes (120, 160), so a
        // quarter turn points the bar down. Going through the group's own transform keeps the
        // probes right even where stretching skews the bar.
        const auto output = [&](Vec2 probe) {
            return toOutput.apply({at.x + std::cos(r) * probe.x - std::sin(r) * probe.y,
                                   at.y + std::sin(r) * probe.x + std::cos(r) * probe.y});
        };
        for (const Vec2& probe : inside) {
            const Color got = scene.draw(output(probe));
            EXPECT_EQ(got.r, 220) << c.what << " at " << probe.x << "," << probe.y;
            EXPECT_EQ(got.b, 0) << c.what << " at " << probe.x << "," << probe.y;
        }
        for (const Vec2& probe : outside) {
            const Color got = scene.draw(output(probe));
            EXPECT_EQ(got.r, 0) << c.what << " at " << probe.x << "," << probe.y;
            EXPECT_EQ(got.b, 200) << c.what << " at " << probe.x << "," << probe.y;
        }
    }
}

TEST(Drawing, TintAndFadeModulateBothBlendModes) {
    for (const bool additive : {false, true}) {
        ParticleType t;
        t.color = {220, 40, 0, 255};
        t.alphaStart = 0.5f;
        t.additive = additive;
        // White makes the tint the visible colour: half of 220 is 110 and half of 40 is 20. The
        // tint has no blue, so blending leaves half of the background, 100, and adding leaves all
        // 200. The tolerance of 3 takes up rounding.
        BarScene scene(t, {100, 100}, Color{255, 255, 255, 255});
        const Color got = scene.draw({100, 100});
        // Half of the tinted white, over (plain) or added onto (additive) the blue.
        EXPECT_NEAR(got.r, 110, 3) << (additive ? "additive" : "blended");
        EXPECT_NEAR(got.g, 20, 3) << (additive ? "additive" : "blended");
        EXPECT_NEAR(got.b, additive ? 200 : 100, 3) << (additive ? "additive" : "blended");
        // 20 pixels below the bar's middle is plain background, which must look the same after an
        // additive draw.
        EXPECT_EQ(scene.draw({100, 120}).b, 200) << "the additive mode is not left on the picture";
    }
}

TEST(Drawing, AdditiveIsRestoredForOtherUsersOfThePicture) {
    // The same picture drawn additively by one emitter and blended by the next.
    BarScene scene([] {
        ParticleType t;
        t.additive = true;
        return t;
    }(), {100, 100});
    // The copied type refers to the same bitmap as "bar", which is what lets a blend mode left on
    // the picture reach the second emitter. Its bar would then show a blue of 200 instead of 0.
    ParticleType plain = *scene.particles->particleType("bar");
    plain.additive = false;
    scene.particles->newParticleType("plain", plain);
    scene.particles->newEmitter("p", {.x = 100, .y = 200});
    scene.particles->putEmitterInto("p", scene.group);
    scene.particles->attachParticleType("p", "plain", 0, 100);
    scene.particles->startEmitter("p", true);
    scene.particles->update(10);
    EXPECT_EQ(scene.draw({100, 100}).b, 200) << "added";
    EXPECT_EQ(scene.draw({100, 200}).b, 0) << "blended over";
}

TEST(Drawing, SheetFramesPlayOverTheLife) {
    // Two 8 x 8 frames, red then green, over a 1000 ms life.
    UniqueSurface surface = makeRgbaSurface(16, 8);
    const SDL_Rect left{0, 0, 8, 8}, right{8, 0, 8, 8};
    SDL_FillRect(surface.get(), &left, SDL_MapRGBA(surface->format, 220, 0, 0, 255));
    SDL_FillRect(surface.get(), &right, SDL_MapRGBA(surface->format, 0, 220, 0, 255));
    SheetLayout layout;
    layout.sheetContentWidth = 16;
    layout.sheetContentHeight = 8;
    layout.frames.push_back({"red", 0, 0, 8, 8});
    layout.frames.push_back({"green", 8, 0, 8, 8});
    ParticleType t;
    t.rotationStart = 45;
    BarScene scene(t, {100, 100});
    // The scene's own bar at (100, 100) only supplies a type to start from; the animated particle
    // is drawn well away from it.
    ParticleType animated = *scene.particles->particleType("bar");
    // The bitmap is cleared so that the picture comes from the sheet.
    animated.bitmap = nullptr;
    animated.sheet = ImageSheet::create(Bitmap::fromSurface(std::move(surface)), layout);
    animated.frameCount = 2;
    animated.lifeTime = 1000;
    animated.width = animated.height = 0; // the frame's own size
    scene.particles->newParticleType("anim", animated);
    scene.particles->newEmitter("a", {.x = 200, .y = 300});
    scene.particles->putEmitterInto("a", scene.group);
    scene.particles->attachParticleType("a", "anim", 0, 100);
    scene.particles->startEmitter("a", true);
    // Steps add up: the age is 100 ms here, in the first half of the life, and 600 after the next
    // update, in the second half. Two frames share the life equally, so the first probe sees red
    // and the later one green.
    scene.particles->update(100);
    Color got = scene.draw({200, 300});
    EXPECT_EQ(got.r, 220);
    EXPECT_EQ(got.g, 0);
    // The frame reaches 4 pixels from its middle to each side. The point (3, 3) lies 4.2 away on
    // the diagonal, where a square turned by 45 degrees ends at 4. Straight down the turned square
    // reaches 5.7, so the next probe at 4 is covered.
    EXPECT_EQ(scene.draw({203, 303}).b, 200) << "a turned frame leaves its upright corner";
    EXPECT_EQ(scene.draw({200, 304}).r, 220) << "and reaches beyond its upright edge";
    scene.particles->update(500);
    got = scene.draw({200, 300});
    EXPECT_EQ(got.r, 0);
    EXPECT_EQ(got.g, 220);
}

} // namespace
