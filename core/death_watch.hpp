#pragma once
// What the library's delete listener records when the engine deletes an
// object that the bridge or the animation core holds.
//
// The engine calls delete listeners from an object's destructor: on the game
// thread, or on its garbage collector's purge thread while the game thread
// runs ticks and hooks. Off the game thread the listener only compares the
// dying object with the objects the game thread has published here, notes a
// match and raises its owner's flag (Discovery::State::Signal); it writes no
// field of the bridge or the core, registers nothing and logs nothing. The
// game thread takes the notes in its next tick or hooked call, before it
// reads a held pointer, and drops what died there. On the game thread itself
// the listener drops at once, as nothing else of the library runs then.
//
// The purge thread destroys only objects that game code can no longer reach:
// an object the game thread finds or is passed is not one being destroyed,
// and a held pointer is only ever compared, never followed, until its note is
// taken. Every access here is atomic, so a note may come at any moment.
#include <array>
#include <atomic>
#include <cstddef>

namespace MLoaf {

// Records the calling thread as the game thread: the discovery passes and
// the hooks run there.
void NoteGameThread() noexcept;
// Whether the calling thread is the one last recorded.
bool OnGameThread() noexcept;

template <std::size_t Slots>
class DeathWatch {
public:
    // Game thread: slot `slot` now holds `object` (null: nothing).
    void Hold(std::size_t slot, const void* object) noexcept { m_slots[slot].held.store(object); }
    // Any thread: notes the death of `object` in every slot that holds it;
    // true when one did.
    bool Note(const void* object) noexcept
    {
        bool held = false;
        for (Slot& s : m_slots)
            if (object && s.held.load() == object) {
                s.dead.store(object);
                held = true;
            }
        return held;
    }
    // Game thread: calls `dropped` with each object noted dead since the last
    // take, slot by slot.
    template <typename Dropped>
    void TakeEach(Dropped&& dropped)
    {
        for (Slot& s : m_slots)
            if (const void* dead = s.dead.exchange(nullptr))
                dropped(dead);
    }
    // Game thread: nothing held, nothing noted.
    void Clear() noexcept
    {
        for (Slot& s : m_slots) {
            s.held.store(nullptr);
            s.dead.store(nullptr);
        }
    }

private:
    struct Slot {
        std::atomic<const void*> held{nullptr};
        std::atomic<const void*> dead{nullptr};
    };
    std::array<Slot, Slots> m_slots;
};

} // namespace MLoaf
