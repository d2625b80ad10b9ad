// Replacement global operator new and delete: every form ends in malloc/free,
// each allocation is counted while an AllocationCount is alive, and one is
// refused while an AllocationFailure is.
#include "allocation_counter.hpp"

#include <cstdlib>
#include <new>

namespace {
// Never reset: each AllocationCount subtracts the total it saw at its start.
std::size_t g_allocations = 0;
// A depth rather than a flag, so the end of an inner count does not stop an outer one.
int g_counting = 0;
std::size_t g_fail_at = 0; // 0: no failure armed
std::size_t g_fail_seen = 0;
bool g_failed = false;

// Runs before the memory is requested, so a refused allocation is counted as well.
void Note()
{
    if (g_counting > 0)
        ++g_allocations;
    // The short circuit leaves g_fail_seen alone while nothing is armed. Equality makes the
    // refusal happen once: with g_fail_at 3, calls one and two pass, the third throws, and the
    // fourth raises the counter to 4 and passes.
    if (g_fail_at != 0 && ++g_fail_seen == g_fail_at) {
        g_failed = true;
        throw std::bad_alloc();
    }
}

void* Allocate(std::size_t size)
{
    Note();
    // malloc(0) may return null, which would be mistaken for exhausted memory.
    if (size == 0)
        size = 1;
    if (void* p = std::malloc(size))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    Note();
    auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
    // 16 become 32. Zero stays zero here and is raised to one alignment unit below.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace mloaf_test {

AllocationCount::AllocationCount() : m_start(g_allocations)
{
    ++g_counting;
}

AllocationCount::~AllocationCount()
{
    --g_counting;
}

std::size_t AllocationCount::count() const
{
    return g_allocations - m_start;
}

// The armed state is shared by the whole process, so keep one alive at a time: a second restarts
// the count, and the first to end disarms both.
AllocationFailure::AllocationFailure(std::size_t nth)
{
    g_fail_seen = 0;
    g_failed = false;
    g_fail_at = nth;
}

AllocationFailure::~AllocationFailure()
{
    g_fail_at = 0;
}

bool AllocationFailure::fired() const
{
    return g_failed;
}

} // namespace mloaf_test

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The function is noexcept, so an escaping bad_alloc, armed or real, would end the process; it
    // becomes the null that nothrow callers test for.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align)
{
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
