// Allocation failures on threads other than the test's own, for code that
// must carry a std::bad_alloc from a worker thread back to its caller. A
// test program that uses this links FailingAllocation.cpp, which replaces
// the global operator new and delete.
#pragma once

#include <thread>

namespace testkit {

// While it lives, every allocation on a thread other than the one that made
// it throws std::bad_alloc.
class TFailingThreadAllocations {
public:
    TFailingThreadAllocations();
    ~TFailingThreadAllocations();
    TFailingThreadAllocations(const TFailingThreadAllocations&) = delete;
    TFailingThreadAllocations& operator=(const TFailingThreadAllocations&) = delete;

    // False in builds whose run-time library keeps operator new to itself
    // (ThreadSanitizer): allocations then never fail.
    static bool Available();
};

}  // namespace testkit
