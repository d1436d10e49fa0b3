/*
 * Lets tests check drawing by record instead of by pixels. Each render raises a counter in a
 * RenderLog and each accepted screenshot adds its file. The test holds the same log through a
 * shared_ptr, so the record stays readable after the runtime has destroyed the renderer.
 */
#pragma once
// A renderer that draws nothing and notes what it was asked to do.

#include "engine/display/renderer.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace enginetest {

struct RenderLog {
    int frames = 0;
    std::vector<std::filesystem::path> screenshots;
    // Parallel to screenshots: entry i is how many draws had happened when file i was noted.
    std::vector<int> framesAtScreenshot;
    std::function<void()> onRender;
};

class FakeRenderer final : public engine::Renderer {
public:
    explicit FakeRenderer(std::shared_ptr<RenderLog> log, bool canWrite = true)
        : log_(std::move(log)), canWrite_(canWrite) {}
    void render(const engine::Group&) override {
        ++log_->frames;
        if (log_->onRender) log_->onRender();
    }
    bool screenshot(const std::filesystem::path& file) override {
        // A refused write leaves the log untouched.
        if (!canWrite_) return false;
        log_->screenshots.push_back(file);
        log_->framesAtScreenshot.push_back(log_->frames);
        return true;
    }
    engine::Rect visibleContentRect() const override { return {0, 0, 320, 480}; }
    // The window is twice the content size.
    engine::Vec2 outputToContent(engine::Vec2 p) const override { return {p.x / 2, p.y / 2}; }
    void onResize(int, int) override {}
    engine::RendererKind kind() const override { return engine::RendererKind::Null; }

private:
    std::shared_ptr<RenderLog> log_;
    bool canWrite_;
};

} // namespace enginetest
