/*
 * Remembers which thread last called NoteGameThread, so that others can be told apart from it.
 */
#include "core/death_watch.hpp"

#include <thread>

namespace MLoaf {
namespace {
// Until the first note this is the empty id, which matches no running thread.
std::atomic<std::thread::id> GameThread;
} // namespace

void NoteGameThread() noexcept
{
    GameThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool OnGameThread() noexcept
{
    return GameThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

} // namespace MLoaf
