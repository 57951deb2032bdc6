/*
 * Builds the context that game objects reach through the runtime, and holds the play screen's
 * reset, the music switch and the source of new kinds. The constructor registers the Game and
 * looks up art and sounds by name; playsetup() later clears per-level state but leaves levelp
 * alone, so a restart keeps its level.
 */
#include "board/game.h"


namespace {
const char* const kKindNames[10] = {"cho5",    "green", "orange", "yellow", "purple",
                                    "purple2", "cho1",  "cho2",   "cho3",   "cho4"};
}

bool boardAtRest(const Globals& g) {
  return g.moveon == 0 && g.movestep == 0 && g.destroyon == 0 && g.cre == 0 && g.unitcre == 0;
}

plat::SpriteId Game::need(const char* name) {
  const plat::SpriteId id = rt.sprite(name);
  // A missing sprite is recorded and the look-ups go on; the caller still gets kNoSprite.
  if (id == plat::kNoSprite) missing_.push_back(std::string("sprite ") + name);
  return id;
}

Game::Game(plat::Runtime& runtime) : rt(runtime) {
  rt.setContext(this);
  art.bgplay = need("spr_bgplay");
  // The index is the kind: kind 6 loads spr_cho1 and spr_vanish_cho1. Slot 0 is filled separately,
  // with one sprite for both states.
  for (int k = 1; k <= 9; ++k) {
    art.unitRest[k] = need(("spr_" + std::string(kKindNames[k])).c_str());
    art.unitVanish[k] = need(("spr_vanish_" + std::string(kKindNames[k])).c_str());
  }
  art.cho5 = need("spr_cho5");
  art.unitRest[0] = art.unitVanish[0] = art.cho5;
  art.tile = need("spr_tile");
  art.tile2 = need("spr_tile2");
  art.select = need("spr_select");
  art.select2 = need("spr_select2");
  art.uibar = need("spr_uibar");
  art.scorebar = need("spr_scorebar");
  art.levelfont = need("spr_levelfont");
  art.levelnumber = need("spr_levelnumber");
  art.scorenight = need("spr_scorenight");
  art.scoreday = need("spr_scoreday");
  art.star = need("spr_particle_star");
  art.bolt = need("thunderbolt_sprite");
  art.bolt002 = need("thunderbolt_sprite_002");
  art.bolt003 = need("thunderbolt_sprite_003");

  sd.des = rt.sound("sd_des");
  sd.thunderhit = rt.sound("sd_thunderhit");
  sd.click = rt.sound("sd_click");
  sd.musicplay = rt.sound("sd_musicplay");
}

void Game::playsetup() {
  g.tile = 0;
  switchmusic(*this, sd.musicplay);
  rt.secondNetwork().cacheInterstitial();
  g.select = g.newselect = g.unit = g.moveon = 0;
  g.unit_x[0] = g.unit_y[0] = 0;
  g.unit_v_line[0] = g.unit_h_line[0] = 0;
  g.reon = 1;
  g.checkre = g.p1 = g.p2 = g.p2id = 0;
  g.destroycount = g.destroyon = g.movestep = g.unitcre = g.playon = 0;
  g.countmove = g.unitcheckmove = g.loopcheckmove = g.movecheckall = 0;
  g.target = 0;
  g.score = 0;
}

void pausemusic(Game& game) {
  if (game.g.sd_use != plat::kNoSound) game.rt.audio().pause(game.g.sd_use);
}

void playmusic(Game& game) {
  if (game.g.sd_use != plat::kNoSound) game.rt.audio().play(game.g.sd_use, true, 0);
}

void switchmusic(Game& game, plat::SoundId track) {
  // The old track must be paused before sd_use changes, since pausemusic() finds it only through
  // that field.
  pausemusic(game);
  game.g.sd_use = track;
  playmusic(game);
}

// Scripted kinds are handed out as they stand, without a check against lo and hi, and use up no
// random number.
int Game::drawKind(int lo, int hi) {
  if (!kindScript.empty()) {
    const int k = kindScript.front();
    kindScript.pop_front();
    return k;
  }
  return rt.random().irange(lo, hi);
}

