/*
 * Builds the arcane power panel and runs its taps and its upgrade animation. apSpellInfo creates
 * the panel and then calls build, which lays out one section per element through section and row,
 * wraps them in a scroll view and adds gradients, frame and the optional price group. Next-level
 * figures go into a separate column group inside the scrolled content, so they scroll with their
 * rows yet can be slid away on their own. build keeps pointers to the column, backing and price
 * group; tweenUpgrade later moves or fades those that exist.
 */
#include "game/shops/apSpellInfo.hpp"

#include "game/shops/skillInfoPanel.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/ui/scrollView.hpp"

namespace velmar {
namespace {

constexpr float listTop = 20;
constexpr float listWidth = 192;
constexpr float listHeight = 170;
constexpr float columnX = 128;
constexpr float hiddenX = 4000;
constexpr float lineStep = 10;

class ApSpellInfoPanel : public SkillInfoPanel {
public:
    ApSpellInfoPanel() : SkillInfoPanel("ap", true) {}

    // moveColumnOut decides the style. When it returns true, the backing slides out in 600 ms and
    // the price group fades in 200 ms; when it returns false, the backing jumps to its end
    // position and the price group is left as it is.
    void tweenUpgrade() override {
        if (!column) return;
        const bool slid = moveColumnOut(column);
        if (backing) {
            if (slid) {
                TransitionParams slide;
                slide.time = 600;
                slide.x = static_cast<float>(VELMAR.width);
                slide.easing = engine::Easing::InQuad;
                tnt.newTransition(backing, slide, backing->name);
            } else {
                backing->x = static_cast<float>(VELMAR.width);
            }
        }
        if (slid && upgradeGroup) {
            TransitionParams fade;
            fade.time = 200;
            fade.alpha = 0;
            fade.easing = engine::Easing::InQuad;
            tnt.newTransition(upgradeGroup, fade, upgradeGroup->name);
        }
    }
    void setMoneyText(std::optional<long long> price) override {
        if (upgradeGroup) SkillInfoPanel::setMoneyText(price);
    }
    void setDescText(const std::string& text) override {
        if (upgradeGroup) SkillInfoPanel::setDescText(text);
    }
    // Yields 0, not an empty optional, when the list was not built or has been removed.
    std::optional<float> getScrollViewPosition() const override {
        if (!list || list->isRemoved()) return 0.0f;
        return list->contentPosition().y;
    }

    void build(const ApInfoModel& model, bool moreInfo, bool hidden, bool withUpgradeGroup, std::optional<float> scrollTo);

