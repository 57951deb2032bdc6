#pragma once
#include "board/game.h"

// Draws one flickering bolt from (x1, y1) to (x2, y2) at scale s and alpha a;
// every call makes its random choices anew.
void draw_thunderbolt_effects_ext(plat::Runtime& rt, double x1, double y1, double x2, double y2,
                                  double s, double a);
void draw_thunderbolt_effects(plat::Runtime& rt, double x1, double y1, double x2, double y2);

// Lightning along a blasted column or row, for 15 frames, with its thunder.
class Lightning : public Expiring {
 public:
  void initeffect();
  void drawbolt();

 protected:
  explicit Lightning(bool column);

 private:
  bool column_;
};

// Lightning down a blasted column: from y 340 to 940 at its x.
class Effectvline : public Lightning {
 public:
  Effectvline() : Lightning(true) {}
};

// Lightning along a blasted row: from x 20 to 700 at its y.
class Effecthline : public Lightning {
 public:
  Effecthline() : Lightning(false) {}
};

// A burst of 15 yellow stars; owns its particle system and type and frees
// them when it ends, also when the room ends first.
class Effect : public GameObject {
 public:
  Effect();
  ~Effect() override;
  int Sname = -1;
  int stars = -1;
  void initburst();
  void burst();
  void poll();

 private:
  void release();
};
