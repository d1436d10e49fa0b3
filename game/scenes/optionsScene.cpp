/*
 * Shows each setting as a pair of boxes at one spot, ticked and unticked, and switches which is
 * visible. Building adds the rows in screen order, and the touch handlers know a row by its index
 * in that list. A tap flips the setting in the global options, saves it, applies the music if that
 * row was tapped, and then redraws the box from the setting, so the options stay the only record
 * of the state.
 */
#include "game/scenes/optionsScene.hpp"

#include "game/foundation/globals.hpp"
#include "game/foundation/imageWithText.hpp"
#include "game/foundation/popupTrovana.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/menuKit.hpp"
#include "game/scenes/menuMusic.hpp"

#include "engine/display/image.hpp"

namespace velmar {

namespace {

constexpr float labelGap = 6; // between a row's label and its box

// "highRes" is absent because it is stored as the text "high" or "low", not as a bool; isTicked
// and flip deal with it before they come here. An unknown key gives null, which shows as unticked
// and makes a flip change and save nothing.
bool* flagOf(std::string_view key) {
    if (key == "sound") return &options.sound;
    if (key == "music") return &options.music;
    if (key == "vibrations") return &options.vibrations;
    if (key == "highFps") return &options.highFps;
    if (key == "storyline") return &options.storyline;
    if (key == "walkthroughArmory") return &options.walkthroughArmory;
    return nullptr;
}

void warn(const char* key) {
    popup_trovana::SimplePopupParams popup;
    popup.desc = VELMAR.l(key);
    popup.fontSize = 10;
    popup.multiline = true;
    popup_trovana::simplePopup(std::move(popup));
}

// Flips the row's setting and saves its key (the walkthrough row turns both shops' keys).
void flip(std::string_view key) {
    if (key == "highRes") {
        options.highRes = options.highRes == "high" ? "low" : "high";
        options.save("highRes");
        return;
    }
    if (key == "walkthroughArmory") {
        // Both take the value the box now shows, even when a stored pair disagreed.
        options.walkthroughArmory = !options.walkthroughArmory;
        // With the armory on and the magic shop off, the box shows ticked, and a tap leaves both
        // off.
        options.walkthroughMagicShop = options.walkthroughArmory;
        options.save("walkthroughArmory");
        options.save("walkthroughMagicShop");
        return;
    }
    if (bool* flag = flagOf(key)) {
        *flag = !*flag;
        options.save(key);
    }
}

} // namespace

std::shared_ptr<OptionsScreen> OptionsScreen::create() {
    auto screen = std::make_shared<OptionsScreen>();
    screen->name = "optionsScene";
    // Building registers touches through shared_from_this, which needs a shared pointer to own the
    // screen already, so this cannot move into a constructor.
    screen->build();
    // The music as the setting stands, with the music boxes resting as after a tap.
    screen->restMusicBoxes();
    applyMenuMusicSetting();
    return screen;
}

bool OptionsScreen::isTicked(std::string_view key) {
    if (key == "highRes") return options.highRes == "high";
    const bool* flag = flagOf(key);
    return flag && *flag;
}

const OptionsScreen::Row* OptionsScreen::row(std::string_view label) const {
    for (const auto& r : rows_) {
        if (r.label == label) return &r;
    }
    return nullptr;
}

void OptionsScreen::build() {
    const auto cx = static_cast<float>(VELMAR.center.x);
    const auto top = static_cast<float>(VELMAR.y);
    auto background = VELMAR.img("achievements_background.jpg", 360, 570);
    background->x = cx;
    background->y = static_cast<float>(VELMAR.center.y);
    insert(background);
    auto title = menuKit::plate("options_top.png", "optionsMenu", 32);
    title->x = cx;
    title->y = top + 40;
    insert(title);

    const auto header = [&](const char* key, float y) {
        ImageWithTextBmpParams params{.image = "blank_button.jpg", .label = key, .translate = true};
        auto plate = VELMAR.imageWithText.withBmpFont(params);
        plate->x = cx;
        plate->y = y;
        insert(plate);
    };
    // Rows step down by 36 and a header takes 42. With the top at 0, the first header is at 96,
    // its five rows at 138 to 282, the second header at 326 and the last rows at 368 and 404. The
    // back button is placed from the bottom edge instead.
    float y = top + 96;
    header("effects", y);
    y += 42;
    for (const auto& [label, key] : std::initializer_list<std::pair<const char*, const char*>>{
             {"soundOptions", "sound"}, {"musicOptions", "music"}, {"vibrationsOptions", "vibrations"},
             {"highFpsOptions", "highFps"}, {"highResOptions", "highRes"}}) {
        addRow(y, label, key);
        y += 36;
    }
    y += 8;
    header("optionsMenu", y);
    y += 42;
    addRow(y, "storylineOptions", "storyline");
    y += 36;
    addRow(y, "walkthroughOptions", "walkthroughArmory");

    auto back = menuKit::button("blank_back.jpg", "back", 0.5f, [] { menuKit::gotoScene("mainMenuScene", "crossfade"); });
    back->x = cx;
    back->y = static_cast<float>(VELMAR.y + VELMAR.height) - 24;
    insert(back);
}

void OptionsScreen::addRow(float y, const char* label, const char* key) {
    auto text = menuKit::text({.text = VELMAR.l(label), .size = 20, .reference = engine::ReferencePoint::CenterLeft});
    text->x = static_cast<float>(VELMAR.x) + 60;
    text->y = y;
    insert(text);
    Row row{label, key, VELMAR.img("check_button.png"), VELMAR.img("uncheck_button.png"), text};
    // Both boxes share one position, and their names come from the label, as in
    // "soundOptions.checked".
    for (auto* box : {&row.checked, &row.unchecked}) {
        (*box)->name = std::string(label) + (box == &row.checked ? ".checked" : ".unchecked");
        (*box)->x = static_cast<float>(VELMAR.x + VELMAR.width) - 50;
        (*box)->y = y;
        insert(*box);
    }
    // A label too long for the room before its box is drawn smaller, so it never runs into the box.
    const float room = row.checked->x - row.checked->width() / 2 - labelGap - text->x;
    engine::shrinkToWidth(*text, room, true);
    // The row is moved into the list before its box is shown and registered, because the touch
    // handlers find it there by index.
    rows_.push_back(std::move(row));
    showBox(rows_.back());
    registerBoxes(rows_.size() - 1);
}

void OptionsScreen::showBox(Row& row) {
    const bool ticked = isTicked(row.key);
    row.checked->isVisible = ticked;
    row.unchecked->isVisible = !ticked;
}

void OptionsScreen::registerBoxes(std::size_t index) {
    // The handlers hold the screen weakly, so a registered touch does not keep it alive, and one
    // that outlives the screen does nothing. They carry an index because a pointer to a row would
    // dangle when the list grows during the build.
    const std::weak_ptr<OptionsScreen> weak = std::static_pointer_cast<OptionsScreen>(shared_from_this());
    for (const auto& box : {rows_[index].checked, rows_[index].unchecked}) {
        menuKit::onTap(box, [weak, index] { if (auto self = weak.lock()) self->tap(index); });
    }
}

void OptionsScreen::restMusicBoxes() {
    const auto* music = row("musicOptions");
    if (!music) return;
    // The distance from the start of the list gives the index: music is the second row, so 1.
    const auto index = static_cast<std::size_t>(music - rows_.data());
    menuKit::unregister(music->checked);
    menuKit::unregister(music->unchecked);
    const std::weak_ptr<OptionsScreen> weak = std::static_pointer_cast<OptionsScreen>(shared_from_this());
    // The rest lasts as long as the 500 ms fades in applyMenuMusicSetting, which keeps quick taps
    // from reversing a fade that has just begun. If the screen is gone when the timer fires,
    // nothing is registered again.
    tnt.newTimer(musicRestMs, [weak, index] { if (auto self = weak.lock()) self->registerBoxes(index); });
}

void OptionsScreen::tap(std::size_t index) {
    if (index >= rows_.size()) return;
    // The reference stays valid because rows are added only during the build.
    auto& row = rows_[index];
    const bool musicRow = row.key == "music";
    if (musicRow) restMusicBoxes();
    VELMAR.sound("toggle"); // asked before the change: switching sound off still clicks
    // The flip comes before the music, the box and the warnings, since all of them read the new
    // value.
    flip(row.key);
    if (musicRow) applyMenuMusicSetting();
    showBox(row);
    if (row.key == "highFps") warn(options.highFps ? "highFpsWarningEnable" : "highFpsWarningDisable");
    if (row.key == "highRes") warn(options.highRes == "high" ? "highResWarningEnabled" : "highResWarningDisabled");
}

std::shared_ptr<engine::Group> OptionsScene::create(const std::any&) { return OptionsScreen::create(); }

} // namespace velmar
