#include "game/scenes/helpScene.hpp"

#include "game/foundation/gameButton.hpp"
#include "game/foundation/imageWithText.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/menuKit.hpp"
#include "game/scenes/menuServices.hpp"

#include "engine/display/image.hpp"

#include <algorithm>
#include <string>

namespace velmar {

namespace {

constexpr float gap = 12;
constexpr const char* systemFont = "";

struct IconRow {
    const char* image;
    const char* title;
    const char* text;
};

// Lays the page out from the top down: each item below the one before it.
class PageBuilder {
public:
    explicit PageBuilder(engine::ui::ScrollView& page) : page_(page), width_(static_cast<float>(VELMAR.width)) {}

    float at() const { return at_; }
    float width() const { return width_; }
    void skip(float units) { at_ += units; }

    // A centred item (its reference point is its centre).
    template <typename T>
    std::shared_ptr<T> centred(std::shared_ptr<T> item, float after = gap) {
        item->x = width_ / 2;
        item->y = at_ + item->height() / 2;
        at_ += item->height() + after;
        page_.insertContent(item);
        return item;
    }

    std::shared_ptr<engine::Text> paragraph(const char* key, float size = 10, const char* font = menuKit::bodyFont) {
        return centred(menuKit::text({.text = VELMAR.l(key), .font = font, .size = size, .width = width_ - 20,
                                      .reference = engine::ReferencePoint::Center}));
    }

    // An icon at the left, its title beside it and the text under the title (or beside the icon).
    void iconRow(const std::shared_ptr<engine::DisplayObject>& icon, const char* title, float titleSize,
                 const char* text, const char* textFont, float textSize, float textWidth, float textHeight = 0) {
        const float iconW = icon->width() * icon->xScale;
        const float iconH = icon->height() * icon->yScale;
        icon->setReferencePoint(engine::ReferencePoint::TopLeft);
        icon->x = 10;
        icon->y = at_;
        page_.insertContent(icon);
        const float left = 10 + iconW + 8;
        float bottom = at_ + iconH;
        float y = at_;
        if (title) {
            auto name = menuKit::text({.text = VELMAR.l(title), .size = titleSize,
                                       .width = std::max(40.0f, width_ - left - 10)});
            name->x = left;
            name->y = y;
            page_.insertContent(name);
            y += name->height() + 2;
        }
        if (text) {
            const float w = textWidth > 0 ? textWidth : width_ - left - 10;
            auto body = menuKit::text({.text = VELMAR.l(text), .font = textFont, .size = textSize, .width = w});
            if (textHeight > 0) body->setWrap(w, textHeight);
            body->x = left;
            body->y = title ? y : at_ + std::max(0.0f, (iconH - body->height()) / 2);
            page_.insertContent(body);
            bottom = std::max(bottom, body->y + body->height());
        } else {
            bottom = std::max(bottom, y);
        }
        at_ = bottom + gap;
    }

