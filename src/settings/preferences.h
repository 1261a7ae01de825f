// What the program remembers for the user between runs (not the drawings' business): the
// player's pace, the DXF import's tolerance.
#pragma once

namespace settings {

// Positions per second of the player; 0 is "as fast as possible".
int vitesseLecteur();  // 10 when never set
void setVitesseLecteur(int positionsParSeconde);

// Degrees within which a line imported from a DXF is made horizontal or vertical.
double toleranceImportDxf();  // 0.5 when never set
void setToleranceImportDxf(double degres);

} // namespace settings
