// Small operations on the working drawing that many modules share.
#pragma once

#include "etat.h"

namespace app {

// The host's application and its active drawing and view into the state. 0: a drawing with
// a view; 1: no host; 2: no drawing (or no view).
int Connecte(Etat& e, host::Ptr<host::Application> application);
// The host's version as its revision text begins: the major number, one or two digits
// before the first "." ("16.2.0" -> 16, "9.1" -> 9), and the minor digit, the one after
// that "." ("16.2.0" -> 2; 0 when there is none). The embedded host always reports the
// same version (see DrawingHost): the paths kept for older hosts run only in tests that
// set another one.
struct VersionHote {
    int majeure = 0, mineure = 0;
};
VersionHote lisVersionHote(const QString& revision);
// The version of the host the drawing is open in; 0.0 without one.
VersionHote versionHote(Etat& e);
// Its major number.
int VersionMajeure(Etat& e);
// Brings the drawing back to the editing of its sheet. Never fails.
void ActiveFeuille(Etat& e);
// The name of an annotation's layer, empty when it lies on none.
QString CalqueAnnotation(Etat& e, host::Annotation& annotation);
// Reads the translation of the sheet's sketch into DecalageEsquisse.
void LitDecalageEsquisse(Etat& e);
// The mechanism's origin: the point on the layer "Origine" (sheet, mm, with the sketch's
// translation). Kept as it was when the drawing has none.
void LitOrigine(Etat& e);
// Texts of a display dimension's kind ("linéaire", "angulaire", "cote arc", "diamètre",
// "rayon", or empty) and of the document's unit codes ("mm"... "pied"; "°"... "rad"),
// empty for an unknown code.
QString TexteGenre(host::DisplayDimension& d);
QString TexteUniteLongueur(int code);
QString TexteUniteAngle(int code);
// The number text with the system's decimal separator.
QString ConvDecimal(const QString& text);
// A number as the tool window shows it: the system's decimal separator, no grouping of
// thousands (so that the box reads it back), `decimales` places.
QString texteNombre(double v, int decimales = 3);
// A colour as the drawing and the results file give it (R + 256 G + 65536 B), its 24 bits;
// black for any other number a results file may hold (negative, beyond 24 bits, not a number).
int couleurEntiere(double couleur);
// A file beside the drawing, named after it: its folder, its name without extension, then
// `suite` (".xlsx", "-courbes.png"...); never the drawing itself (a drawing "a.xlsx" has
// its workbook "a.xlsx.xlsx").
QString cheminVoisin(const QString& dessin, const QString& suite);
// The drawing's results file: ".pdx" in place of ".drw" (or of any other extension),
// never the drawing itself.
QString cheminResultats(const QString& dessin);
// A whole number typed in a box, either decimal separator, a fraction rounded to the
// nearest (a half to the even one); 0 when the text is no number a window size can be.
int entierDeTexte(const QString& texte);
// A name from a drawing or a results file as it may be printed or written: each control
// character (an escape sequence, a bell...) spelt out as \xNN, line breaks kept.
QString texteVisible(const QString& texte);
// The same for a place that would take it as rich text (a tooltip, a chart's legend): the
// HTML marks escaped too, so that it shows as it is written.
QString textePlat(const QString& texte);

} // namespace app
