/*
 * Plays frame sequences from image sheets against a clock given in milliseconds. play() registers
 * a sprite with its SpriteAnimator, whose update() calls advance() on the playing ones. advance()
 * turns elapsed time into frame steps, showFrame() stores the frame and size that draw() uses, and
 * emit() tells the listeners. The animator holds sprites weakly and lets go of stopped ones;
 * registered_ keeps a sprite from being listed twice. Listeners may stop or switch a sprite in the
 * middle of an event, so state is read again after each one.
 */
#include "engine/display/sprite.hpp"

#include "engine/display/displayLog.hpp"
#include "engine/display/drawContext.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// About 33.3 ms, for sequences that give no time.
constexpr double defaultFrameMs = 1000.0 / 30.0;
// Beyond this many frame steps in one update the rest of the time is dropped (a stalled clock).
constexpr int maxStepsPerUpdate = 10000;
} // namespace

std::string_view phaseName(SpritePhase phase) {
    switch (phase) {
    case SpritePhase::Began: return "began";
    case SpritePhase::Next: return "next";
    case SpritePhase::Loop: return "loop";
    case SpritePhase::Ended: return "ended";
    }
    return "?";
}

void SpriteAnimator::add(const std::shared_ptr<Sprite>& sprite) { sprites_.push_back(sprite); }

// A paused sprite stays listed until the next update, so being listed is not enough to count.
std::size_t SpriteAnimator::playingCount() const {
    std::size_t n = 0;
    for (const auto& w : sprites_) {
        if (const auto s = w.lock(); s && s->playing_ && !s->isRemoved()) ++n;
    }
    return n;
}

void SpriteAnimator::update(double nowMs) {
    const std::size_t count = sprites_.size(); // sprites started meanwhile wait for the next update
    bool dropped = false;
    // Goes by index because a listener may start another sprite, and the push_back in add() can
    // move the vector's storage.
    for (std::size_t i = 0; i < count; ++i) {
        // The shared pointer keeps the sprite alive while its listeners run.
        const std::shared_ptr<Sprite> sprite = sprites_[i].lock();
        if (!sprite) {
            dropped = true;
            continue;
        }
        if (sprite->playing_ && !sprite->isRemoved()) sprite->advance(nowMs);
        // Tested after advance(), which may have ended the sprite. Clearing registered_ lets a
        // later play() add it again; the slot is only emptied here, so the indexes do not shift
        // during the loop.
        if (!sprite->playing_ || sprite->isRemoved()) {
            sprite->registered_ = false;
            sprites_[i].reset();
            dropped = true;
        }
    }
    if (dropped) std::erase_if(sprites_, [](const std::weak_ptr<Sprite>& w) { return w.expired(); });
}

std::shared_ptr<Sprite> Sprite::create(const std::shared_ptr<SpriteAnimator>& animator,
                                       std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences) {
    return std::make_shared<Sprite>(animator, std::move(sheet), std::move(sequences));
}

// Builds the sequences and shows the first frame. Registration waits for play(), as
// shared_from_this() cannot be used in a constructor.
Sprite::Sprite(const std::shared_ptr<SpriteAnimator>& animator, std::shared_ptr<const ImageSheet> sheet,
               std::vector<SpriteSequence> sequences)
    : animator_(animator) {
    if (sequences.empty() && sheet) {
        SpriteSequence all;
        all.name = "default";
        all.start = 1;
        all.count = sheet->frameCount();
        sequences.push_back(std::move(all));
    }
    for (SpriteSequence& s : sequences) {
        Sequence seq;
        seq.name = std::move(s.name);
        seq.sheet = s.sheet ? std::move(s.sheet) : sheet;
        // A count of 0 repeats without end, and negative counts become 0.
        seq.loopCount = std::max(0, s.loopCount);
        std::vector<std::size_t> wanted = std::move(s.frames);
        // An explicit frame list wins over start and count. Start 5 with count 3 gives 5, 6, 7; a
        // count of 0 still gives one frame.
        if (wanted.empty()) {
            for (std::size_t i = 0; i < std::max<std::size_t>(s.count, 1); ++i) wanted.push_back(s.start + i);
        }
        const std::size_t available = seq.sheet ? seq.sheet->frameCount() : 0;
        std::size_t bad = 0;
        for (std::size_t f : wanted) {
            // Frame numbers start at 1. On a 6-frame sheet, 5, 6, 7 keeps 5 and 6 and counts one
            // as bad.
            if (f >= 1 && f <= available) seq.frames.push_back(f); else ++bad;
        }
        if (bad > 0) {
            display::displayLog.error("Sprite sequence {}: {} frame(s) beyond its sheet {} ({} frames) dropped", seq.name,
                                  bad, seq.sheet ? seq.sheet->label() : std::string("(none)"), available);
        }
        // The time covers one pass, shared among the frames that were kept: 800 ms over 8 frames
        // is 100 ms each.
        seq.frameMs = s.time > 0.0 && !seq.frames.empty() ? s.time / static_cast<double>(seq.frames.size())
                                                          : defaultFrameMs;
        sequences_.push_back(std::move(seq));
    }
    showFrame(0);
}

