#pragma once
// VELMAR: the game's namespace table - switches, geometry and shared services published at start-up.

#include "game/foundation/media.hpp"
#include "game/foundation/texts.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

namespace engine {
class Image;
class Sprite;
} // namespace engine

namespace velmar {

struct GameButton;
struct GameButtonParams;
struct ImageWithTextBmpParams;
struct ImageWithTextParams;
struct ImageWithTextBlockParams;

// The builders reached through VELMAR.gameButton and VELMAR.imageWithText (gameButton.cpp, imageWithText.cpp).
struct GameButtonModule {
    std::shared_ptr<GameButton> withBmpFont(GameButtonParams& params) const;
    std::shared_ptr<GameButton> withBmpFont(GameButtonParams&& params) const;
};
struct ImageWithTextModule {
    std::shared_ptr<engine::Group> withBmpFont(ImageWithTextBmpParams& params) const;
    std::shared_ptr<engine::Group> withBmpFont(ImageWithTextBmpParams&& params) const;
    std::shared_ptr<engine::Group> withText(ImageWithTextParams& params) const;
    std::shared_ptr<engine::Group> withText(ImageWithTextParams&& params) const;
    std::shared_ptr<engine::Group> withTextBlock(ImageWithTextBlockParams& params) const;
    std::shared_ptr<engine::Group> withTextBlock(ImageWithTextBlockParams&& params) const;
};

struct Storyline; // the battle's conversations

struct Point {
    double x = 0;
    double y = 0;
};

struct VelmarNamespace {
    // Log switches, read at every message.
    bool debug = false;
    bool info = false;
    bool error = true;
    // The balancing log: while on, each level counts the enemies its waves bring and those that get
    // through (their hit points left, in percent), and its end writes two INFO lines.
    bool spellTest = false;
    struct SpellTestRecord {
        std::vector<double> enemies; // hit points left, in percent, of each enemy that got through
        int count = 0;               // the enemies the level's waves bring
    } spellTestArr;

    // The visible rectangle in content units, published once by the start step.
    double width = 320;   // content width - 2 x screen origin x
    double height = 480;  // content height - 2 x screen origin y
    double x = 0;         // screen origin: top-left of the visible rectangle (0 or negative)
    double y = 0;
    Point center{160, 240};
    double spellsLine = 460; // y + height - 20: the line walking enemies head for
    std::string device;      // the device model (logged only)
    double heightMultiplier = 1; // height / 480
    double widthMultiplier = 1;  // width / 320

    // Battle lines, set by every start of play.
    double archersLineTop = 0;
    double archersLineBottom = 0;
    double obstaclesLineTop = 0;
    double obstaclesLineBottom = 0;
    // Play mode: "single" or "multi"; multiType "deathmatch" with "multi". Empty when no game runs.
    std::optional<std::string> gameType;
    std::optional<std::string> multiType;

    // The campaign's conversations, read once by the start step (null before).
    std::shared_ptr<const Storyline> storyline;

    // The conversation font; never set, so the system font is used.
    std::optional<std::string> regularFont;

    // Advert gate and rating prompt, installed by the program start.
    std::function<bool(std::function<void()>)> showEnemy;
    std::function<void()> rateThisApp;

    // Media (media.cpp): the shared sheets, the loaded sounds and music, and their services.
    SharedSheet staticImageSheet;
    SharedSheet bitmapFontSheet;
    std::map<std::string, std::shared_ptr<engine::audio::Sound>> sounds;
    std::map<std::string, std::shared_ptr<engine::audio::Stream>> musics;
    // The static UI sheet's frame of that file name; a missing frame logs "Frame not found for name: %s"
    // and gives a magenta placeholder.
    std::shared_ptr<engine::Image> img(std::string_view file) const;
    // The separate image file at width x height.
    std::shared_ptr<engine::Image> img(std::string_view file, float width, float height) const;
    ImgInfo imgInfo(std::string_view file, const engine::SheetDescription& description) const;
    // As img; a tap on it opens the simple popup with l(file) (multi-line, size 10).
    std::shared_ptr<engine::Image> imgDesc(std::string_view file) const;
    std::shared_ptr<engine::Image> imgDesc(std::string_view file, float width, float height) const;
    // One glyph of the bitmap font (an unknown character logs an ERROR line and shows "!").
    std::shared_ptr<engine::Sprite> font(std::string_view character) const;
    // Plays a sound effect 1 ms later (a tnt timer) unless maxSoundsOfSameType of that name are playing.
    void sound(std::string_view name, std::shared_ptr<SoundOptions> options = {}, OnSoundStarted onStarted = {}) const;
    // Plays a music stream while the music setting is on; nothing otherwise.
    std::optional<MusicPlay> music(std::string_view name, const SoundOptions& options = {}) const;
    GameButtonModule gameButton;
    ImageWithTextModule imageWithText;

    // The key's text in the current language; argument i replaces every {i}.
    template <typename... Args>
    std::string l(std::string_view key, const Args&... args) const {
        return localize(key, std::vector<std::string>{textArg(args)...});
    }

    // Publishes the geometry of a visible rectangle (origin and size in content units).
    void setGeometry(double originX, double originY, double visibleWidth, double visibleHeight);
    // The battle lines and mode of a one-player game, and of a two-player match.
    void setSinglePlayerLines();
    void setTwoPlayerLines();
};

extern VelmarNamespace VELMAR;

} // namespace velmar
