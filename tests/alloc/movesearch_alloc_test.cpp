// The move search and the line test allocate nothing. Counting replaces the
// global operator new, so this is a program of its own (the address
// sanitizer owns operator new and is left out of this build).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "board/lines.h"
#include "tests/boards.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace
void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using testing_support::PlayFixture;
using testing_support::withCells;

namespace {

constexpr int K = 6;  // a kind the line-free board never holds

TEST(MoveSearchPass, SearchingAndTestingLinesAllocatesNothing) {
  PlayFixture f(1, withCells(K, {{3, 3}, {1, 3}, {0, 3}, {2, 2}, {2, 4}}));
  f.runTo(52);
  const std::vector<Unit*> units = f.units();
  int sum = 0;
  allocations = 0;
  counting = true;
  for (Unit* u : units) {
    u->movedai = 0;
    u->movesearch();
  }
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) sum += lineCount(f.g().grid, r, c, K, r, c > 0 ? c - 1 : 1);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(f.g().countmove, 0);
  EXPECT_GT(sum, 0);
}

}  // namespace

namespace {

// A frame of a board at rest allocates nothing in the game or its runtime
// (on the headless back end, whose records keep their room).
TEST(FrameAtRest, AllocatesNothing) {
  PlayFixture f(1, testing_support::twoMoveBoard());
  f.runTo(120);  // filled, searched, at rest, the clock ticking
  ASSERT_TRUE(boardAtRest(f.g()));
  allocations = 0;
  counting = true;
  f.runTo(300);  // three clock ticks among them
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_TRUE(boardAtRest(f.g()));
}

}  // namespace
