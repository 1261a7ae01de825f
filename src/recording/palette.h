// One palette for a whole film (an animated GIF), chosen among the colours its frames use
// most, so that the thin lines of a diagram keep their colour and stay sharp: no dithering.
#pragma once

#include <QStringList>

#include <cstdint>
#include <vector>

namespace recording {

// 0xAARRGGBB entries, `taille` of them (unused ones black). The frames' colours
// themselves when they are few enough, else the averages of the most used 5-5-5 cells.
// At most 100 frames, evenly spread, are looked at.
std::vector<std::uint32_t> paletteDuFilm(const QStringList& images, int taille);

// Each pixel (rows from `haut`, `pas` bytes apart, BGR or BGRA) as the index of its
// nearest palette colour.
void indexePalette(const unsigned char* haut, int pas, int octetsParPixel, int largeur, int hauteur,
                   const std::vector<std::uint32_t>& palette, std::uint8_t* dst, int dstPas);

} // namespace recording
