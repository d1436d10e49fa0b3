/*
 * Lays out the help for both players by building one layout twice, with a different arrow image
 * each time, and turning the second group towards player 2. Positions come from VELMAR's visible
 * area, centre and archers line, so those must be set before buildMatchHelp() is called.
 */
#include "game/modes/twoplayer/matchHelp.hpp"

#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/twoPlayerRules.hpp"

#include "engine/display/image.hpp"
#include "engine/display/text.hpp"

namespace velmar::twoplayer {
namespace {

constexpr float fontSize = 8;

std::shared_ptr<engine::Text> helpText(const char* key, float width, float x, float y) {
    engine::TextParams params;
    params.text = VELMAR.l(key);
    params.font = "Roboto-Regular";
    params.fontSize = fontSize;
    params.width = width;
    params.align = engine::TextAlign::Center;
    auto text = engine::Text::create(mediaAssets(), params);
    text->name = key;
    text->setReferencePoint(engine::ReferencePoint::BottomCenter);
    text->x = x;
    text->y = y;
    return text;
}

// An arrow pointing down at a target, and its text above it.
void pointAt(engine::Group& group, const char* arrowImage, float targetX, float targetY, const char* key,
             float wrap, float textX) {
    // Turned by 90 degrees, the arrow has its width along the vertical, so half the width leads
    // from its middle to its upper end. With targetY 500 and a width of 40 the middle is at 466
    // and the text's bottom edge at 466 - 20 - 2 = 444.
    auto arrow = VELMAR.img(arrowImage);
    arrow->name = "helpArrow";
    arrow->rotation = 90;
    arrow->x = targetX;
    arrow->y = targetY - 34;
    group.insert(arrow);
    group.insert(helpText(key, wrap, textX, targetY - 34 - arrow->width() / 2 - 2));
}

// Player 1's layout; player 2's group is the same, turned.
std::shared_ptr<engine::Group> playerGroup(const char* arrowImage) {
    auto group = engine::Group::create();
    const auto left = static_cast<float>(VELMAR.x);
    const auto width = static_cast<float>(VELMAR.width);
    const auto cx = static_cast<float>(VELMAR.center.x);
    const auto cy = static_cast<float>(VELMAR.center.y);
    const auto line = static_cast<float>(VELMAR.archersLineBottom);

    auto zone = engine::Rectangle::create(width - 4, line - cy - 2);
    zone->name = "helpZone";
    zone->setReferencePoint(engine::ReferencePoint::TopLeft);
    zone->x = left + 2;
    zone->y = cy + 1;
    zone->setFillColor(0, 0, 0, 0);
    zone->setStrokeColor(0, 160, 0, 160);
    zone->strokeWidth = 2;
    group->insert(zone);

    const float buttonsY = line + 20;
    pointAt(*group, arrowImage, left + 50, buttonsY, "deathmatch1", 120, left + 62);
    pointAt(*group, arrowImage, cx, buttonsY, "helpSingle2", 0, cx);
    pointAt(*group, arrowImage, cx + 100, buttonsY, "deathmatch2", 100, cx + 100);
    auto shoot = helpText("helpSingle3", 0, cx, cy + 40);
    shoot->setReferencePoint(engine::ReferencePoint::Center);
    // Set after the anchor change, so that cy + 40 is the text's middle and not its bottom edge.
    shoot->y = cy + 40;
    group->insert(shoot);
    return group;
}

} // namespace

MatchHelp buildMatchHelp() {
    MatchHelp help;
    help.bottom = playerGroup("help_arrow_green.png");
    help.bottom->name = "matchHelp1";
    help.dim = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    help.dim->name = "matchHelpDim";
    help.dim->setReferencePoint(engine::ReferencePoint::TopLeft);
    help.dim->x = static_cast<float>(VELMAR.x);
    help.dim->y = static_cast<float>(VELMAR.y);
    help.dim->setFillColor(0, 0, 0, 100);
    // Index 0 puts the rectangle behind the outline, arrows and texts already in the group. It
    // covers the whole visible area, so a bottom group drawn over the top one would dim player 2's
    // help.
    help.bottom->insert(0, help.dim);
    help.top = playerGroup("help_arrow_blue.png");
    help.top->name = "matchHelp2";
    turnTowardsPlayerTwo(*help.top);
    return help;
}

} // namespace velmar::twoplayer
