/*
 * Resolves sprite and sound names to ids once, so that the screen objects work with ids alone, and
 * leaves the room ids at kNoRoom.
 */
#include "screens/screens.h"

#include <iterator>

Screens::Screens(Game& g) : game(g) {
  // The runtime gets this object's address, through which ScreenObject::screens() reaches art and
  // sounds, so the object must stay in place while screen objects run.
  game.rt.setContext(this);
  art.bgstart = game.need("spr_bgstart");
  art.playbutton = game.need("spr_playbutton");
  const char* const pages[] = {"spr_level", "spr_level2", "spr_level3", "spr_level4"};
  // The array's length comes from its initialisers, so without this check a larger kLevelPages
  // would send the loop below past its end.
  static_assert(std::size(pages) == kLevelPages, "one picture for each level page");
  for (size_t i = 0; i < art.level.size(); ++i) art.level[i] = game.need(pages[i]);
  art.levelbutton = game.need("spr_levelbutton");
  art.starlevel = game.need("spr_starlevel");
  art.next = game.need("spr_next");
  art.turn = game.need("spr_turn");
  art.pause = game.need("spr_pause");
  art.background1 = game.need("background1");
  art.buttomplay = game.need("spr_buttomplay");
  art.exit2 = game.need("spr_exit2");
  art.restart = game.need("spr_restart");
  art.exit1 = game.need("spr_exit1");
  art.scoreboard = game.need("spr_scoreboard");
  const char* const stars[3] = {"spr_star1", "spr_star2", "spr_star3"};
  // Indexes run one behind the names: star[0] is spr_star1.
  for (int i = 0; i < 3; ++i) art.star[i] = game.need(stars[i]);
  art.scorebig = game.need("spr_scorebig");

  plat::Runtime& rt = game.rt;
  sd.play = rt.sound("sd_play");
  sd.menustage = rt.sound("sd_menustage");
  sd.buttomplay = rt.sound("sd_buttomplay");
  sd.pause = rt.sound("sd_pause");
  sd.exit = rt.sound("sd_exit");
  sd.restart = rt.sound("sd_restart");
  sd.levelcomplete = rt.sound("sd_levelcomplete");
  sd.musicstart = rt.sound("sd_musicstart");
  sd.musiclevel = rt.sound("sd_musiclevel");
}
