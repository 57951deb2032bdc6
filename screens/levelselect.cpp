#include "screens/levelselect.h"

#include <iterator>

namespace {
// The button grid: four places to a row, 145 px apart, rows 175 px apart.
constexpr double kFirstX = 145, kLastX = 580, kStepX = 145, kStepY = 175;
constexpr double kButtonY = 265, kStarY = 205;
}  // namespace

LevelPage::LevelPage(int p) : page(p), base(int64_t{kLevelsPerPage} * (p - 1)) {
  bind(plat::kCreate, &LevelPage::initpage);
  bind(plat::kStep, &LevelPage::makebuttons);
  bind(plat::kDraw, &LevelPage::drawstars);
  depth = 10;  // under the level buttons it makes
}

void LevelPage::initpage() {
  g().chooselevel = base;
  c = base + 1;
  xx = kFirstX;
  yy = kButtonY;
  t = 0;
}

void LevelPage::makeButton() {
  // The button takes this page's number, whatever the page number is now.
  screens().makingPage = page;
  rt().create<Chooselevel>(xx, yy);
}

void LevelPage::makebuttons() {
  Globals& G = g();
  // Up to the level after the record, which is written c - 1 <= level so
  // that the largest record does not overflow.
  const int64_t last = base + kLevelsPerPage;
  while (c - 1 <= G.level && c <= last && (page != 1 || G.level > 0)) {
    makeButton();
    if (xx < kLastX) {
      xx += kStepX;
    } else {
      xx = kFirstX;
      yy += kStepY;
    }
    c += 1;
  }
  if (page == 1 && G.level == 0 && t == 0) {
    t = 1;
    makeButton();
  }
  if (G.next != page) {
    destroy();
    rt().forEach<Controllevel>([](Controllevel& s) { s.cre = 0; });
  }
}

void LevelPage::drawstars() {
  const Globals& G = g();
  plat::Graphics& gfx = rt().graphics();
  xxx = kFirstX;
  yyy = kStarY;
  d = base + G.draw;
  gfx.drawSprite(sart().level.at(static_cast<size_t>(page - 1)), 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  while (d <= G.level) {
    const int mark = starMark(d, G.keepscore[d]);
    if (mark >= 0) gfx.drawSprite(sart().starlevel, mark, xxx, yyy, 1, 1, 0, 0xFFFFFF, 1);
    if (xxx < kLastX) {
      xxx += kStepX;
    } else {
      xxx = kFirstX;
      yyy += kStepY;
    }
    if (d >= base + kLevelsPerPage) break;
    d += 1;
  }
}

Chooselevel::Chooselevel() {
  bind(plat::kCreate, &Chooselevel::initlevelbutton);
  bind(plat::kStep, &Chooselevel::pagecheck);
  bind(plat::kTouchHeld, &Chooselevel::startlevel);
}

void Chooselevel::initlevelbutton() {
  Globals& G = g();
  setSprite(sart().levelbutton);
  setAnimationSpeed(3);
  next = screens().makingPage;
  G.chooselevel += 1;
  i = G.chooselevel;
  visible = G.level == 0 || i - 1 == G.level || i == kLastPageLevel;
}

void Chooselevel::pagecheck() {
  if (g().next != next) destroy();
}

void Chooselevel::startlevel() {
  playSound(ssd().menustage);
  g().levelp = i;
  rt().gotoRoom(screens().rm_play);
  destroy();
}

Next::Next() { bind(plat::kTouchPressed, &Next::touchpress); }

void Next::touchpress() {
  if (g().next < kLevelPages) g().next += 1;
  playSound(ssd().buttomplay);
}

Turn::Turn() { bind(plat::kTouchPressed, &Turn::touchpress); }

void Turn::touchpress() {
  if (g().next > 1) g().next -= 1;
  playSound(ssd().buttomplay);
}

Controllevel::Controllevel() {
  bind(plat::kCreate, &Controllevel::initswitcher);
  bind(plat::kStep, &Controllevel::makepage);
  bind(plat::kDraw, &Controllevel::drawgap);
  depth = 20;  // under the pages
}

void Controllevel::initswitcher() { cre = 0; }

void Controllevel::makepage() {
  if (cre != 0) return;
  // The page classes, page 1 first.
  using Maker = void (*)(plat::Runtime&);
  static constexpr Maker kPages[] = {
      [](plat::Runtime& r) { r.create<Level>(0, 0); },
      [](plat::Runtime& r) { r.create<Level2>(0, 0); },
      [](plat::Runtime& r) { r.create<Level3>(0, 0); },
      [](plat::Runtime& r) { r.create<Level4>(0, 0); },
  };
  static_assert(std::size(kPages) == kLevelPages, "a page class for each level page");
  const int next = g().next;
  if (next < 1 || next > kLevelPages) return;  // no page for that number
  kPages[next - 1](rt());
  cre = 1;
  shown = next;
}

// A closing page is gone a frame before the switcher makes the next one; the
// last page's picture fills that frame, so paging does not flash.
void Controllevel::drawgap() {
  if (cre == 0 && shown >= 1 && shown <= kLevelPages)
    rt().graphics().drawSprite(sart().level.at(static_cast<size_t>(shown - 1)), 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
}

void levelsetup(Screens& s) {
  Game& game = s.game;
  Globals& G = game.g;
  game.rt.secondNetwork().cacheInterstitial();
  if (G.level > 1) game.rt.secondNetwork().showInterstitial();
  G.chooselevel = 0;
  G.draw = 1;
  switchmusic(game, s.sd.musiclevel);
  G.next = 1;
}
