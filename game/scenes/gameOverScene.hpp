#pragma once
// The scene "gameOverScene", which closes every single-player play-through: victory or defeat with
// its music and picture, the lifetime totals raised, the local and the online top ten, the statistics
// page beside them, the achievement cards of a defeat, posting the score under a name, and the ways
// to the main menu and to the load screen.

#include "game/foundation/scoreoid.hpp"
#include "game/scenes/scoreLists.hpp"

#include "engine/audio/audio.hpp"
#include "engine/display/text.hpp"
#include "engine/scene/sceneManager.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class ScrollView;
} // namespace engine::ui

namespace velmar {

class ManagedTimer;
struct GameButton;

// The services the scene posts to and reads from; the game's score client unless a test gives others.
struct ScoreService {
    std::function<void(long long score, const std::string& username, ScoreListener listener)> save;
    std::function<void(ScoreListener listener, int limit)> getScores;
};

class GameOverScene : public engine::Scene, public std::enable_shared_from_this<GameOverScene> {
public:
    static constexpr double revealDelayMs = 5000;
    static constexpr double revealFadeMs = 1000;
    static constexpr int musicFadeMs = 1000;
    static constexpr std::size_t nameLimit = 10;

    explicit GameOverScene(ScoreService service = {});
    std::shared_ptr<engine::Group> create(const std::any& params) override;

    // The play-through was won (the level after the last reached with lives left).
    static bool isWon();

private:
    void buildPages();
    void buildScorePage(engine::Group& page);
    void drawLocalList(engine::Group& page);
    void requestOnlineList();
    void onlineListArrived(const ScoreReply& reply, unsigned generation);
    void arrangeReveal();
    void reveal();
    void backgroundTouched();
    void share();
    void openNameBox();
    void submitName(const std::string& typed);
    void posted(const ScoreReply& reply, const std::string& name);
    void storeName(const std::string& name);
    void leave(std::optional<std::string> action);
    void updateScrollLocks();

    ScoreService service_;
    unsigned entry_ = 0;
    unsigned listGeneration_ = 0; // a list reply of an earlier request is dropped
    bool removed_ = false;
    bool revealed_ = false;
    bool cardsShowing_ = false;
    bool posting_ = false;
    bool won_ = false;
    std::optional<engine::audio::Channel> music_;
    std::shared_ptr<engine::Group> group_;
    std::shared_ptr<engine::ui::ScrollView> view_;
    std::shared_ptr<engine::Group> hidden_;  // everything the reveal shows
    std::shared_ptr<engine::DisplayObject> background_;
    std::shared_ptr<engine::Group> cardsLayer_;
    std::shared_ptr<ManagedTimer> revealTimer_;
    std::shared_ptr<GameButton> shareButton_;
    std::vector<std::shared_ptr<GameButton>> exitButtons_;
    std::shared_ptr<engine::Text> status_;
    std::vector<std::shared_ptr<engine::DisplayObject>> onlineRows_;
};

} // namespace velmar
