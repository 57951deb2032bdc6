// Placeholder until the progress files land.
#include "screens/progress.h"

void loadprogress(Globals&, const std::string&) {}
void saveprogress(Globals& g, const std::string&) {
  if (g.level < g.levelp) {
    g.level = g.levelp;
    g.keepscore.set(g.levelp, g.score);
  } else if (g.keepscore[g.levelp] < g.score) {
    g.keepscore.set(g.levelp, g.score);
  }
}
