#pragma once
// Animated sprites: named sequences of image-sheet frames, played by a SpriteAnimator.
//
// A sequence is a range (start, count) or an explicit list of 1-based sheet frames (repeats and
// any order allowed), the time of one pass in ms (spread evenly over its frames; 0 gives 1000/30
// ms a frame), a loop count (0 endless, n: n passes) and optionally a sheet of its own.
//
// Events, in order, one per frame change even when several frames pass in one update:
//   "began"  when a play starts fresh (after creation, setSequence, setFrame while stopped, or an
//            end), reported at the first update after play();
//   "next"   a frame change within a pass (frame = the new 1-based position);
//   "loop"   the wrap from the last frame back to frame 1 between passes;
//   "ended"  the last frame of the last pass is reached; the sprite stops there.
// Listeners may change the sequence, pause, or remove the sprite while handling an event; the
// sprite then stops advancing for this update.

#include "engine/display/displayObject.hpp"
#include "engine/display/imageSheet.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Sprite;

enum class SpritePhase { Began, Next, Loop, Ended };
// "began", "next", "loop", "ended".
std::string_view phaseName(SpritePhase phase);

struct SpriteEvent {
    SpritePhase phase;
    Sprite& target;
    const std::string& sequence;
    std::size_t frame; // 1-based position within the sequence
};

struct SpriteSequence {
    std::string name{};
    std::size_t start = 1;
    std::size_t count = 1;
    std::vector<std::size_t> frames{}; // when not empty, used in place of start and count
    double time = 0.0;               // ms for one pass
    int loopCount = 0;               // 0: endless
    std::shared_ptr<const ImageSheet> sheet{}; // nullptr: the sprite's sheet
};

// Advances every playing sprite; holds them weakly, so removed or released sprites drop out.
class SpriteAnimator {
public:
    SpriteAnimator() = default;
    SpriteAnimator(const SpriteAnimator&) = delete;
    SpriteAnimator& operator=(const SpriteAnimator&) = delete;

    // Called once per engine frame with the clock's time.
    void update(double nowMs);
    // Sprites that will be advanced at the next update.
    std::size_t playingCount() const;

private:
    friend class Sprite;
    void add(const std::shared_ptr<Sprite>& sprite);
    std::vector<std::weak_ptr<Sprite>> sprites_;
};

class Sprite : public DisplayObject {
public:
    using Listener = std::function<void(const SpriteEvent&)>;
    using ListenerId = std::uint64_t;

    // The first sequence is the current one, at frame 1, not playing. With no sequences, one
    // sequence "default" shows every frame of the sheet. Frames that the sheet lacks are dropped
    // with an error line.
    static std::shared_ptr<Sprite> create(const std::shared_ptr<SpriteAnimator>& animator,
                                          std::shared_ptr<const ImageSheet> sheet,
                                          std::vector<SpriteSequence> sequences = {});

    Sprite(const std::shared_ptr<SpriteAnimator>& animator, std::shared_ptr<const ImageSheet> sheet,
           std::vector<SpriteSequence> sequences);

    // Switches to a sequence at frame 1 and pauses; an unknown name logs an error and changes nothing.
    void setSequence(std::string_view name);
    void play();
    void pause();
    // Shows a 1-based frame of the current sequence (clamped), keeping the play state; no event.
    void setFrame(std::size_t frame);

    std::size_t frame() const { return position_ + 1; }
    const std::string& sequence() const;
    bool isPlaying() const { return playing_; }
    std::size_t numFrames() const;
    // The frame's position in its sheet, and that sheet (nullptr with an empty sequence).
    std::size_t sheetFrame() const;
    const std::shared_ptr<const ImageSheet>& currentSheet() const;
    bool hasSequence(std::string_view name) const;

    // Multiplies the passing time: 0.5 plays at half speed.
    float timeScale = 1.0f;

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // The current frame's untrimmed size.
    float width() const override { return width_; }
    float height() const override { return height_; }
    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;
    void onRemoved() override;

    // Called by the animator.
    void advance(double nowMs);

private:
    struct Sequence {
        std::string name;
        std::vector<std::size_t> frames;
        double frameMs;
        int loopCount;
        std::shared_ptr<const ImageSheet> sheet;
    };
    struct ListenerEntry {
        ListenerId id;
        Listener fn;
        bool active;
    };
    void emit(SpritePhase phase);
    void showFrame(std::size_t position);
    bool isLastPass() const;
    void changed() { ++epoch_; }

    // What draw() reads, first and together: the shown frame's sheet (held by its sequence), its
    // position there and its size. Set by showFrame.
    const ImageSheet* shownSheet_ = nullptr;
    std::size_t shownFrame_ = 0;
    float width_ = 0.0f;
    float height_ = 0.0f;

    std::weak_ptr<SpriteAnimator> animator_;
    std::vector<Sequence> sequences_;
    std::size_t current_ = 0;
    std::size_t position_ = 0;
    int pass_ = 1;
    bool playing_ = false;
    bool fresh_ = true;    // the next play starts with "began"
    bool started_ = false; // the clock runs (set at the first update after play)
    bool registered_ = false;
    double lastMs_ = 0.0;
    double accumulatedMs_ = 0.0;
    std::uint64_t epoch_ = 0;
    std::vector<std::shared_ptr<ListenerEntry>> listeners_;
    ListenerId nextListener_ = 1;
    int dispatching_ = 0;
    bool listenersRemoved_ = false;
    friend class SpriteAnimator;
};

} // namespace engine
