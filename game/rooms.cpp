/*
 * Describes the start, level and play rooms as RoomDef values and registers them with the runtime,
 * keeping the ids in Screens so that Session::begin can start one. Placement runs through stored
 * lambdas, so buildRooms itself creates no object.
 */
#include "game/rooms.h"

#include "ads/ads.h"
#include "board/control.h"
#include "screens/levelselect.h"
#include "screens/overlay.h"
#include "screens/start.h"

void buildRooms(Screens& s) {
  Game& game = s.game;
  plat::Runtime& rt = game.rt;

  plat::RoomDef start;
  start.name = "rm_start";
  start.background = s.art.bgstart;
  start.placed = {
      [](plat::Runtime& r) { r.create<Play>(360, 900); },
      [](plat::Runtime& r) { r.create<Bannerads>(0, 0); },
      [](plat::Runtime& r) { r.create<Interstitialads>(0, 0); },
  };
  // The stored closures refer to s rather than copy it, so the Screens object must stay at its
  // address for as long as a room can be entered.
  start.setup = [&s](plat::Runtime&) { startsetup(s); };
  s.rm_start = rt.addRoom(std::move(start));

  plat::RoomDef level;
  level.name = "rm_level";
  level.placed = {
      [](plat::Runtime& r) { r.create<Controllevel>(0, 0); },
      [&s](plat::Runtime& r) { r.create<Turn>(120, 1085)->setSprite(s.art.turn); },
      [&s](plat::Runtime& r) { r.create<Next>(600, 1085)->setSprite(s.art.next); },
  };
  level.setup = [&s](plat::Runtime&) { levelsetup(s); };
  s.rm_level = rt.addRoom(std::move(level));

  plat::RoomDef play;
  play.name = "rm_play";
  play.background = game.art.bgplay;
  play.placed = {
      [](plat::Runtime& r) { r.create<Control>(0, 0); },
      [&s](plat::Runtime& r) { r.create<Buttompuse>(650, 1070)->setSprite(s.art.pause); },
  };
  play.setup = [&game](plat::Runtime&) { game.playsetup(); };
  s.rm_play = rt.addRoom(std::move(play));

  // rt is a local reference, but the capture binds to the Runtime it names, so the hook still
  // works after buildRooms returns.
  game.openOverlay = [&rt](double x, double y) { rt.create<Stop>(x, y); };
}
