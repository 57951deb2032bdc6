#include "board/powerups.h"

#include "board/effects.h"

namespace {
struct Offset {
  int r, c;
};
struct Shape {
  int grade;
  int count;
  Offset cells[8];
};

// Tried in order; the first shape whose cells all hold the kind decides.
const Shape kShapes[] = {
    {5, 8, {{0, -2}, {0, -1}, {0, 1}, {0, 2}, {-2, 0}, {-1, 0}, {1, 0}, {2, 0}}},
    {4, 6, {{-2, 0}, {-1, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}},
    {4, 6, {{-2, 0}, {-1, 0}, {1, 0}, {2, 0}, {0, -1}, {0, -2}}},
    {4, 6, {{0, -2}, {0, -1}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}},
    {4, 6, {{0, -2}, {0, -1}, {0, 1}, {0, 2}, {-1, 0}, {-2, 0}}},
    {3, 4, {{-1, 0}, {1, 0}, {0, 1}, {0, 2}}},
    {3, 4, {{-1, 0}, {1, 0}, {0, -1}, {0, -2}}},
    {3, 4, {{0, -1}, {0, 1}, {-1, 0}, {-2, 0}}},
    {3, 4, {{0, -1}, {0, 1}, {1, 0}, {2, 0}}},
    {3, 4, {{0, -1}, {0, -2}, {-1, 0}, {-2, 0}}},
    {3, 4, {{0, 1}, {0, 2}, {-1, 0}, {-2, 0}}},
    {3, 4, {{0, 1}, {0, 2}, {1, 0}, {2, 0}}},
    {3, 4, {{0, -1}, {0, -2}, {1, 0}, {2, 0}}},
    {3, 4, {{-2, 0}, {-1, 0}, {1, 0}, {2, 0}}},
    {3, 4, {{0, -2}, {0, -1}, {0, 1}, {0, 2}}},
    {3, 4, {{0, -1}, {0, 1}, {-1, 0}, {1, 0}}},
    {2, 3, {{-2, 0}, {-1, 0}, {1, 0}}},
    {2, 3, {{-1, 0}, {1, 0}, {2, 0}}},
    {2, 3, {{-3, 0}, {-2, 0}, {-1, 0}}},
    {2, 3, {{1, 0}, {2, 0}, {3, 0}}},
    {1, 3, {{0, -2}, {0, -1}, {0, 1}}},
    {1, 3, {{0, -1}, {0, 1}, {0, 2}}},
    {1, 3, {{0, 1}, {0, 2}, {0, 3}}},
    {1, 3, {{0, -3}, {0, -2}, {0, -1}}},
};

constexpr int kBlastLife = 6;
}  // namespace

int checkrow(const int grid[7][7], int row, int col, int kind) {
  for (const Shape& s : kShapes) {
    bool holds = true;
    for (int k = 0; k < s.count && holds; ++k) {
      const int r = row + s.cells[k].r, c = col + s.cells[k].c;
      holds = r >= 0 && r < 7 && c >= 0 && c < 7 && grid[r][c] == kind;
    }
    if (holds) return s.grade;
  }
  return 0;
}

void firepowerup(plat::Runtime& rt, int grade, double x, double y) {
  if (grade == 1 || grade == 3 || grade == 4 || grade == 5) rt.create<Desvline>(x, 290);
  if (grade >= 2 && grade <= 5) rt.create<Deshline>(10, y);
  if (grade == 4 || grade == 5) rt.create<Bomb9>(x, y);
}

// The areas reach every unit of their cells and none beyond: unit areas are
// their 100 px cells, with centres 100 px apart.
Desvline::Desvline() {
  bind(plat::kCreate, &Desvline::initblast);
  bind(plat::kAlarm0, &Desvline::expire);
  setArea(-10, 0, 10, 700);
}

void Desvline::initblast() {
  rt().create<Effectvline>(x, y);
  setAlarm(0, kBlastLife);
}

void Desvline::expire() { destroy(); }

Deshline::Deshline() {
  bind(plat::kCreate, &Deshline::initblast);
  bind(plat::kAlarm0, &Deshline::expire);
  setArea(0, -10, 700, 10);
}

void Deshline::initblast() {
  rt().create<Effecthline>(x, y);
  setAlarm(0, kBlastLife);
}

void Deshline::expire() { destroy(); }

Bomb9::Bomb9() {
  bind(plat::kCreate, &Bomb9::initblast);
  bind(plat::kAlarm0, &Bomb9::expire);
  setArea(-60, -60, 60, 60);
}

void Bomb9::initblast() { setAlarm(0, kBlastLife); }

void Bomb9::expire() { destroy(); }

Effectbomb::Effectbomb() {
  bind(plat::kCreate, &Effectbomb::initeffectbomb);
  bind(plat::kAnimationEnd, &Effectbomb::animationend);
}

void Effectbomb::initeffectbomb() {
  rt().audio().play(game().sd.bombbonus, false, 0);
  setSprite(art().bolt003);
  setAnimationSpeed(0.2);
  rt().create<Bomb9>(x, y);
}

void Effectbomb::animationend() { destroy(); }
