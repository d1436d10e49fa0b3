/*
 * Builds the screen that ends a two-player match: two halves, the second turned towards player 2,
 * one with the loser's panel and the other with the winner's, each with its own exit button. The
 * result comes from the match controller's deathmatchLooser. Either button ends the match through
 * `game`, and building the screen also stops the speed-up timers still kept there.
 */
#include "game/modes/twoplayer/multiplayerGameOver.hpp"

#include "game/battle/gameController.hpp"
#include "game/foundation/alphabet.hpp"
#include "game/foundation/gameButton.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/multiplayerController.hpp"
#include "game/modes/twoplayer/twoPlayerRules.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"

#include <array>
#include <cctype>

namespace velmar::twoplayer {
namespace {

constexpr float picWidth = 170;
constexpr float picHeight = 208;
constexpr float buttonScale = 0.4f;

// "Looser" or "Winner": the picture and its text, in the lower part of a half laid out for player 1.
std::shared_ptr<engine::Group> panel(const std::string& kind) {
    auto group = engine::Group::create();
    group->name = "panel" + kind;
    std::string lower = kind;
    // The cast to unsigned char is needed because std::tolower is undefined for most negative
    // values. The result names the picture: "Looser" gives game_over_looser_pic.jpg.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto picture = VELMAR.img("game_over_" + lower + "_pic.jpg", picWidth, picHeight);
    // With the reference point at the top left, x and y below mean the picture's corner. The text
    // is then placed at x 20 + 170 + 10 = 200 and at half the picture's height, 104 below its top.
    picture->setReferencePoint(engine::ReferencePoint::TopLeft);
    picture->x = 20;
    picture->y = static_cast<float>(VELMAR.center.y + 20);
    group->insert(picture);
    const std::string words = kind == "Winner" ? VELMAR.l("deathmatchWinnerText") : VELMAR.l("deathmatchLooserText");
    auto text = alphabet::newText({.text = words,
                                   .x = picture->x + picWidth + 10,
                                   .y = picture->y + picHeight / 2,
                                   .scaleX = 0.7f,
                                   .scaleY = 0.7f});
    group->insert(text);
    return group;
}

} // namespace

std::shared_ptr<engine::Group> buildMultiplayerGameOver() {
    auto scene = engine::Group::create();
    scene->name = "multiplayerGameOverScene";
    auto background = VELMAR.img("background_grass.jpg", 360, 570);
    background->x = 160;
    background->y = 240;
    scene->insert(background);
    auto shade = engine::Rectangle::create(360, 570);
    shade->setFillColor(0, 0, 0, 100);
    shade->x = static_cast<float>(VELMAR.center.x);
    shade->y = static_cast<float>(VELMAR.center.y);
    scene->insert(shade);

    std::array<std::shared_ptr<engine::Group>, 2> halves{engine::Group::create(), engine::Group::create()};
    halves[0]->name = "half1";
    halves[1]->name = "half2";
    turnTowardsPlayerTwo(*halves[1]);
    scene->insert(halves[0]);
    scene->insert(halves[1]);
    auto divider = VELMAR.img("game_over_divider.png");
    divider->x = static_cast<float>(VELMAR.center.x);
    divider->y = static_cast<float>(VELMAR.center.y);
    scene->insert(divider);

    auto controller = matchController();
    // Without a match controller or a stored result, player 1 counts as the loser.
    const int looser = controller && controller->deathmatchLooser == 2 ? 2 : 1;
    halves[looser - 1]->insert(panel("Looser"));
    // Picks the other half: looser 1 gives index 1, looser 2 gives index 0.
    halves[2 - looser]->insert(panel("Winner"));

    // Weak pointers avoid a cycle, since each button's callback holds this array. Sharing it lets
    // the first button's callback reach the second, which is added later in the loop.
    auto buttons = std::make_shared<std::array<std::weak_ptr<GameButton>, 2>>();
    for (std::size_t i = 0; i < halves.size(); ++i) {
        GameButtonParams params;
        params.image = "blank_button.jpg";
        params.label = "exitGame";
        params.translate = true;
        auto button = VELMAR.gameButton.withBmpFont(params);
        button->name = "exitGame";
        button->xScale = button->yScale = buttonScale;
        const float w = button->width() * buttonScale;
        const float h = button->height() * buttonScale;
        // Half the scaled size plus a margin of 8 keeps the button inside the corner: with w 60, x
        // lies 38 left of the right edge.
        button->x = static_cast<float>(VELMAR.x + VELMAR.width) - w / 2 - 8;
        button->y = static_cast<float>(VELMAR.y + VELMAR.height) - h / 2 - 8;
        // The first press disables both, so the match ends once.
        button->callback = [buttons] {
            for (const auto& weak : *buttons) {
                if (auto b = weak.lock()) b->callback = nullptr;
            }
            if (!game) return;
            // Emptied first, so MultiplayerGameController::exitGame passes over the music fade and
            // cleanupLevel.
            game->levelInstance.reset();
            game->exitGame(false);
        };
        (*buttons)[i] = button;
        halves[i]->insert(button);
    }

    if (game) {
        for (int player : {1, 2}) {
            // Entries with a null timer are erased too, since createMoney takes a mere entry as a
            // running speed-up.
            if (auto it = game->speedUpTimer.find(player); it != game->speedUpTimer.end()) {
                if (it->second) it->second->cancel();
                game->speedUpTimer.erase(it);
            }
        }
    }
    return scene;
}

} // namespace velmar::twoplayer
