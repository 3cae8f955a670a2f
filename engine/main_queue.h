#pragma once
// Completions of work done elsewhere (web, files, outside services) are posted
// here from any thread and run on the main thread at the start of a frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
public:
    using Job = std::function<void()>;

    void Post(Job job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }

    // Runs what was queued before the call; jobs posted while running wait for the next call.
    std::size_t RunPending() {
        std::vector<Job> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(jobs_);
        }
        for (auto& job : batch) job();
        return batch.size();
    }

    bool Empty() const {
        std::lock_guard lock(mutex_);
        return jobs_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Job> jobs_;
};

// What a service needs to hand a completion back to the main thread.
using PostToMain = std::function<void(MainQueue::Job)>;

}  // namespace engine
