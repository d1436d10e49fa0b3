#pragma once
// The scene "prologueFailedScene", entered when the prologue's last life is lost: its music and
// picture, a cover fading away, the forced conversation "prologueFailed", then a new campaign game at
// level 2 through the loading screen (no advert gate, no armory rebuild, no remembered name).

#include "engine/audio/audio.hpp"
#include "engine/scene/sceneManager.hpp"

#include <memory>
#include <optional>

namespace velmar {

class PrologueFailedScene : public engine::Scene, public std::enable_shared_from_this<PrologueFailedScene> {
public:
    static constexpr double coverFadeMs = 2000;
    static constexpr int musicFadeMs = 1000;

    std::shared_ptr<engine::Group> create(const std::any& params) override;

private:
    void playConversationTurns(unsigned entry);
    void restart(unsigned entry);

    unsigned entry_ = 0;
    std::optional<engine::audio::Channel> music_;
    std::weak_ptr<engine::Group> group_;
};

} // namespace velmar
