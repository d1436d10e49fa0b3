#pragma once
// Copies for the CPU blit (blitModulated) queued as a batch and drawn by a small pool of threads, each
// drawing every copy of the batch, in order, into its own horizontal band of the target surface: the
// bytes are those of the copies drawn one by one. One thread draws them one by one on the caller.

#include "engine/display/render/modulatedBlit.hpp"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace engine {

// Runs a job once per band: band 0 on the caller, the others on threads kept for the pool's life.
class BandPool {
public:
    explicit BandPool(int bands); // at least 1; bands - 1 threads
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int bands() const { return bands_; }
    // Calls job(band) for every band and returns when all have returned.
    void run(const std::function<void(int)>& job);

private:
    void work(const std::stop_token& stop, int band);

    int bands_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;
    std::uint64_t round_ = 0; // counts the jobs handed out
    std::atomic<int> running_{0}; // threads still on this round's job
    static constexpr int kSpins = 2000; // yields the caller waits awake for the others
    std::vector<std::jthread> threads_; // last: stopped and joined before the rest goes
};

class BandedBlit {
public:
    // Up to this many threads when none is asked for: the machine's cores, capped.
    static constexpr int kMaxAutomaticThreads = 4;
    static constexpr int kMaxThreads = 16;
    // VELMAR_BLIT_THREADS when it holds a count from 1 to kMaxThreads; else the cores, capped.
    static int automaticThreads();

    // `threads` 0 chooses automaticThreads(); 1 draws every copy on the caller; capped at kMaxThreads.
    explicit BandedBlit(int threads = 0);

    int threads() const { return pool_.bands(); }
    // Batches covering fewer target pixels than this are drawn on the caller: waking the threads
    // costs more than they would save.
    void setBandedFrom(std::int64_t pixels) { bandedFrom_ = pixels; }

    bool empty() const { return copies_.empty(); }
    // Queues a copy; `from` (and `shape`, its shapeOf when given) must outlive the next flush. The
    // caller checks blitAccepts first.
    void add(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target, SDL_Color modulation,
             bool additive, const PictureShape* shape = nullptr);
    // Queues an unscaled, unmodulated, blended copy (blitUnscaledRows); the caller checks unscaledAccepts.
    void addUnscaled(const SDL_Surface& from, const SDL_Rect& source, SDL_FPoint target);
    // Draws the queued copies onto `to` and empties the queue.
    void flush(SDL_Surface& to);

private:
    struct Copy {
        const SDL_Surface* from;
        SDL_Rect source;
        SDL_FRect target;
        SDL_Color modulation;
        bool additive;
        const PictureShape* shape;
        bool unscaled; // blitUnscaledRows, at the target's top left
    };
    void drawRows(SDL_Surface& to, int top, int bottom) const;
    // Band edges (bands + 1 rows) that share the batch's target pixels about evenly.
    void cutBands(const SDL_Surface& to);

    BandPool pool_;
    std::vector<Copy> copies_;
    std::int64_t pixels_ = 0; // target pixels the queued copies cover, cut to the surface
    std::int64_t bandedFrom_ = 16384;
    std::vector<std::int64_t> rowPixels_;
    std::vector<int> edges_;
};

} // namespace engine
