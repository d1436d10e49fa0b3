// What the generator makes, as data: every picture name the game's screens use with where it lives and its
// size, the animation sheets with their frame names, the enemy kinds' frame counts, the font's glyph keys,
// the sound effects and the music streams. The content tests check the generated folder against these tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

enum class Placement {
    StaticFrame,  // a frame of imagesheet_static, looked up by file name (width, height: the untrimmed size)
    ImageFile,    // a separate image file drawn at width x height (also written as "-hdpi" at 1.5 times)
    SheetImage,   // the image of a sheet description of the same base name
    SheetFrame,   // a frame of the animation sheet `sheet`, keyed by file name
};

struct ImageName {
    std::string_view name;  // the file name as the game passes it, with its extension
    Placement placement;
    int width;              // content units; 0 where the sheet decides (sheet images)
    int height;
    std::string_view sheet; // SheetFrame: the sheet module; SheetImage: the module itself
};

// Every picture name the screens use: interface frames, image files, sheet images and frames named directly.
// A name may have two rows when it is both a frame and a file (the two can differ in size).
extern const std::vector<ImageName> IMAGE_NAMES;

struct AnimationFrame {
    std::string name;
    int width;
    int height;
};

struct AnimationSheet {
    std::string_view name;    // sheet name; module "animation_" + name
    int targetWidth;          // packing width (the sheet sizes of the table are targets)
    int targetHeight;
};

// The effect, drop, interface, archer, arrow and fortification sheets, then the enemy sheets.
extern const std::vector<AnimationSheet> ANIMATION_SHEETS;

// The frames of an animation sheet in stored order (name order, except the dark boss's stored order).
std::vector<AnimationFrame> animationFrames(std::string_view sheet);

struct EnemyKind {
    std::string_view name;
    int attackFrames;
    int deathFrames;
    int movementFrames;
    int hitFrame;
    int frameWidth;
    int frameHeight;
    int sortPoint;       // the foot line above the frame's bottom
    bool multisprite;    // one sheet per variant (the creature)
};

// The eight kinds with a row, in table order; the dark boss has its own sheet layout.
extern const std::vector<EnemyKind> ENEMY_KINDS;
const EnemyKind* findEnemyKind(std::string_view name);

inline constexpr const char* ENEMY_VARIANTS[] = {"bare", "fire", "ice", "poison"};
inline constexpr const char* ENEMY_ANIMATIONS[] = {"attack", "death", "movement"};

// The dark boss's sequences in stored order: name and frame count (75 frames in all).
struct DarkBossBlock {
    std::string_view sequence;
    int frames;
};
extern const std::vector<DarkBossBlock> DARK_BOSS_BLOCKS;

// Glyph keys of the font sheet in stored order, with the character each shows (UTF-8).
struct GlyphKey {
    std::string key;
    std::string character;
};
std::vector<GlyphKey> fontGlyphKeys();

inline constexpr int FONT_GLYPH_HEIGHT = 31;

// Sound effects in loading order (files "<name>_sfx.ogg") and music streams ("<name>_music.mp3").
extern const std::vector<std::string_view> SOUND_EFFECTS;
extern const std::vector<std::string_view> MUSIC_STREAMS;

inline constexpr int STATIC_SHEET_WIDTH = 764;

}  // namespace assetgen
