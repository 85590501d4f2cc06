#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

// ThreadSanitizer's run-time library brings operator new and delete of its
// own, which cannot be replaced beside it.
#if defined(__SANITIZE_THREAD__)
#define HIS2DBF_OWN_NEW 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HIS2DBF_OWN_NEW 0
#endif
#endif
#ifndef HIS2DBF_OWN_NEW
#define HIS2DBF_OWN_NEW 1
#endif

namespace {

std::atomic<bool> Failing{false};
std::thread::id Allowed;  // written before Failing is set, read after it is seen

}  // namespace

namespace testkit {

TFailingThreadAllocations::TFailingThreadAllocations() {
    Allowed = std::this_thread::get_id();
    Failing = true;
}

TFailingThreadAllocations::~TFailingThreadAllocations() { Failing = false; }

bool TFailingThreadAllocations::Available() { return HIS2DBF_OWN_NEW != 0; }

}  // namespace testkit

#if HIS2DBF_OWN_NEW

// Every form the code under test uses: some libraries' array forms do not go
// through the plain ones.
void* operator new(std::size_t size) {
    if (Failing && std::this_thread::get_id() != Allowed) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#endif
