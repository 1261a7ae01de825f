// Frame capture: while a recording is on, every position the player shows is saved by the
// host as a BMP file of the recording's size in the frames folder, numbered from 1.
#pragma once

#include "etat.h"

#include <functional>

namespace recording {

constexpr int kImagesMax = 32767;  // frames of one recording
constexpr int kTailleMax = 8192;   // pixels, each side of a frame

// The frame file of number n: the folder, "Image_", n on at least three digits, ".bmp".
QString NomImage(const QString& rep, int n);
// The frames of the recording, in order.
QStringList imagesEnregistrees(const app::Etat& e);

// Saves the next frame when a recording is on (the player calls it after every position
// it shows). A frame the host cannot write, or one past the last the counter holds, ends
// the capture: `informe` tells the user once, and the frames already written, numbered
// without a gap, are kept for the film.
void EnregImage(app::Etat& e, const std::function<void(const QString&)>& informe);

// Starts a recording of frames of that size in the frames folder of the product folder:
// the folder made whole and emptied of old frames. False with *erreur when the folder
// cannot be made.
bool demarreEnregistrement(app::Etat& e, int largeur, int hauteur, QString* erreur);

} // namespace recording
