#pragma once
// From launch to the first scene: the configuration read before the runtime exists, the program
// start (module loads in their order, the splash, the 200 ms start timer, the back key) and the start
// step that attaches tnt, publishes the geometry, builds the global tables and enters "promoScene".
// Modules outside the foundation join through StartupHooks; a hook left empty is reported and skipped.

#include "engine/app/runtime.hpp"
#include "engine/display/displayObject.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// What the configuration reads from the box "options" before the runtime is made.
struct Configuration {
    bool highFps = false;          // 60 frames per second, else 30
    std::string highRes = "high";  // "high" (or absent): the "-hdpi" set on large screens; "low": never
    int framesPerSecond() const { return highFps ? 60 : 30; }
};

// The configuration, in order: the log switches (debug, info off; error on), the logger, the language
// and the text table, then the box "options" read for "highFps" and "highRes".
Configuration configure(std::string_view deviceLanguage);
// The content area (320 x 480, letterboxed), the frame rate and the image set on the runtime settings:
// the "-hdpi" files at 1.5 when highRes allows it and the output is at least 1.5 times the content.
void applyConfiguration(const Configuration& configuration, engine::RuntimeSettings& settings);
// The device language from the environment (LC_ALL, LC_MESSAGES, LANG), "" when none is set.
std::string deviceLanguage();

// A native alert: title, text, button labels; the callback gets the 1-based button clicked, or 0 when
// the alert was closed without one.
using NativeAlert = std::function<void(const std::string& title, const std::string& text,
                                       const std::vector<std::string>& buttons, std::function<void(int)> onClick)>;

struct StartupHooks {
    // Program start.
    std::function<void()> installServices;   // media services, advert gate and rating prompt on VELMAR
    std::function<void()> buildArmoryTables;  // ARMORY and DEATHMATCH_ARMORY
    // Once the runtime and the platform services exist: the battle's platform and hooks.
    std::function<void(engine::Runtime&)> installBattle;
    // Start step.
    std::function<void()> loadStoryline;      // the campaign conversations
    std::function<void()> loadSheets;         // the static UI sheet and the bitmap font sheet
    std::function<void()> startParticles;     // particles drawn as sprites, updated every frame
    std::function<void(const std::string& appId)> startAdSession;
    std::function<void()> prepareAchievements;
    std::function<void()> loadSounds;         // the 54 sound effects
    std::function<void()> loadMusic;          // the 6 music streams
    std::function<void()> buildMagic;         // MAGIC, once for the run
    // Registers the game's scenes ("promoScene" among them: the start step enters it).
    std::function<void(engine::SceneManager&)> registerScenes;
    // The back key: whether a battle scene is up, and its pause screen.
    std::function<bool()> battleRunning;
    std::function<void()> pauseScreen;
    NativeAlert nativeAlert;
    // The master volume as minimum, maximum and current (for the start-up log).
    std::function<std::array<double, 3>()> masterVolume;
    // At the end of the run, while the runtime and its fonts still exist: lets go of the game that runs
    // (a controller holding its scene's pictures and texts past the runtime would free them too late).
    std::function<void()> releaseGame;
    std::string deviceModel = "desktop";
};

// Set at program start: the build's date, time and kind.
extern std::string VELMAR_CURRENT_BUILD;

class Startup {
public:
    Startup(engine::Runtime& runtime, StartupHooks hooks, Configuration configuration = {});
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // The program start: loads in order, shows the splash, starts the 200 ms timer of the start step
    // and registers the back-key listener for the whole run.
    void programStart();
    // The start step (run by the 200 ms timer).
    void startStep();
    bool hasStarted() const { return started_; }

    // The back key's listener: consumes "back" in both phases; other keys are left to the system.
    // While its exit alert is open, a further press does nothing.
    bool onKeyEvent(const engine::KeyEvent& event);

    // The splash group while it stands.
    std::shared_ptr<engine::Group> splash() const { return splash_; }
    // The group on the stage holding the scene manager's view.
    std::shared_ptr<engine::Group> topGroup() const { return top_; }

private:
    void run(const char* what, const std::function<void()>& hook);

    engine::Runtime& runtime_;
    StartupHooks hooks_;
    Configuration configuration_;
    std::shared_ptr<engine::Group> splash_;
    std::shared_ptr<engine::DisplayObject> splashImage_;
    std::shared_ptr<engine::Group> top_;
    std::optional<engine::TimerId> startTimer_;
    std::optional<engine::ListenerId> keyListener_;
    std::shared_ptr<bool> exitAlertOpen_ = std::make_shared<bool>(false); // shared with the alert's answer
    bool started_ = false;
};

} // namespace velmar
