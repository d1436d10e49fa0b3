/*
 * Queues picture copies and draws them together, splitting a large batch into horizontal bands
 * that a thread pool fills in parallel. Callers add copies and then flush, which measures the
 * batch, picks the band edges and hands each band to the pool. Bands do not overlap and every band
 * walks the whole queue in order, so threads need no lock on the pixels and later copies still
 * land over earlier ones. The queue and the edges are only read while the pool runs.
 */
#include "engine/display/render/bandedBlit.hpp"

#include "engine/display/displayLog.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace engine {

BandPool::BandPool(int bands) : bands_(std::max(bands, 1)) {
    threads_.reserve(static_cast<std::size_t>(bands_ - 1));
    for (int band = 1; band < bands_; ++band) {
        threads_.emplace_back([this, band](const std::stop_token& stop) { work(stop, band); });
    }
}

BandPool::~BandPool() {
    // Every thread is told to stop before the first join, so they wind down together rather than
    // one after another.
    for (std::jthread& t : threads_) t.request_stop();
    threads_.clear(); // joins
}

void BandPool::run(const std::function<void(int)>& job) {
    if (bands_ == 1) {
        job(0);
        return;
    }
    {
        // Job, count and round change under one lock, so a thread that sees the new round also
        // sees its job and a full count. The relaxed store relies on that lock for its ordering.
        std::lock_guard lock(mutex_);
        job_ = &job;
        running_.store(bands_ - 1, std::memory_order_relaxed);
        ++round_;
    }
    wake_.notify_all();
    std::exception_ptr failed; // the others still use the job: wait for them before passing it on
    try {
        job(0);
    } catch (...) {
        failed = std::current_exception();
    }
    // The other bands end about when this one does: wait a moment awake before sleeping, for a thread
    // that sleeps is often woken on another core, away from what it had in its caches.
    for (int i = 0; i < kSpins && running_.load(std::memory_order_acquire) != 0; ++i) std::this_thread::yield();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_.load(std::memory_order_acquire) == 0; });
    // The count is 0 here, so no thread still needs the caller's job object.
    job_ = nullptr;
    if (failed) std::rethrow_exception(failed);
}

void BandPool::work(const std::stop_token& stop, int band) {
    // Comparing rounds makes each thread run a job once, whatever spurious wakes occur. No round
    // can be missed, as run waits for every band before it returns.
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [&] { return round_ != seen; })) return; // stopped
            seen = round_;
            // The pointer is copied under the lock but the job runs outside it, or the bands would
            // run one at a time.
            job = job_;
        }
        (*job)(band);
        // Only the last band to finish sees 1 and wakes the caller. The release half of the
        // decrement makes each band's writes visible to the caller's acquire load.
        if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(mutex_); // the caller checks under the lock: the wake is not lost
            done_.notify_one();
        }
    }
}

int BandedBlit::automaticThreads() {
    if (const char* asked = std::getenv("VELMAR_BLIT_THREADS")) {
        const std::string_view text(asked);
        int n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be a number in range: "4" is taken, while "4x", "0" and "17" are
        // logged and the core count is used.
        if (error == std::errc{} && end == text.data() + text.size() && n >= 1 && n <= kMaxThreads) return n;
        display::displayLog.error("VELMAR_BLIT_THREADS is not a thread count from 1 to {}: '{}'", kMaxThreads, text);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1.
    return std::clamp(static_cast<int>(cores), 1, kMaxAutomaticThreads);
}

BandedBlit::BandedBlit(int threads) : pool_(threads > 0 ? std::min(threads, kMaxThreads) : automaticThreads()) {}

void BandedBlit::add(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target, SDL_Color modulation,
                     bool additive, const PictureShape* shape) {
    copies_.push_back({&from, source, target, modulation, additive, shape, false});
}

void BandedBlit::addUnscaled(const SDL_Surface& from, const SDL_Rect& source, SDL_FPoint target) {
    const SDL_FRect at{target.x, target.y, static_cast<float>(source.w), static_cast<float>(source.h)};
    copies_.push_back({&from, source, at, SDL_Color{255, 255, 255, 255}, false, nullptr, true});
}

void BandedBlit::drawRows(SDL_Surface& to, int top, int bottom) const {
    for (const Copy& c : copies_) {
        if (c.unscaled) {
            blitUnscaledRows(*c.from, c.source, {c.target.x, c.target.y}, top, bottom, to);
        } else {
            blitModulatedRows(*c.from, c.source, c.target, c.modulation, c.additive, top, bottom, to, c.shape);
        }
    }
}

void BandedBlit::cutBands(const SDL_Surface& to) {
    // Each copy's rows as blitModulated truncates and cuts them, summed row by row.
    rowPixels_.assign(static_cast<std::size_t>(to.h) + 1, 0);
    pixels_ = 0;
    for (const Copy& c : copies_) {
        const int x = static_cast<int>(c.target.x), y = static_cast<int>(c.target.y);
        const int x0 = std::max(x, 0), x1 = std::min(x + static_cast<int>(c.target.w), to.w);
        const int y0 = std::max(y, 0), y1 = std::min(y + static_cast<int>(c.target.h), to.h);
        if (x0 >= x1 || y0 >= y1) continue;
        // Only the changes in covered width are stored: a copy 100 wide on rows 10 to 19 adds 100
        // at row 10 and takes it off at row 20. The extra last element serves copies that reach
        // the bottom edge.
        rowPixels_[static_cast<std::size_t>(y0)] += x1 - x0;
        rowPixels_[static_cast<std::size_t>(y1)] -= x1 - x0;
        pixels_ += static_cast<std::int64_t>(x1 - x0) * (y1 - y0);
    }
    const int bands = pool_.bands();
    // Edges start at the surface height, so a band whose share is never reached stays empty.
    edges_.assign(static_cast<std::size_t>(bands) + 1, to.h);
    edges_[0] = 0;
    std::int64_t width = 0, before = 0;
    int band = 1;
    // A band ends after the row where the running total reaches its share, compared by
    // multiplication to stay in integers. With 100 evenly covered rows and 4 bands the inner edges
    // are 25, 50 and 75; one heavy row may close several bands at once.
    for (int row = 0; row < to.h && band < bands; ++row) {
        width += rowPixels_[static_cast<std::size_t>(row)];
        before += width;
        while (band < bands && before * bands >= pixels_ * band) edges_[static_cast<std::size_t>(band++)] = row + 1;
    }
}

void BandedBlit::flush(SDL_Surface& to) {
    if (copies_.empty()) return;
    if (pool_.bands() == 1) {
        drawRows(to, 0, to.h);
    } else {
        // This must come before the size test, since it also computes pixels_. With the default
        // threshold, a single 64 x 64 copy (4096 pixels) stays on the caller.
        cutBands(to);
        if (pixels_ < bandedFrom_) {
            drawRows(to, 0, to.h);
        } else {
            pool_.run([&](int band) {
                drawRows(to, edges_[static_cast<std::size_t>(band)], edges_[static_cast<std::size_t>(band) + 1]);
            });
        }
    }
    // From here on the queue holds no pointers to the source surfaces and shapes, so their owners
    // may release them.
    copies_.clear();
}

} // namespace engine
