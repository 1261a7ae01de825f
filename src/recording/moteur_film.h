// What the film module (FFmpeg) does for the program: film.h's functions, behind one
// abstract engine, so that FFmpeg is loaded only when a film is made.
#pragma once

#include "film.h"

namespace recording {

class MoteurFilm {
public:
    virtual QString filmImpossible(const ParametresFilm& p, int largeur, int hauteur, int images) = 0;
    virtual QSize tailleRecadree(const ParametresFilm& p, int largeur, int hauteur) = 0;
    virtual QList<QPair<QString, QString>> encodeursAvi(const QString& image, int ips, QStringList* refuses) = 0;
    virtual bool ecritFilm(const ParametresFilm& p, const std::function<bool(int, int)>& avance, QString* erreur) = 0;

protected:
    ~MoteurFilm() = default;
};

} // namespace recording
