#pragma once
#include <cstdint>

#include "screens/screens.h"

// A level page: its picture, the star marks of its won levels, and a level
// button for each of its won levels and for the next level to win. The four
// pages differ only in their page number.
class LevelPage : public ScreenObject {
 public:
  explicit LevelPage(int page);
  const int page;      // 1 to kLevelPages
  const int64_t base;  // the level before the page's first
  int64_t c = 0;       // level of the next button the loop would make
  double xx = 0, yy = 0;
  int t = 0;           // page 1: the extra button made
  int64_t d = 0;       // level of the next star mark
  double xxx = 0, yyy = 0;
  void initpage();
  void makebuttons();
  void drawstars();

 private:
  void makeButton();
};

class Level : public LevelPage {
 public:
  Level() : LevelPage(1) {}
};
class Level2 : public LevelPage {
 public:
  Level2() : LevelPage(2) {}
};
class Level3 : public LevelPage {
 public:
  Level3() : LevelPage(3) {}
};
class Level4 : public LevelPage {
 public:
  Level4() : LevelPage(4) {}
};

// A level button: holding a touch over it starts its level.
class Chooselevel : public ScreenObject {
 public:
  Chooselevel();
  int64_t i = 0;  // its level
  int next = 0;   // the page that made it
  void initlevelbutton();
  void pagecheck();
  void startlevel();
};

// The page arrows.
class Next : public ScreenObject {
 public:
  Next();
  void touchpress();
};

class Turn : public ScreenObject {
 public:
  Turn();
  void touchpress();
};

// The page switcher: opens the page for the page number whenever none is.
class Controllevel : public ScreenObject {
 public:
  Controllevel();
  int cre = 0;  // 1 while a level page is open
  int shown = 0;  // the page last opened, 0 for none yet
  void initswitcher();
  void makepage();
  void drawgap();
};

// The level-select screen's set-up, on every entry.
void levelsetup(Screens& s);

