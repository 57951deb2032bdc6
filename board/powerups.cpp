/*
 * Grades the pattern around a unit and turns the grade into blasts when that unit is destroyed.
 * Units call checkrow() when they arrive or land and keep the grade; firepowerup() spends it at
 * removal. The blasts it creates only provide areas: the units they touch destroy themselves in
 * their own collision handler.
 */
#include "board/powerups.h"

#include "board/effects.h"

namespace {
struct Offset {
  int r, c;
};
// The tested cell is not listed among the offsets. Inside Blast, the name Shape means the enum
// instead.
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
  // Order matters because big patterns contain small ones: the centre of a column of five also
  // fits a grade 2 shape, but meets the grade 3 one first. A plain three fits none and gives 0.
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
  // Four along a row (grade 1) fires the column blast, four down a column (grade 2) the row blast.
  // Starting at 290 with a 700 px area covers y 290 to 990, the cells centred on 340 to 940.
  if (grade == 1 || grade == 3 || grade == 4 || grade == 5) rt.create<Desvline>(x, 290);
  if (grade >= 2 && grade <= 5) rt.create<Deshline>(10, y);
  if (grade == 4 || grade == 5) rt.create<Bomb9>(x, y);
}

// The areas reach every unit of their cells and none beyond: unit areas are
// their 100 px cells, with centres 100 px apart.
Blast::Blast(Shape shape) : Expiring(kBlastLife), shape_(shape) {
  bind(plat::kCreate, &Blast::initblast);
  switch (shape) {
    case kColumn: setArea(-10, 0, 10, 700); break;
    case kRow: setArea(0, -10, 700, 10); break;
    // A neighbour's area begins 50 px from the bomb's centre, within 60; the next one begins at
    // 150.
    case kBomb: setArea(-60, -60, 60, 60); break;
  }
}

void Blast::initblast() {
  if (shape_ == kColumn) rt().create<Effectvline>(x, y);
  if (shape_ == kRow) rt().create<Effecthline>(x, y);
  live();
}