const std::string& Sprite::sequence() const {
    static const std::string none;
    return sequences_.empty() ? none : sequences_[current_].name;
}

std::size_t Sprite::numFrames() const { return sequences_.empty() ? 0 : sequences_[current_].frames.size(); }

// Maps the position, counted from 0 within the sequence, to the sheet's own frame number, counted
// from 1; 0 means there is none.
std::size_t Sprite::sheetFrame() const {
    if (sequences_.empty() || sequences_[current_].frames.empty()) return 0;
    return sequences_[current_].frames[position_];
}

const std::shared_ptr<const ImageSheet>& Sprite::currentSheet() const {
    static const std::shared_ptr<const ImageSheet> none;
    return sequences_.empty() ? none : sequences_[current_].sheet;
}

bool Sprite::hasSequence(std::string_view name) const {
    return std::any_of(sequences_.begin(), sequences_.end(), [&](const Sequence& s) { return s.name == name; });
}

// Takes a position inside the current sequence, or 0 when it is empty. The raw sheet pointer stays
// valid because the sequence owns the sheet. Without a frame the size is 0, and draw() skips the
// sprite.
void Sprite::showFrame(std::size_t position) {
    position_ = position;
    const SheetFrame* f = nullptr;
    shownSheet_ = currentSheet().get();
    shownFrame_ = sheetFrame();
    if (shownSheet_) f = shownSheet_->frame(shownFrame_);
    width_ = f ? static_cast<float>(f->fullWidth()) : 0.0f;
    height_ = f ? static_cast<float>(f->fullHeight()) : 0.0f;
}

// An unknown name changes nothing. Otherwise the sprite stops on the first frame and needs play()
// to run; stopping also ends the loop in advance() when a listener calls this.
void Sprite::setSequence(std::string_view name) {
    const auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](const Sequence& s) { return s.name == name; });
    if (it == sequences_.end()) {
        display::displayLog.error("Sprite has no sequence {}", name);
        return;
    }
    current_ = static_cast<std::size_t>(it - sequences_.begin());
    playing_ = false;
    fresh_ = true;
    started_ = false;
    pass_ = 1;
    accumulatedMs_ = 0.0;
    showFrame(0);
    changed();
}

void Sprite::play() {
    if (playing_ || isRemoved() || numFrames() == 0) return;
    if (!fresh_ && isLastPass() && position_ + 1 >= numFrames()) {
        // Played again after its end: start over.
        fresh_ = true;
        pass_ = 1;
        showFrame(0);
    }
    playing_ = true;
    // Makes the next advance() take a new starting time, so a pause is not counted as playing
    // time.
    started_ = false;
    changed();
    if (!registered_) {
        if (const auto animator = animator_.lock()) {
            registered_ = true;
            animator->add(std::static_pointer_cast<Sprite>(shared_from_this()));
        }
    }
}

// Keeps accumulatedMs_, so a frame interrupted halfway only has its remaining time left after
// play().
void Sprite::pause() {
    if (!playing_) return;
    playing_ = false;
    started_ = false;
    changed();
}

void Sprite::setFrame(std::size_t frame) {
    const std::size_t n = numFrames();
    if (n == 0) return;
    // Frames count from 1 and are clamped: with 4 frames, 0 shows the first and 9 the last.
    showFrame(std::clamp<std::size_t>(frame, 1, n) - 1);
    accumulatedMs_ = 0.0;
    pass_ = 1;
    if (!playing_) fresh_ = true; // a playing sprite just jumps; a stopped one begins anew at its next play
    changed();
}

// With a loop count of 2, pass 1 finishes with Loop and pass 2 with Ended.
bool Sprite::isLastPass() const {
    const int loops = sequences_.empty() ? 0 : sequences_[current_].loopCount;
    return loops > 0 && pass_ >= loops;
}

