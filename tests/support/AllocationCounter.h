#pragma once

#include <cstddef>

namespace vrakt::test
{
/** Counts heap allocations made on the calling thread while it lives (global operator new hook). */
class ScopedAllocationCounter final
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t getCount() const;

private:
    std::size_t startCount;
    bool wasCounting;
};
} // namespace vrakt::test
