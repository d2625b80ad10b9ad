#pragma once
// Counts heap allocations made through operator new anywhere in the process
// (the executable, the host library and the mods it loads), while counting,
// and makes one of them fail on demand.
#include <cstddef>

namespace mloaf_test {

// Counts the allocations made during its lifetime.
class AllocationCount {
public:
    AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    ~AllocationCount();
    // Allocations so far.
    std::size_t count() const;

private:
    std::size_t m_start;
};

// While alive, the nth allocation through operator new after its start (1 for
// the first) raises std::bad_alloc, once; every other allocation succeeds.
class AllocationFailure {
public:
    explicit AllocationFailure(std::size_t nth);
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
    ~AllocationFailure();
    // True once the nth allocation has been refused.
    bool fired() const;
};

} // namespace mloaf_test
