#pragma once
// A player that makes random swaps, for soak tests and benchmarks: whenever
// touches are taken and nothing moves, it presses on a unit whose search has
// run, next frame slides onto a random orthogonal neighbour, and lets go a
// few frames later.
#include <cstdint>
#include <random>
#include <vector>

#include "board/game.h"
#include "board/unit.h"
#include "platform/runtime.h"

namespace testing_support {

class LevelBot {
 public:
  explicit LevelBot(uint64_t seed) : rng_(seed) {}

  // Queues the touch for the next frame, from the state the last one left.
  void beforeFrame(plat::Runtime& rt, const Globals& g) {
    switch (phase_) {
      case kIdle: press(rt, g); break;
      case kPressed: slide(rt); break;
      case kSliding:
        if (--wait_ <= 0) {
          rt.pointerUp();
          phase_ = kIdle;
        }
        break;
    }
  }
  int presses() const { return presses_; }

 private:
  enum { kIdle, kPressed, kSliding };

  void press(plat::Runtime& rt, const Globals& g) {
    if (g.playon != 1 || g.gamestart != 1 || !boardAtRest(g) || g.select != 0 || g.p1 != 0 ||
        g.p2 != 0)
      return;
    std::vector<const Unit*> any, withMove;
    rt.forEach<Unit>([&](const Unit& u) {
      if (u.checkok != 1 || u.vanishing() || u.movestep != 0) return;
      any.push_back(&u);
      if (u.movedai == 1) withMove.push_back(&u);
    });
    if (any.empty()) return;
    // Half the presses go to a unit that has a move, so that the swaps make
    // lines often enough to keep removals, cascades and power-ups coming;
    // the slide's direction is random either way.
    const auto& pool = !withMove.empty() && coin() ? withMove : any;
    const Unit* u = pool[pick(pool.size())];
    row_ = u->uv;
    col_ = u->uh;
    rt.pointerDown(u->x, u->y);
    phase_ = kPressed;
    ++presses_;
  }

  void slide(plat::Runtime& rt) {
    static constexpr int kDirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    int r, c;
    do {
      const auto& d = kDirs[pick(4)];
      r = row_ + d[0];
      c = col_ + d[1];
    } while (r < 0 || r > 6 || c < 0 || c > 6);
    rt.pointerMove(cellX(c), cellY(r));
    wait_ = 2 + static_cast<int>(pick(3));
    phase_ = kSliding;
  }

  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  bool coin() { return pick(2) == 0; }

  std::mt19937_64 rng_;
  int phase_ = kIdle;
  int row_ = 0, col_ = 0, wait_ = 0;
  int presses_ = 0;
};

}  // namespace testing_support
