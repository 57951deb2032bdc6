#pragma once
#include "screens/screens.h"

// Makes the game's three rooms, with what each places and its set-up, and
// joins the board to the overlay.
void buildRooms(Screens& screens);
