#pragma once
#include <string>

#include "board/globals.h"

// dataDir: the game's data folder (holds "savegame.sav" and "scores.ini").
void loadprogress(Globals& g, const std::string& dataDir);
void saveprogress(Globals& g, const std::string& dataDir);