    std::shared_ptr<engine::Image> frame(const char* name, float scale = 1) {
        auto image = VELMAR.img(name);
        image->name = name;
        image->xScale = image->yScale = scale;
        return image;
    }

private:
    engine::ui::ScrollView& page_;
    float width_;
    float at_ = 10;
};

std::shared_ptr<GameButton> backButton() {
    return menuKit::button("blank_back.jpg", "back", 0.5f, [] { menuKit::gotoScene("mainMenuScene", "fade"); });
}

void enemies(PageBuilder& b) {
    for (const char* kind : {"skeleton", "ice_monster", "runner", "worm", "devil", "dragon", "creature", "dark_boss"}) {
        const std::string avatar = std::string("avatar_") + kind + ".jpg";
        const std::string text = std::string(kind) + "Description";
        b.iconRow(b.frame(avatar.c_str()), kind, 20, text.c_str(), menuKit::bodyFont, 8, 0.7f * b.width(), 50);
    }
}

void armory(PageBuilder& b) {
    for (const IconRow& row : {IconRow{"strength_shop.png", "strength", "strengthDescription"},
                               IconRow{"speed_shop.png", "speed", "speedDescription"},
                               IconRow{"defence_shop.png", "defence", "defenceDescription"},
                               IconRow{"add_archer_shop.png", "addarcher", "addarcherDescription"},
                               IconRow{"autofire_shop.png", "autofire", "autofireDescription"}}) {
        b.iconRow(b.frame(row.image, 0.7f), row.title, 36, row.text, systemFont, 10, 0);
    }
}

void magic(PageBuilder& b) {
    for (const char* element : {"fire", "ice", "lightning", "poison"}) {
        const std::string e = element;
        b.iconRow(b.frame((e + "_shop.png").c_str(), 0.7f), ("help_" + e + "_ball_desc").c_str(), 36, nullptr, "", 0, 0);
        for (const char* part : {"arrow", "special", "critical", "aoe", "power"}) {
            const std::string stem = "help_" + e + "_" + part;
            b.iconRow(b.frame((stem + ".jpg").c_str()), stem.c_str(), 26, (stem + "_desc").c_str(), systemFont, 10, 0);
        }
        b.skip(gap);
    }
    b.iconRow(b.frame("arcane_shop.png", 0.7f), "help_arcane_power_ball", 36, "help_arcane_power_desc", systemFont, 10, 0);
    b.iconRow(b.frame("mana_shop.png", 0.7f), "help_mana_recovery_ball", 36, "help_mana_recovery_desc", systemFont, 10, 0);
}

void legend(PageBuilder& b, std::initializer_list<std::pair<IconRow, float>> rows) {
    for (const auto& [row, scale] : rows) {
        b.iconRow(b.frame(row.image, scale), nullptr, 0, row.text, menuKit::bodyFont, 8, 0.7f * b.width());
    }
}

void levelInformation(PageBuilder& b) {
    b.paragraph("levelInfoDescriptionIntro");
    b.centred(VELMAR.img("single8en.jpg", 208, 260));
    b.paragraph("levelInfoDescription");
    legend(b, {{{"icon_life.png", nullptr, "hpDescr"}, 0.6f},
               {{"icon_damage.png", nullptr, "damageDescr"}, 0.6f},
               {{"fire_shop.png", nullptr, "fireResDescr"}, 0.45f},
               {{"ice_shop.png", nullptr, "iceResDescr"}, 0.45f},
               {{"lightning_shop.png", nullptr, "lightningResDescr"}, 0.45f},
               {{"poison_shop.png", nullptr, "poisonResDescr"}, 0.45f},
               {{"damage_shop.png", nullptr, "damageResDescr"}, 0.45f},
               {{"speed_shop2.png", nullptr, "speedResDescr"}, 0.45f},
               {{"fire_shop_resist.png", nullptr, "fireRes1Descr"}, 0.45f},
               {{"ice_shop_resist.png", nullptr, "iceRes1Descr"}, 0.45f},
               {{"lightning_shop_resist.png", nullptr, "lightningRes1Descr"}, 0.45f},
               {{"poison_shop_resist.png", nullptr, "poisonRes1Descr"}, 0.45f},
               {{"damage_shop_resist.png", nullptr, "damageRes1Descr"}, 0.45f}});
}

void scoreAndBonuses(PageBuilder& b) {
    struct Block {
        const char* header;
        const char* picture;
        float w, h;
        const char* text;
        const char* bonusIcon;
        const char* bonusText;
    };
    for (const Block& block : {Block{"scoreHeader", "single4.jpg", 208, 311, "anim4Descr", "points_bonus.png",
                                     "pointsBonusDescription"},
                               Block{"goldenCoinsHeader", "single5.jpg", 156, 107, "anim5Descr", "money_big_bonus.png",
                                     "moneyBonusDescription"},
                               Block{"hammersHeader", "help_hammer.jpg", 184, 107, "hammersDescr", nullptr, nullptr}}) {
        b.centred(menuKit::text({.text = VELMAR.l(block.header), .size = 24, .reference = engine::ReferencePoint::Center}));
        b.centred(VELMAR.img(block.picture, block.w, block.h));
        b.paragraph(block.text);
        if (block.bonusIcon) b.iconRow(b.frame(block.bonusIcon), nullptr, 0, block.bonusText, menuKit::bodyFont, 10, 0);
        b.skip(gap);
    }
}

void twoPlayers(PageBuilder& b) {
    b.paragraph("multi1Description");
    b.centred(VELMAR.img("single6.jpg", 208, 187));
    b.paragraph("multi2Description");
    legend(b, {{{"speed_shop2.png", nullptr, "speedupDescr"}, 0.45f},
               {{"fire_shop.png", nullptr, "speedupspellDescr"}, 0.45f},
               {{"hammer.png", nullptr, "hammerHelpDescr"}, 1.0f}});
}

} // namespace

std::shared_ptr<HelpPage> HelpPage::create() {
    auto page = std::make_shared<HelpPage>();
    page->name = "helpScene";
    page->build();
    return page;
}

void HelpPage::build() {
    auto background = VELMAR.img("achievements_background.jpg", 360, 570);
    background->x = static_cast<float>(VELMAR.center.x);
    background->y = static_cast<float>(VELMAR.center.y);
    insert(background);

    engine::ui::ScrollViewSettings settings;
    settings.width = static_cast<float>(VELMAR.width);
    settings.height = static_cast<float>(VELMAR.height);
    settings.bottomPadding = 20;
    settings.horizontalScrollDisabled = true;
    page_ = engine::ui::ScrollView::create(scrollServices(), settings);
    page_->name = "helpPage";
    page_->x = static_cast<float>(VELMAR.x);
    page_->y = static_cast<float>(VELMAR.y);
    insert(page_);

    PageBuilder b(*page_);
    b.centred(VELMAR.imageWithText.withBmpFont(ImageWithTextBmpParams{.image = "blank_game_paused.jpg",
                                                                      .label = "gameHelp", .translate = true}));
    b.centred(backButton());
    b.centred(menuKit::plate("blank_achievement_earned.png", "toc", 26));
    const std::array<const char*, 6> keys{"toc1", "toc2", "toc3", "toc4", "toc5", "toc6"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto line = menuKit::text({.text = VELMAR.l(keys[i]), .size = 24, .reference = engine::ReferencePoint::Center});
        line->name = keys[i];
        contents_[i] = b.centred(line, 4);
    }
    b.skip(20);
    const std::array<void (*)(PageBuilder&), 6> sections{enemies, armory, magic, levelInformation, scoreAndBonuses,
                                                         twoPlayers};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        targets_[i] = b.at();
        auto plate = menuKit::plate("blank_achievement_earned.png", keys[i], 26);
        plate->name = std::string(keys[i]) + "Plate";
        b.centred(plate);
        sections[i](b);
        b.skip(20);
    }
    b.centred(backButton());

    const std::weak_ptr<HelpPage> weak = std::static_pointer_cast<HelpPage>(shared_from_this());
    for (std::size_t i = 0; i < contents_.size(); ++i) {
        menuKit::onTap(contents_[i], [weak, i] { if (auto self = weak.lock()) self->jump(i); });
    }
}

void HelpPage::jump(std::size_t section) {
    if (!jumpsAllowed_ || section >= targets_.size()) return;
    const float target = std::max(-targets_[section], page_->minPosition().y);
    jumpsAllowed_ = false;
    const std::weak_ptr<HelpPage> weak = std::static_pointer_cast<HelpPage>(shared_from_this());
    const auto allow = [weak] { if (auto self = weak.lock()) self->jumpsAllowed_ = true; };
    page_->scrollToY(target, jumpMs, allow);
    // A drag that stops the scroll drops its completion; the contents work again all the same.
    tnt.newTimer(jumpMs, allow);
}

std::shared_ptr<engine::Group> HelpScene::create(const std::any&) { return HelpPage::create(); }

void HelpScene::clean() {
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
}

} // namespace velmar
