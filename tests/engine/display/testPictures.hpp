/*
 * Paints plain coloured rectangles into PNG files inside a folder that exists as long as its
 * TempFolder object. Files must be loaded while that object lives, because its destructor deletes
 * the folder with everything in it.
 */
#pragma once
// Small pictures made by the tests themselves, written as PNG into a fresh temporary folder.

#include "engine/display/bitmap.hpp"
#include "engine/display/geometry.hpp"

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace testing_pictures {

struct Block {
    int x, y, w, h;
    engine::Color color;
};

class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // folders within one process.
        path_ = std::filesystem::temp_directory_path() /
                ("velmar-display-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // With the error code passed in, a failed removal does not throw out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other is still using
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

    // Writes a w x h picture filled with `background` and the given blocks.
    void writePng(const std::string& name, int w, int h, engine::Color background,
                  std::initializer_list<Block> blocks = {}) const {
        engine::UniqueSurface s = engine::makeRgbaSurface(w, h);
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, background.r, background.g, background.b, background.a));
        // Later blocks cover earlier ones. The fill writes alpha as it is, without blending.
        for (const Block& b : blocks) {
            SDL_Rect r{b.x, b.y, b.w, b.h};
            SDL_FillRect(s.get(), &r, SDL_MapRGBA(s->format, b.color.r, b.color.g, b.color.b, b.color.a));
        }
        IMG_SavePNG(s.get(), (path_ / name).string().c_str());
    }

private:
    std::filesystem::path path_;
};

} // namespace testing_pictures
