#pragma once
// Work handed to the main loop from anywhere (the audio thread, a finished request, a native dialog).
// post() is thread-safe; drain() runs on the loop and calls each job once, in posting order.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
public:
    using Job = std::function<void()>;

    void post(Job job);
    // Runs the jobs posted before the call; jobs they post run at the next drain.
    void drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<Job> jobs_;
};

} // namespace engine
