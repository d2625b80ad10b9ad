#include "sim/event_loop.hpp"

namespace sim {
namespace {
// The loop whose thread this is, on a loop's thread only.
thread_local EventLoop* t_loop = nullptr;
} // namespace

EventLoop::~EventLoop()
{
    try {
        finish();
    } catch (...) {
        // A job's exception with nobody left to report it to.
    }
}

void EventLoop::stop_thread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_stop = false;
}

void EventLoop::post(std::function<void()> job)
{
    std::uint64_t number = 0;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        number = ++m_posted_jobs;
        m_posted = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
    // The caller goes on once the loop has taken the job. From then on the
    // two run side by side and nothing of the stand-in orders them: a relaxed
    // count, no lock, so that a race between the job and the caller is one
    // under ThreadSanitizer whichever of them runs first.
    while (m_taken_jobs.load(std::memory_order_relaxed) < number)
        std::this_thread::yield();
}

void EventLoop::run()
{
    t_loop = this;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopped, every job run
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_taken_jobs.fetch_add(1, std::memory_order_relaxed);
        lock.unlock();
        try {
            job();
        } catch (...) {
            lock.lock();
            if (!m_error)
                m_error = std::current_exception();
            continue;
        }
        lock.lock();
    }
}

void EventLoop::finish()
{
    // The thread ends with its jobs: none outlives a finish (a thread still
    // waiting when the process exits could not be joined from a library's
    // destructor on Windows).
    stop_thread();
    std::vector<Line> lines;
    lines.swap(m_lines);
    std::exception_ptr error = m_error;
    m_error = nullptr;
    m_posted = false;
    for (const Line& l : lines) {
        if (l.level)
            l.device->receive_with_optional_arg(l.text, *l.level);
        else
            l.device->receive(l.text);
    }
    if (error)
        std::rethrow_exception(error);
}

bool EventLoop::hold_line(const RC::Output::OutputDevice* device, RC::StringViewType text,
                          std::optional<std::int32_t> level)
{
    if (!t_loop)
        return false;
    // Only the loop's thread writes them, while its job runs; finish() reads
    // them once the job is done.
    t_loop->m_lines.push_back({device, RC::StringType(text), level});
    return true;
}

} // namespace sim
