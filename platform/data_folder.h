#pragma once
#include <string>

namespace plat {

// The per-user folder for the game's files when none is given, by the XDG
// base-directory rules (the folder SDL_GetPrefPath names):
// $XDG_DATA_HOME/match3/match3, or $HOME/.local/share/match3/match3 where
// XDG_DATA_HOME is unset, empty or relative (a relative one is ignored, as
// those rules say). False, saying why, when neither gives an absolute path:
// the game never falls back on the folder it was started from.
bool userDataFolder(std::string* dir, std::string* why);

// Makes the folder where it is missing, and any missing parents, each with
// mode 0700, then checks that the game has in it every right a save uses:
// to list it (read), to write in it and to enter it (execute). False,
// naming the folder and what is missing, otherwise.
bool prepareDataFolder(const std::string& dir, std::string* why);

}  // namespace plat