void Sprite::onRemoved() {
    playing_ = false;
    changed();
}

Sprite::ListenerId Sprite::addListener(Listener listener) {
    const ListenerId id = nextListener_++;
    listeners_.push_back(std::make_shared<ListenerEntry>(ListenerEntry{id, std::move(listener), true}));
    return id;
}

void Sprite::removeListener(ListenerId id) {
    for (auto& l : listeners_) {
        // Only marked here, because erasing during a dispatch would shift the entries emit() is
        // stepping through.
        if (l->id == id) l->active = false;
    }
    if (dispatching_ == 0) {
        std::erase_if(listeners_, [](const auto& l) { return !l->active; });
    } else {
        listenersRemoved_ = true;
    }
}

void Sprite::emit(SpritePhase phase) {
    if (listeners_.empty()) return;
    // A listener may release the last outside owner of this sprite.
    const auto keepAlive = shared_from_this();
    // Sequence names never move, so the event can refer to this one while listeners switch sequences.
    const SpriteEvent event{phase, *this, sequences_[current_].name, frame()};
    // A counter rather than a flag, so that with nested events only the outermost one erases the
    // removed listeners.
    ++dispatching_;
    const std::size_t count = listeners_.size(); // listeners added meanwhile hear the next event
    for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
        // This copy keeps the callback alive even if the list is changed while it runs.
        const std::shared_ptr<ListenerEntry> entry = listeners_[i];
        if (entry->active) entry->fn(event);
    }
    --dispatching_;
    if (dispatching_ == 0 && listenersRemoved_) {
        listenersRemoved_ = false;
        std::erase_if(listeners_, [](const auto& l) { return !l->active; });
    }
}

void Sprite::advance(double nowMs) {
    if (!playing_ || sequences_.empty()) return;
    // The first call after play() only notes the time and moves no frame. Began is sent for a new
    // start, not when a paused sprite resumes.
    if (!started_) {
        started_ = true;
        lastMs_ = nowMs;
        if (fresh_) {
            fresh_ = false;
            accumulatedMs_ = 0.0;
            emit(SpritePhase::Began);
        }
        return;
    }
    const double elapsed = (nowMs - lastMs_) * static_cast<double>(timeScale);
    lastMs_ = nowMs;
    // Holds the frame when the clock stands still or runs back, when timeScale is 0 or negative,
    // and for NaN.
    if (!(elapsed > 0.0)) return;
    accumulatedMs_ += elapsed;

    const std::uint64_t epoch = epoch_;
    int steps = 0;
    // One update can take several steps, each with its own event: 250 ms at 100 ms per frame gives
    // two steps and leaves 50 ms for the next update.
    while (playing_ && epoch == epoch_) {
        const Sequence& seq = sequences_[current_];
        if (accumulatedMs_ < seq.frameMs) break;
        if (++steps > maxStepsPerUpdate) {
            accumulatedMs_ = std::fmod(accumulatedMs_, seq.frameMs);
            break;
        }
        accumulatedMs_ -= seq.frameMs;
        const std::size_t n = seq.frames.size();
        if (position_ + 1 < n) {
            showFrame(position_ + 1);
            // Ended comes as the last frame appears, not after its time: 4 frames of 100 ms in a
            // single pass send Next at 100 and 200 ms and Ended at 300.
            if (position_ + 1 == n && isLastPass()) {
                // Stopped before the event, so that a listener can call play() to start over.
                playing_ = false;
                accumulatedMs_ = 0.0;
                emit(SpritePhase::Ended);
            } else {
                emit(SpritePhase::Next);
            }
        } else if (isLastPass()) {
            // A one-frame sequence ends once its frame has been shown for its time.
            playing_ = false;
            accumulatedMs_ = 0.0;
            emit(SpritePhase::Ended);
        } else {
            // Loop takes the place of Next for the first frame of a new pass: three frames send
            // Next, Next, Loop.
            ++pass_;
            showFrame(0);
            emit(SpritePhase::Loop);
        }
    }
}

void Sprite::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    if (!shownSheet_ || width_ <= 0.0f) return;
    // The box as boxOrigin() gives it, without the virtual calls.
    const Rect box{-anchorX * width_, -anchorY * height_, width_, height_};
    shownSheet_->drawFrame(context, shownFrame_, box, toContent, inheritedAlpha, tint);
}

} // namespace engine
