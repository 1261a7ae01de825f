// What DXF export and import share: the colour index palette, the line styles' linetype
// names, the line weights, the texts' encoding.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace drawing::dxfpal {

// The 256 indexed colours of DXF files, as 0xRRGGBB (index 7 is black on white paper).
int indexRgb(int index);
// The index nearest to a colour (7 for black).
int nearestIndex(int rgb);

// Our line styles 0..6 as linetype names, and back (-1: a linetype we have no style for).
const char* linetypeName(int style);
int styleOfLinetype(const QString& name);

// Our thicknesses 0..7 as DXF line weights (hundredths of mm), and back.
int lineWeight(int thickness);
int thicknessOfWeight(int weight);

// Texts of a DXF 2000 file: ANSI 1252 bytes, other characters as \U+XXXX; read back the
// same way, or as UTF-8 from files that say they are (DXF 2007 and later).
std::string encode(const QString& text);
QString decode(const std::string& bytes, bool utf8);

} // namespace drawing::dxfpal
