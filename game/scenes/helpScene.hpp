#pragma once
// "helpScene": one long page scrolled by dragging, explaining the game in pictures and short texts:
// the enemies, the armory, the magic, the enemy information between levels, score and bonuses, and the
// two-player match. Its contents lines jump to their sections (500 ms, further jumps ignored meanwhile).
// Leaving it cancels every timer and tween of the registry and empties it.

#include "engine/display/displayObject.hpp"
#include "engine/scene/sceneManager.hpp"
#include "engine/ui/scrollView.hpp"

#include <array>
#include <memory>

namespace velmar {

class HelpPage : public engine::Group {
public:
    static constexpr double jumpMs = 500;

    static std::shared_ptr<HelpPage> create();

    const std::shared_ptr<engine::ui::ScrollView>& page() const { return page_; }
    // The contents lines "toc1" .. "toc6" and the targets of their jumps (the top of each section's plate).
    const std::array<std::shared_ptr<engine::DisplayObject>, 6>& contents() const { return contents_; }
    float targetY(std::size_t section) const { return targets_[section]; }
    bool jumpsAllowed() const { return jumpsAllowed_; }
    // What a touch ending on a contents line does.
    void jump(std::size_t section);

private:
    void build();

    std::shared_ptr<engine::ui::ScrollView> page_;
    std::array<std::shared_ptr<engine::DisplayObject>, 6> contents_;
    std::array<float, 6> targets_{};
    bool jumpsAllowed_ = true;
};

class HelpScene : public engine::Scene {
public:
    std::shared_ptr<engine::Group> create(const std::any& params) override;
    void clean() override;
};

} // namespace velmar
