#pragma once
// Pictures and fonts from the asset folder, loaded once and shared. Works without any renderer,
// so sizes are known in headless runs. A missing picture logs an error and gives nullptr
// (callers draw Bitmap::placeholder); a missing font falls back to the system font.

#include "engine/display/bitmap.hpp"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

struct AssetSettings {
    std::filesystem::path assetDir{};
    // The image set: with suffix "-hdpi" and scale 1.5, "name.png" is read from "name-hdpi.png"
    // when that file exists, and drawn at the same content size.
    std::string imageSuffix{};
    float imageScale = 1.0f;
    // The game's font names and their files. "" and "system" name the system font.
    std::map<std::string, std::filesystem::path> fonts{};
    std::filesystem::path systemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

class TtfLibrary; // keeps SDL_ttf initialised while any font lives

struct FontClose {
    void operator()(TTF_Font* font) const;
};
using UniqueFont = std::unique_ptr<TTF_Font, FontClose>;

// One TrueType font at one pixel size.
class Font {
public:
    Font(UniqueFont font, std::shared_ptr<TtfLibrary> library, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    TTF_Font* get() const { return font_.get(); }
    int pixelSize() const { return pixelSize_; }
    int lineSkip() const;
    // Width in pixels of one line of UTF-8 text.
    int measure(std::string_view utf8) const;

private:
    std::shared_ptr<TtfLibrary> library_; // declared first: it goes after the font
    UniqueFont font_;
    int pixelSize_;
};

class AssetStore {
public:
    explicit AssetStore(AssetSettings settings);
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    const AssetSettings& settings() const { return settings_; }

    // The file's path: names are relative to the asset folder (absolute paths stand as given).
    std::filesystem::path resolve(std::string_view name) const;
    // The picture, cached by name; nullptr (and one error line per name) when it cannot be read.
    std::shared_ptr<const Bitmap> image(std::string_view name);
    // As image(), or a placeholder of the given content size.
    std::shared_ptr<const Bitmap> imageOrPlaceholder(std::string_view name, float width, float height);
    // Drops cached pictures; objects keep what they already hold.
    void clearImages();

    void setFonts(std::map<std::string, std::filesystem::path> fonts);
    // The font of that game name at a size in content units, scaled by textScale().
    // Unknown names use the system font (one warning per name); nullptr only when no font file opens.
    std::shared_ptr<const Font> font(std::string_view name, float size);
    // Texts are rasterised at size x textScale (a renderer's pixels per content unit) and drawn at
    // their content size, so they stay sharp on a scaled output.
    void setTextScale(float scale);
    float textScale() const { return textScale_; }

private:
    std::filesystem::path fontPath(std::string_view name);
    AssetSettings settings_;
    float textScale_ = 1.0f;
    std::shared_ptr<TtfLibrary> ttf_;
    std::unordered_map<std::string, std::shared_ptr<const Bitmap>> images_;
    std::unordered_set<std::string> missingImages_;
    std::map<std::pair<std::string, int>, std::shared_ptr<const Font>> fonts_;
    std::unordered_set<std::string> warnedFonts_;
};

} // namespace engine
