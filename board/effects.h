#pragma once
#include "board/game.h"

// Draws one flickering bolt from (x1, y1) to (x2, y2) at scale s and alpha a;
// every call makes its random choices anew.
void draw_thunderbolt_effects_ext(plat::Runtime& rt, double x1, double y1, double x2, double y2,
                                  double s, double a);
void draw_thunderbolt_effects(plat::Runtime& rt, double x1, double y1, double x2, double y2);

// Lightning along a blasted column, for 15 frames.
class Effectvline : public GameObject {
 public:
  Effectvline();
  void initeffect();
  void expire();
  void drawbolt();
};

// Lightning along a blasted row, for 15 frames.
class Effecthline : public GameObject {
 public:
  Effecthline();
  void initeffect();
  void expire();
  void drawbolt();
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
