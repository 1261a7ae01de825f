// The film made from the frames of a recording, written with FFmpeg's libraries: an AVI
// (uncompressed, Microsoft Video 1, MPEG-4 tagged DivX, or another encoder the installed
// FFmpeg can put in an AVI), an MP4 (H.264) or an animated GIF. FFmpeg is the film
// module's (moteur_film.h), loaded by the first of these functions that needs it; when it
// cannot be, they fail with moduleFilmAbsent()'s text.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace recording {

enum class FormatFilm {
    AviBrut,       // uncompressed DIB frames
    AviMsVideo1,   // Microsoft Video 1
    AviDivx,       // MPEG-4 part 2, tagged DIVX
    AviCodec,      // another encoder, by name
    Mp4,           // H.264
    Gif,           // animated, one palette for the whole film
};

struct ParametresFilm {
    QStringList images;    // the frames, in order
    QString chemin;        // the film
    int ips = 24;          // frames per second
    FormatFilm format = FormatFilm::AviDivx;
    QString codec;         // the encoder of AviCodec
    bool recadre = false;  // frames the format cannot take whole cut to tailleRecadree()
};

// Why no film can be made (the film module missing or unusable, said in French), loading
// it; empty when it is there.
QString moduleFilmAbsent();

// What stands in the way of a film of `images` frames of largeur x hauteur in p's format
// at p.chemin (too many frames, a size the format cannot take, a place that cannot take
// a file), checked before the first frame is recorded: empty when nothing does.
QString filmImpossible(const ParametresFilm& p, int largeur, int hauteur, int images);

// The nearest size not larger than largeur x hauteur that p's format takes (Microsoft
// Video 1: multiples of 4), the frames' last rows and columns left; an empty size when
// there is none.
QSize tailleRecadree(const ParametresFilm& p, int largeur, int hauteur);

// The encoders of the installed FFmpeg that really write that frame into an AVI at that
// frame rate, each tried on it: (name, description in French). *refuses gets the others,
// "name : why".
QList<QPair<QString, QString>> encodeursAvi(const QString& image, int ips, QStringList* refuses = nullptr);

// The film's usual extension (with its dot).
QString extensionFilm(FormatFilm format);

// Writes the film into a temporary file beside it, renamed over the film once complete:
// a failed or cancelled write leaves what was there. `avance` is told each frame written
// and answers false to cancel. The frames are read by cDIB; they must all have the first
// one's size. On failure *erreur says why, in French.
bool ecritFilm(const ParametresFilm& p, const std::function<bool(int fait, int total)>& avance, QString* erreur);

} // namespace recording
