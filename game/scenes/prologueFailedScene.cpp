/*
 * Runs the failure screen as a chain of delayed steps: building the group starts the music and the
 * cover's fade, the end of the fade starts the conversation, and its end starts a new game. Each
 * step carries the entry number it was started with and does nothing once that number differs from
 * entry_. The callbacks hold the scene weakly, so a pending one does not keep it alive.
 */
#include "game/scenes/prologueFailedScene.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/campaignController.hpp"
#include "game/battle/conversation.hpp"
#include "game/battle/storyline.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/flowKit.hpp"
#include "game/scenes/loadingScene.hpp"

#include "engine/display/shapes.hpp"

namespace velmar {

std::shared_ptr<engine::Group> PrologueFailedScene::create(const std::any&) {
    const unsigned entry = ++entry_;
    auto group = engine::Group::create();
    group->name = "prologueFailedScene";
    group_ = group;
    music_.reset();
    // If no play comes back, music_ stays empty and restart has no channel to fade.
    if (const auto play = VELMAR.music("single_game_over", flow::loopingMusic())) music_ = play->channel;
    flow::picture(*group, "last_level.jpg", 258, 237, static_cast<float>(VELMAR.center.x),
                  static_cast<float>(VELMAR.center.y));
    auto cover = flow::cover(*group, flow::black, 1, true);
    cover->name = "prologueFailedCover";
    const std::weak_ptr<PrologueFailedScene> weak = weak_from_this();
    tnt.newTransition(cover, flow::alphaTo(0, coverFadeMs, [weak, entry](engine::DisplayObject& faded) {
                          // The cover no longer takes the taps that turn the pages.
                          if (auto* touch = mediaPlatform().touch) touch->unregisterTouch(faded);
                          faded.removeSelf();
                          if (auto self = weak.lock()) self->playConversationTurns(entry);
                      }));
    return group;
}

void PrologueFailedScene::playConversationTurns(unsigned entry) {
    auto group = group_.lock();
    // A fade left over from an earlier entry stops here, as does one whose group has already been
    // destroyed.
    if (entry != entry_ || !group) return;
    auto conversation = VELMAR.storyline ? VELMAR.storyline->prologueFailed : nullptr;
    if (!conversation || conversation->scene.empty()) {
        log.error("prologueFailedScene: the conversation \"prologueFailed\" is missing; the new game starts at once");
        restart(entry);
        return;
    }
    // Forced whatever the storyline setting says, without a skip tab.
    auto forced = std::make_shared<Conversation>(*conversation);
    // The flags are set on a copy, so the storyline's own conversation keeps its values.
    forced->force = true;
    for (auto& turn : forced->scene) turn.force = true;
    const std::weak_ptr<PrologueFailedScene> weak = weak_from_this();
    ConversationPlayback playback;
    playback.layer = group;
    playback.conversation = forced;
    playback.done = [weak, entry] {
        if (auto self = weak.lock()) self->restart(entry);
    };
    playConversation(std::move(playback));
}

void PrologueFailedScene::restart(unsigned entry) {
    if (entry != entry_) return;
    // Raising the number makes a second call with the same entry return at the check above, so one
    // entry starts one game.
    ++entry_;
    game = gameController::create();
    game->resetStatsToZero();
    VELMAR.setSinglePlayerLines();
    statistics.copyToGlobal(false);
    if (music_) {
        if (auto* audio = mediaPlatform().audio) audio->fadeOut(*music_, musicFadeMs);
        music_.reset();
    }
    if (auto* scenes = battleScenes()) scenes->gotoScene("loadingScene", "", LoadingParams{"level", {}, {}});
}

} // namespace velmar
