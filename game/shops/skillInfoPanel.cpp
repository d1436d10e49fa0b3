/*
 * Draws an InfoModel as a shop side panel and takes it off the screen again. Rows are stacked
 * downwards with a running y while the next-level column is filled beside them; price and
 * description start empty and are set later through setMoneyText and setDescText. A tap runs
 * removeInfo, which slides the panel away and ends in onlyRemoveInfo, the immediate removal. The
 * slide-out is held in game->spellInfoTransition, so a running one blocks another request. The
 * column can leave on its own through tweenUpgrade, with SkillInfo remembering which kinds have
 * already slid.
 */
#include "game/shops/skillInfoPanel.hpp"

#include "game/shops/skillInfo.hpp"

#include "game/battle/gameController.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

#include <algorithm>

namespace velmar {

namespace infoDraw {

std::shared_ptr<engine::Text> text(engine::Group& parent, const std::string& s, float size, engine::Color color,
                                   float x, float y, engine::ReferencePoint anchor, float wrap, const char* font) {
    engine::TextParams params;
    params.text = s;
    params.font = font;
    params.fontSize = size;
    params.color = color;
    params.width = wrap;
    auto t = engine::Text::create(mediaAssets(), params);
    t->setReferencePoint(anchor);
    t->x = x;
    t->y = y;
    parent.insert(t);
    return t;
}

std::shared_ptr<engine::Image> picture(engine::Group& parent, const std::string& name, float scale, float x, float y,
                                       bool described, engine::ReferencePoint anchor) {
    auto image = described ? VELMAR.imgDesc(name) : VELMAR.img(name);
    image->setReferencePoint(anchor);
    image->xScale = image->yScale = scale;
    image->x = x;
    image->y = y;
    parent.insert(image);
    return image;
}

std::shared_ptr<engine::Image> file(engine::Group& parent, const std::string& name, float w, float h, float x, float y) {
    auto image = VELMAR.img(name, w, h);
    image->setReferencePoint(engine::ReferencePoint::TopLeft);
    image->x = x;
    image->y = y;
    parent.insert(image);
    return image;
}

std::shared_ptr<engine::DisplayObject> box(engine::Group& parent, float w, float h, float x, float y, std::uint8_t alpha) {
    auto r = engine::Rectangle::create(w, h);
    r->setReferencePoint(engine::ReferencePoint::TopLeft);
    r->setFillColor(0, 0, 0, alpha);
    r->x = x;
    r->y = y;
    parent.insert(r);
    return r;
}

void insertOrnaments(engine::Group& panel, engine::Group& column, bool magicStyle) {
    if (magicStyle) {
        file(panel, "side_info_magic_1.png", 192, 210, 0, 0);
        file(column, "side_info_magic_small.png", 64, 171, 0, 0);
    } else {
        file(panel, "side_info_war_big.png", 193, 120, 0, 0);
        file(column, "side_info_war_small.png", 66, 70, -2, 0);
    }
}

// The line must already be placed, since the room is measured from line.x: a line at x 38 with
// `right` at 128 may be 87 wide after the gap of 3.
void fitBefore(engine::Text& line, float right) {
    constexpr float gap = 3;
    engine::shrinkToWidth(line, right - gap - line.x, true);
}

} // namespace infoDraw

namespace {

constexpr float panelWidth = 192;
constexpr float columnX = 128;
constexpr float cellX = 7; // x 135 of the panel
constexpr float lineStep = 10;
constexpr float hiddenX = 4000;

float panelHeight(bool magic) { return magic ? 209 : 120; }
float columnHeight(bool magic) { return magic ? 170 : 70; }

} // namespace

// Drawing stays out of the constructor because registerTapToClose calls shared_from_this, which
// needs a shared_ptr to own the panel first.
std::shared_ptr<SkillInfoPanel> SkillInfoPanel::create(const InfoModel& model, bool moreInfo, bool upgrade) {
    auto panel = std::make_shared<SkillInfoPanel>(model.kind, model.magic);
    panel->name = "skillInfo_" + model.kind;
    panel->draw(model, moreInfo, !upgrade && !model.hasNext);
    return panel;
}

void SkillInfoPanel::draw(const InfoModel& model, bool moreInfo, bool hidden) {
    using namespace infoDraw;
    column = engine::Group::create();
    column->name = "nextLevelColumn";
    // A hidden column is still built in full, so moneyTxt exists and setMoneyText works on it as
    // usual.
    column->x = hidden ? hiddenX : columnX;
    auto background = box(*this, panelWidth, panelHeight(magic_), 0, 0, 210);
    registerTapToClose(background);
    if (moreInfo) {
        box(*column, 64, columnHeight(magic_), 0, 0, 255);
        text(*column, VELMAR.l("upgrade"), 8, yellow, 32, 3, engine::ReferencePoint::TopCenter);
    }

    float y = 14; // below the column's heading
    std::vector<std::pair<float, float>> bands; // the arrow rows and the spell rows, behind darker bands
    for (std::size_t r = 0; r < model.rows.size(); ++r) {
        const auto& row = model.rows[r];
        auto image = picture(*this, row.image, row.imageScale, 4, y, row.described);
        // The scale is applied by hand to get the size on screen: a picture 50 wide at 0.6 takes
        // 30, so the text starts at x 38.
        const float imageW = image->width() * row.imageScale;
        const float imageH = image->height() * row.imageScale;
        const float textX = 4 + imageW + 4;
        for (std::size_t i = 0; i < row.lines.size(); ++i) {
            const float lineY = y + static_cast<float>(i) * lineStep;
            auto line = text(*this, row.lines[i].text, 8, white, textX, lineY, engine::ReferencePoint::TopLeft,
                             model.kind == "defence" ? 200 : 0);
            // Defence texts wrap at 200 instead of being shrunk to end before the column.
            if (model.kind != "defence") fitBefore(*line, columnX);
            if (moreInfo && !row.lines[i].next.empty()) {
                text(*column, row.lines[i].next, 8, yellow, cellX, lineY, engine::ReferencePoint::TopLeft,
                     model.kind == "defence" ? 100 : 0);
            }
        }
        // The taller of picture and lines sets the step: three lines beside a picture 20 high take
        // 30, plus 4 of spacing.
        const float rowH = std::max(imageH, static_cast<float>(row.lines.size()) * lineStep) + 4;
        // Bands pair the rows: 0 with 1, and 2 with the last. Opening comes before closing, so
        // with three rows, as for poison, row 2 opens and closes its own band.
        if (model.magic && model.rows.size() >= 3 && (r == 0 || r == 2)) bands.push_back({y - 2, 0});
        if (model.magic && !bands.empty() && (r == 1 || r == model.rows.size() - 1)) bands.back().second = y + rowH - 2;
        y += rowH;
    }
    for (const auto& [top, bottom] : bands) {
        if (bottom <= top) continue;
        auto band = engine::Rectangle::create(panelWidth, bottom - top);
        band->setReferencePoint(engine::ReferencePoint::TopLeft);
        band->setFillColor(0, 0, 0, 220);
        band->y = top;
        // The rows are already drawn by now, so the band goes in at a low index; appended, it
        // would cover them.
        insert(1, band);
    }
    if (model.powerImage) {
        picture(*this, *model.powerImage, 0.5f, 4, y, true);
        text(*this, VELMAR.l("superspellActivated"), 10, yellow, 30, y + 4);
        y += 24;
    }

    const float columnH = columnHeight(magic_);
    picture(*column, "hud_money.png", 0.8f, 12, columnH - 12, false, engine::ReferencePoint::Center);
    moneyTxt = text(*column, "", 8, yellow, 22, columnH - 17, engine::ReferencePoint::TopLeft, 145);
    // Starts below whichever reaches lower, the rows or the column: rows ending at 150 beside a
    // magic column of 170 put it at 172.
    description = text(*this, "", model.descriptionSize, white, 4, std::max(y, columnH) + 2,
                       engine::ReferencePoint::TopLeft, static_cast<float>(0.55 * VELMAR.width));
    // Inserted after the rows and the description, so the column lies over them; the ornaments
    // follow and lie on top of both.
    insert(column);
    if (moreInfo) insertOrnaments(*this, *column, magic_);
}

void SkillInfoPanel::registerTapToClose(const std::shared_ptr<engine::DisplayObject>& target) {
    auto* touch = mediaPlatform().touch;
    if (!touch) return;
    tapTarget_ = target;
    // The handler holds a weak pointer, so the registration does not keep the panel alive, and a
    // touch arriving after the panel is gone is passed on as unhandled.
    const std::weak_ptr<SkillInfoPanel> weak = std::static_pointer_cast<SkillInfoPanel>(shared_from_this());
    touch->registerTouch(target, [weak](const engine::TouchEvent& event) {
        const auto self = weak.lock();
        if (!self) return false;
        if (event.phase == engine::TouchPhase::Began) {
            self->tapId_ = event.id;
        } else if (event.phase == engine::TouchPhase::Ended && self->tapId_ == event.id) {
            self->tapId_.reset();
            self->removeInfo();
        } else {
            // Any other phase, or the end of a different touch, forgets the pending tap, so a drag
            // does not close the panel.
            self->tapId_.reset();
        }
        return true;
    });
}

bool SkillInfoPanel::moveColumnOut(const std::shared_ptr<engine::DisplayObject>& columnPart) {
    auto& builder = SkillInfo::instance();
    const float out = static_cast<float>(VELMAR.width);
    if (builder.topLevel(kind_)) {
        columnPart->x = out;
        return false;
    }
    // Set before the slide starts, so another call for this kind during the 600 ms already takes
    // the jump.
    builder.setTopLevel(kind_);
    TransitionParams slide;
    slide.time = 600;
    slide.x = out;
    slide.easing = engine::Easing::InQuad;
    tnt.newTransition(columnPart, slide, columnPart->name);
    return true;
}

void SkillInfoPanel::tweenUpgrade() {
    if (column) moveColumnOut(column);
}

void SkillInfoPanel::setMoneyText(std::optional<long long> price) {
    // Tests whether a price is present, not its value, so a price of 0 is still printed.
    if (moneyTxt) moneyTxt->setText(price ? numberText(static_cast<double>(*price)) : "");
}

void SkillInfoPanel::setDescText(const std::string& text) {
    if (description) description->setText(text);
}

void SkillInfoPanel::removeInfo() {
    if (isRemoved() || !game || game->spellInfoTransition) return;
    TransitionParams slide;
    slide.time = 100;
    slide.x = static_cast<float>(VELMAR.width);
    const std::weak_ptr<SkillInfoPanel> weak = std::static_pointer_cast<SkillInfoPanel>(shared_from_this());
    // The lock keeps the panel alive while it removes itself. The flags are cleared even when the
    // panel is already gone, so the shop does not go on counting it as open.
    slide.onComplete = [weak](engine::DisplayObject&) {
        if (const auto self = weak.lock()) self->onlyRemoveInfo();
        if (game) {
            game->spellInfoReady = false;
            game->shopInfoOpened = false;
        }
    };
    game->spellInfoTransition = tnt.newTransition(shared_from_this(), slide);
}

// Leaves shopInfoOpened and spellInfoReady alone: the end of removeInfo's slide clears them, and a
// direct caller has to see to them itself.
void SkillInfoPanel::onlyRemoveInfo() {
    if (isRemoved()) return;
    if (auto* touch = mediaPlatform().touch) {
        if (const auto target = tapTarget_.lock()) touch->unregisterTouch(*target);
    }
    removeSelf();
    if (game && game->spellInfoTransition) {
        // The member is emptied before cancel runs, so anything reached from cancel finds no slide
        // recorded, while the local pointer keeps the transition alive until the call returns.
        const auto running = std::move(game->spellInfoTransition);
        game->spellInfoTransition.reset();
        running->cancel();
    }
}

} // namespace velmar
