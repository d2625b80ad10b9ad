#pragma once
// The host's event-loop thread, as the stand-in plays it: key-down callbacks
// and on_update run there, beside the game thread, as the real host runs
// them on a thread of its own. The lines logged there are held back and
// reach the output devices, in order, when the caller waits for the loop
// (finish), so that a scenario's log does not depend on thread timing.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <Common.hpp>
#include <DynamicOutput/Output.hpp>

namespace sim {

class RC_UE4SS_API EventLoop {
public:
    EventLoop() = default;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;
    // Waits for the jobs posted, as finish() does.
    ~EventLoop();

    // Runs `job` on the loop's thread, after the jobs posted before it, and
    // returns once the loop has taken it. The thread starts with the first
    // job after a finish and ends at the next.
    void post(std::function<void()> job);
    // Waits until every job posted has run, then sends the lines they logged
    // to the devices that received them, in order. The first exception a job
    // threw since the last finish is thrown here.
    void finish();
    // Whether jobs were posted since the last finish.
    bool busy() const { return m_posted; }

    // A stand-in device's receive: true when called on a loop thread, which
    // keeps the line for finish() instead.
    static bool hold_line(const RC::Output::OutputDevice* device, RC::StringViewType text,
                          std::optional<std::int32_t> level);

private:
    struct Line {
        const RC::Output::OutputDevice* device;
        RC::StringType text;
        std::optional<std::int32_t> level;
    };
    void run();
    // Lets the thread run the jobs posted, then ends it.
    void stop_thread();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::uint64_t m_posted_jobs = 0;
    std::atomic<std::uint64_t> m_taken_jobs{0};
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    bool m_posted = false;
    std::vector<Line> m_lines;  // written by the loop's thread while a job runs
    std::exception_ptr m_error; // the first a job threw
};

} // namespace sim
