#pragma once
// progressBar: the hit-point bar over an enemy, the vertical masked reload bar of an archer and the
// circular countdown of the two-player mode. Their fades, tweens and timers all go through tnt.

#include "engine/display/displayObject.hpp"
#include "engine/display/imageSheet.hpp"
#include "engine/display/sprite.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Mask;
class Rectangle;
} // namespace engine

namespace velmar {

class ManagedTimer;
class ManagedTransition;

namespace progressBar {

struct HealthBarParams {
    float w = 0;
    engine::Color colorBg{0, 0, 0, 255};
    double hpPercent = 1; // 0 .. 1
    int player = 1;       // 2: the fill grows from the right, turned by 180 degrees
};

// A background w x 6 and a fill w x 4; shown at full alpha by each update, then faded out over 1000 ms.
class HealthBar : public engine::Group {
public:
    // Scales the fill by hpPercent (at least 0.005), colours it green from 0.75, orange from 0.25, red
    // below, and restarts the fade.
    void update(double hpPercent);
    void removeHealthBar();

    std::shared_ptr<ManagedTransition> hbTimer;
    std::shared_ptr<engine::Rectangle> background;
    std::shared_ptr<engine::Rectangle> fill;
    engine::Color colorBg{0, 0, 0, 255};
};

// Built and updated once, its origin then moved to its centre.
std::shared_ptr<HealthBar> newHealthBar(const HealthBarParams& params);

struct MaskedVBarParams {
    std::shared_ptr<engine::DisplayObject> toMask; // the fill
    std::shared_ptr<const engine::Mask> mask;
    engine::Vec2 loc;
    engine::Color colorBg{0, 0, 0, 255};
    double time = 0; // ms of a run
    std::function<void()> callback; // at the end of each run
};

// A background of the fill's size plus 2 centred at loc, the fill hanging from its top centre, masked;
// a run moves the mask's y offset from minus to plus half the fill's height over `time` ms.
class MaskedVBar : public engine::Group {
public:
    // With `restart`, the mask goes back to its start and the bar to full alpha first.
    void runTransition(bool restart);
    void remove();

    std::shared_ptr<engine::DisplayObject> toMask;
    double time = 0; // the next run uses a changed value
    std::shared_ptr<ManagedTransition> progressBarTransition;
    std::function<void()> callback;
    std::shared_ptr<engine::Rectangle> background;
};

// Built and run once.
std::shared_ptr<MaskedVBar> newMaskedVBar(MaskedVBarParams params);

// An entry of the animation maps: its sheet, its sequences and the number of frames.
struct CircleBarSprite {
    std::shared_ptr<const engine::ImageSheet> imageSheet;
    std::vector<engine::SpriteSequence> sequenceData;
    int frames = 0;
};

struct MaskedCircleBarParams {
    CircleBarSprite sprite;
    double time = 0; // ms per frame
    engine::Color color{255, 255, 255, 255};
    std::optional<float> scale;
};

// The countdown: idle and hidden when made; startUpdating shows frame 1 at once and one frame more
// every `time` ms; the tick that reaches past the last frame hides the bar and calls back, so a run
// lasts (frames - 1) x time ms.
class MaskedCircleBar : public engine::Sprite {
public:
    using engine::Sprite::Sprite;

    void startUpdating(std::function<void()> callback);
    // The countdown ends at its next tick.
    void speedUp();
    // At least two steps left (also before the first start).
    bool isCounting() const;
    void remove();

    std::shared_ptr<ManagedTimer> timer;
    int frames = 0;
    double time = 0;
    int counter = 1;

private:
    void tick();
    std::function<void()> callback_;
};

std::shared_ptr<MaskedCircleBar> newMaskedCircleBar(const MaskedCircleBarParams& params);

} // namespace progressBar
} // namespace velmar
