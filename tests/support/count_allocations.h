// Replaces global operator new for one test program so a test can count heap
// allocations. Include it in exactly one source file of the program: the
// replacement functions are defined here, not declared.
#pragma once

#include <cstdlib>
#include <new>

namespace orvalith::testing {
// Every operator new call since the program started.
inline long allocations = 0;
}  // namespace orvalith::testing

// None of the three is ever inlined: GCC would otherwise see malloc() or
// free() on one side and operator new or delete on the other, and warn of a
// mismatch that is not one.
[[gnu::noinline]] void* operator new(std::size_t n) {
  ++orvalith::testing::allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
