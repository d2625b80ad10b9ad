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
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_posted = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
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