    std::shared_ptr<engine::ui::ScrollView> list;
    std::shared_ptr<engine::DisplayObject> backing;
    std::shared_ptr<engine::Group> upgradeGroup;

private:
    void closeOnTap(const engine::ui::ScrollEvent& event);
    float section(engine::Group& content, const ApSection& s, float top, bool cells);
    float row(engine::Group& content, const InfoRow& r, float centreY, bool cells);
    bool pressed_ = false;
};

// Lines are spread about centreY: two lines at centreY 60 get y 50 and 60, three get 45, 55 and
// 65. The return value is the icon's lower edge, from which the caller places what follows; the
// number of lines does not enter into it.
float ApSpellInfoPanel::row(engine::Group& content, const InfoRow& r, float centreY, bool cells) {
    using namespace infoDraw;
    auto icon = picture(content, r.image, r.imageScale, 16, centreY, false, engine::ReferencePoint::Center);
    const float half = icon->height() * r.imageScale / 2;
    const float first = centreY - static_cast<float>(r.lines.size()) * lineStep / 2;
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        const float y = first + static_cast<float>(i) * lineStep;
        fitBefore(*text(content, r.lines[i].text, 8, white, 30, y), columnX);
        // The cell goes into the column, not the content, at its line's y; the two match because
        // the column keeps y 0 within the content.
        if (cells && !r.lines[i].next.empty()) text(*column, r.lines[i].next, 8, yellow, 7, y);
    }
    return centreY + half;
}

// Stacks title, arrow row and spell row, each placed from the bottom of the one before. With top
// 20 and a title picture 50 high, titleBottom is 40 and the arrow row centres on 60; if its icon
// ends at 75, the spell row centres on 95.
float ApSpellInfoPanel::section(engine::Group& content, const ApSection& s, float top, bool cells) {
    using namespace infoDraw;
    auto title = picture(content, s.element + ".png", 0.4f, 6, top);
    text(content, VELMAR.l(s.element), 16, yellow, 32, top + 1, engine::ReferencePoint::TopLeft, 0, titleFont);
    const float titleBottom = top + title->height() * 0.4f;
    const float arrowBottom = row(content, s.arrow, titleBottom + 20, cells);
    return row(content, s.spell, arrowBottom + 20, cells);
}

// A tap is Began followed directly by Ended. Any other phase in between clears pressed_, so
// letting go after a drag leaves the panel open.
void ApSpellInfoPanel::closeOnTap(const engine::ui::ScrollEvent& event) {
    if (event.phase == engine::ui::ScrollPhase::Began) {
        pressed_ = true;
    } else if (event.phase == engine::ui::ScrollPhase::Ended && pressed_) {
        pressed_ = false;
        removeInfo();
    } else {
        pressed_ = false;
    }
}

void ApSpellInfoPanel::build(const ApInfoModel& model, bool moreInfo, bool hidden, bool withUpgradeGroup,
                             std::optional<float> scrollTo) {
    using namespace infoDraw;
    if (moreInfo) {
        backing = box(*this, 64, 209, hidden ? hiddenX : columnX, 0, 255);
        backing->name = "apBacking";
    }
    // Created before the sections because row writes the next-level cells into it. It exists even
    // when no cell is filled, so tweenUpgrade has a column to move.
    column = engine::Group::create();
    column->name = "nextLevelColumn";
    column->x = hidden ? hiddenX : columnX;

    auto content = engine::Group::create();
    const bool cells = moreInfo && model.hasNext;
    float bottom = 0;
    float top = 20;
    for (const auto& s : model.sections) {
        bottom = section(*content, s, top, cells);
        top = bottom + 30;
    }
    content->insert(column);
    // An invisible strip from y 0 to 40 below the last row, which gives the content room to scroll
    // that row clear of the lower edge: rows ending at 300 give a height of 340.
    auto filler = engine::Rectangle::create(1, bottom + 40);
    filler->setReferencePoint(engine::ReferencePoint::TopLeft);
    filler->setFillColor(0, 0, 0, 0);
    content->insert(0, filler);

    auto* runtime = battleRuntime();
    if (runtime) {
        engine::ui::ScrollViewSettings settings;
        settings.width = listWidth;
        settings.height = listHeight;
        settings.backgroundColor = engine::Color{0, 0, 0, 210};
        settings.horizontalScrollDisabled = true;
        if (const auto& assets = mediaAssets()) settings.mask = engine::Mask::create(*assets, "mask_shop.jpg");
        // The panel owns the list and the list its listener, so a shared_ptr captured here would
        // keep the panel alive.
        const std::weak_ptr<ApSpellInfoPanel> weak = std::static_pointer_cast<ApSpellInfoPanel>(shared_from_this());
        settings.listener = [weak](const engine::ui::ScrollEvent& event) {
            if (const auto self = weak.lock()) self->closeOnTap(event);
        };
        list = engine::ui::ScrollView::create(
            {runtime->touch(), runtime->frameHooks(), runtime->clock(), runtime->frameMs()}, settings);
        list->name = "apList";
        list->y = listTop;
        list->insertContent(content);
        insert(list);
    } else {
        // Without a runtime the rows still appear at the list's place, but they do not scroll and
        // scrollTo is ignored.
        log.error("Arcane power panel: no runtime for its list");
        content->y = listTop;
        insert(content);
    }

    auto topGradient = file(*this, "info_gradient.png", 192, 40, 0, 0);
    auto bottomGradient = file(*this, "info_gradient.png", 192, 40, 192, 209);
    bottomGradient->rotation = 180;
    (void)topGradient;

    if (withUpgradeGroup) {
        upgradeGroup = engine::Group::create();
        upgradeGroup->name = "apUpgrade";
        upgradeGroup->x = hidden ? hiddenX : 0;
        file(*upgradeGroup, "side_info_ap_small.png", 187, 183, 5, 26);
        text(*upgradeGroup, VELMAR.l("upgrade"), 8, yellow, 160, 4, engine::ReferencePoint::TopCenter, 40)
            ->setAlign(engine::TextAlign::Center);
        picture(*upgradeGroup, "hud_money.png", 0.8f, 140, 198, false, engine::ReferencePoint::Center);
        moneyTxt = text(*upgradeGroup, "", 8, yellow, 150, 193, engine::ReferencePoint::TopLeft, 60);
        // Clear of the frame's corner star (it reaches x 15) and of the coin.
        description = text(*upgradeGroup, "", 8, white, 16, 193, engine::ReferencePoint::TopLeft,
                           static_cast<float>(0.55 * VELMAR.width) - 60);
        insert(upgradeGroup);
    }
    if (moreInfo) file(*this, "side_info_magic_1.png", 192, 210, 0, 0);
    if (scrollTo && list) list->scrollToY(*scrollTo);
}

} // namespace

std::shared_ptr<SkillInfoPanel> apSpellInfo(const ApInfoModel& model, bool moreInfo, bool upgrade,
                                            bool withUpgradeGroup, std::optional<float> scrollTo) {
    auto panel = std::make_shared<ApSpellInfoPanel>();
    panel->name = "skillInfo_ap";
    // Called after make_shared because build uses shared_from_this, which needs an owner. The side
    // parts are hidden only when there is neither an upgrade nor a next level; cells need hasNext,
    // so a hidden column is also an empty one.
    panel->build(model, moreInfo, !upgrade && !model.hasNext, withUpgradeGroup && moreInfo, scrollTo);
    return panel;
}

} // namespace velmar
