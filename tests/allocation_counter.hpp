#pragma once
// Counts heap allocations made through operator new anywhere in the process
// (the executable, the host library and the mods it loads), while counting.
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

} // namespace mloaf_test
