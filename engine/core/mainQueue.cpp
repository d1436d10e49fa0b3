/*
 * Collects jobs under a mutex and runs them on the thread that drains.
 */
#include "engine/core/mainQueue.hpp"

namespace engine {

void MainQueue::post(Job job) {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
}

void MainQueue::drain() {
    std::vector<Job> batch;
    {
        const std::lock_guard lock(mutex_);
        // Taken whole and run unlocked, so a job may call post() without deadlock.
        batch.swap(jobs_);
    }
    for (auto& job : batch) {
        if (job) job();
    }
}

bool MainQueue::empty() const {
    const std::lock_guard lock(mutex_);
    return jobs_.empty();
}

} // namespace engine
