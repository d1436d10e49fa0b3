/*
 * Hands out pictures and fonts by name, loading them from disk on first request and sharing them
 * afterwards. image() gets a path from resolve(), prefers the scaled file of the image set, and
 * remembers failures as well as successes. font() gets a file from fontPath(), scales the size to
 * whole pixels and falls back to the system font. Both return shared pointers, so clearing a cache
 * leaves objects already handed out alive.
 */
#include "engine/display/assetStore.hpp"

#include "engine/display/displayLog.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {

// Pairs one successful TTF_Init with one TTF_Quit; a copy would quit a second time, so copying is
// deleted.
class TtfLibrary {
public:
    TtfLibrary() : ok_(TTF_Init() == 0) {
        if (!ok_) display::displayLog.error("SDL_ttf init failed: {}", TTF_GetError());
    }
    ~TtfLibrary() {
        if (ok_) TTF_Quit();
    }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

void FontClose::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

// Sharing the library lets a font outlive the store that opened it: TTF_Quit waits for the last
// holder.
Font::Font(UniqueFont font, std::shared_ptr<TtfLibrary> library, int pixelSize)
    : library_(std::move(library)), font_(std::move(font)), pixelSize_(pixelSize) {}

Font::~Font() = default;

int Font::lineSkip() const { return font_ ? TTF_FontLineSkip(font_.get()) : 0; }

int Font::measure(std::string_view utf8) const {
    if (!font_ || utf8.empty()) return 0;
    const std::string text(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_.get(), text.c_str(), &w, &h) != 0) return 0;
    return w;
}

AssetStore::AssetStore(AssetSettings settings)
    : settings_(std::move(settings)), ttf_(std::make_shared<TtfLibrary>()) {
    // Written as a negated comparison so that NaN, like zero and negatives, becomes 1.
    if (!(settings_.imageScale > 0.0f)) settings_.imageScale = 1.0f;
}

AssetStore::~AssetStore() = default;

std::filesystem::path AssetStore::resolve(std::string_view name) const {
    const std::filesystem::path p{std::string(name)};
    return p.is_absolute() || settings_.assetDir.empty() ? p : settings_.assetDir / p;
}

std::shared_ptr<const Bitmap> AssetStore::image(std::string_view name) {
    const std::string key(name);
    if (const auto it = images_.find(key); it != images_.end()) return it->second;
    // A name that failed once is not tried again until clearImages(), which keeps the log to one
    // line for it.
    if (missingImages_.contains(key)) return nullptr;

    const std::filesystem::path base = resolve(name);
    UniqueSurface surface;
    float scale = 1.0f;
    if (!settings_.imageSuffix.empty() && settings_.imageScale != 1.0f) {
        std::filesystem::path scaled = base;
        scaled.replace_filename(base.stem().string() + settings_.imageSuffix + base.extension().string());
        std::error_code ec;
        if (std::filesystem::is_regular_file(scaled, ec)) {
            // A scaled file that exists but cannot be decoded leaves surface null, so the plain
            // file is tried next with scale still 1.
            surface.reset(IMG_Load(scaled.string().c_str()));
            if (surface) scale = settings_.imageScale;
        }
    }
    if (!surface) surface.reset(IMG_Load(base.string().c_str()));
    if (!surface) {
        display::displayLog.error("Image not found or unreadable: {} ({})", base.string(), IMG_GetError());
        missingImages_.insert(key);
        return nullptr;
    }
    auto bitmap = Bitmap::fromSurface(std::move(surface), scale);
    images_.emplace(key, bitmap);
    return bitmap;
}

// The placeholder is made anew on each miss and is not cached, since its size comes from the
// caller.
std::shared_ptr<const Bitmap> AssetStore::imageOrPlaceholder(std::string_view name, float width, float height) {
    if (auto bitmap = image(name)) return bitmap;
    return Bitmap::placeholder(width, height);
}

void AssetStore::clearImages() {
    images_.clear();
    missingImages_.clear();
}

void AssetStore::setFonts(std::map<std::string, std::filesystem::path> fonts) {
    settings_.fonts = std::move(fonts);
    fonts_.clear();
    warnedFonts_.clear();
}

void AssetStore::setTextScale(float scale) { textScale_ = scale > 0.0f ? scale : 1.0f; }

std::filesystem::path AssetStore::fontPath(std::string_view name) {
    if (name.empty() || name == "system") return settings_.systemFont;
    if (const auto it = settings_.fonts.find(std::string(name)); it != settings_.fonts.end()) return it->second;
    if (warnedFonts_.insert(std::string(name)).second) {
        display::displayLog.warn("Unknown font {}: using the system font", name);
    }
    return settings_.systemFont;
}

std::shared_ptr<const Font> AssetStore::font(std::string_view name, float size) {
    if (!ttf_->ok()) return nullptr;
    // Size 16 at a text scale of 1.5 opens the font at 24 pixels; a size that rounds below 1 is
    // held at 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * textScale_)));
    std::filesystem::path path = fontPath(name);
    // Keyed by file and not by name, so two names for one file share a font.
    auto key = std::make_pair(path.string(), pixels);
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    UniqueFont opened(TTF_OpenFont(path.string().c_str(), pixels));
    if (!opened && path != settings_.systemFont) {
        // The prefix keeps file entries apart from the font names that fontPath() puts in the same
        // set.
        if (warnedFonts_.insert("file:" + path.string()).second) {
            display::displayLog.error("Font file unreadable: {} ({}); using the system font", path.string(),
                                  TTF_GetError());
        }
        path = settings_.systemFont;
        // The key must follow the path, or the system font would be cached under the unreadable
        // file.
        key = std::make_pair(path.string(), pixels);
        if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        opened.reset(TTF_OpenFont(path.string().c_str(), pixels));
    }
    if (!opened) {
        if (warnedFonts_.insert("file:" + path.string()).second) {
            display::displayLog.error("System font unreadable: {} ({})", path.string(), TTF_GetError());
        }
        return nullptr;
    }
    // Full hinting snaps each glyph to the pixel grid on its own and opens gaps inside words.
    TTF_SetFontHinting(opened.get(), TTF_HINTING_LIGHT);
    auto font = std::make_shared<const Font>(std::move(opened), ttf_, pixels);
    fonts_.emplace(std::move(key), font);
    return font;
}

} // namespace engine
