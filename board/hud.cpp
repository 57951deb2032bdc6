#include "board/hud.h"

#include <string>

double drawNumber(plat::Runtime& rt, long long value, plat::SpriteId digits, double x, double y,
                  double pitch, double scale, double rise) {
  const std::string text = std::to_string(value);
  double pen = x;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (*it >= '0' && *it <= '9')
      rt.graphics().drawSprite(digits, *it - '0', pen, y, scale, scale, 0, 0xFFFFFF, 1);
    pen -= pitch;
    y -= rise;
  }
  return y;
}

Textup::Textup() : Expiring(15) {
  bind(plat::kCreate, &Textup::inittextup);
  bind(plat::kDraw, &Textup::drawtextup);
  depth = -20;  // over the star bursts, so the points stay readable
}

void Textup::inittextup() {
  scoreup = g().textup;
  live();
}

void Textup::drawtextup() {
  // Each digit stands 1 px above the one to its right, and the number rises
  // by its digit count every frame.
  y = drawNumber(rt(), scoreup, art().scoreday, x + 20, y, 30, 0.8, 1);
}

namespace {
// A rebuild lays its tiles where the last fill's lie: the new one replaces
// the old, which it would hide anyway, so the board keeps 49 tiles.
void replaceTileUnder(plat::Instance& fresh) {
  auto older = [&](plat::Instance& t) {
    if (&t != &fresh && t.x == fresh.x && t.y == fresh.y) t.destroy();
  };
  fresh.rt().forEach<Tile>(older);
  fresh.rt().forEach<Tile2>(older);
}
}  // namespace

Tile::Tile() {
  bind(plat::kCreate, &Tile::inittile);
  depth = 10;
}

void Tile::inittile() {
  Globals& G = g();
  replaceTileUnder(*this);
  G.tile += 1;
  setSprite(art().tile);
  setAnimationSpeed(0);
  setFrame(tileFrame(G.levelp));
  if (G.levelp > 40 && G.tile % 2 == 0) {
    rt().create<Tile2>(x, y);
    destroy();
  }
}

Tile2::Tile2() {
  bind(plat::kCreate, &Tile2::inittile2);
  depth = 10;
}

void Tile2::inittile2() {
  replaceTileUnder(*this);
  setSprite(art().tile2);
  setAnimationSpeed(0);
  setFrame(tileFrame(g().levelp));
}
