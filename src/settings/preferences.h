// What the program remembers for the user between runs (not the drawings' business): the
// player's pace.
#pragma once

namespace settings {

// Positions per second of the player; 0 is "as fast as possible".
int vitesseLecteur();  // 10 when never set
void setVitesseLecteur(int positionsParSeconde);

} // namespace settings
