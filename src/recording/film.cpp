/*
 * Each film.h function fetches the film module's MoteurFilm through moteur() and forwards its
 * arguments to it. When the module cannot be had, the function reports the module's reason
 * instead, as a return value, an entry in *refuses or *erreur. extensionFilm needs no module.
 */
#include "film.h"
#include "modules.h"
#include "moteur_film.h"

ANIMACALC_ENTREE_LIEE(film);

namespace recording {

namespace {

MoteurFilm* moteur(QString* pourquoi)
{
    return static_cast<MoteurFilm*>(app::moteurDuModule("film", animacalc_film, "des films", pourquoi));
}

} // namespace

QString moduleFilmAbsent()
{
    QString pourquoi;
    // Only the reason is wanted here. It stays empty when the module loads.
    moteur(&pourquoi);
    return pourquoi;
}

QString filmImpossible(const ParametresFilm& p, int largeur, int hauteur, int images)
{
    QString pourquoi;
    MoteurFilm* m = moteur(&pourquoi);
    return m ? m->filmImpossible(p, largeur, hauteur, images) : pourquoi;
}

QSize tailleRecadree(const ParametresFilm& p, int largeur, int hauteur)
{
    // The reason is dropped. An empty QSize stands for both a missing module and no usable size.
    MoteurFilm* m = moteur(nullptr);
    return m ? m->tailleRecadree(p, largeur, hauteur) : QSize();
}

QList<QPair<QString, QString>> encodeursAvi(const QString& image, int ips, QStringList* refuses)
{
    QString pourquoi;
    if (MoteurFilm* m = moteur(&pourquoi)) return m->encodeursAvi(image, ips, refuses);
    if (refuses) refuses->append(pourquoi);
    return {};
}

QString extensionFilm(FormatFilm format)
{
    switch (format) {
    case FormatFilm::Mp4: return ".mp4";
    case FormatFilm::Gif: return ".gif";
    // Every AVI variant (AviBrut, AviMsVideo1, AviDivx, AviCodec) ends up here.
    default: return ".avi";
    }
}

bool ecritFilm(const ParametresFilm& p, const std::function<bool(int, int)>& avance, QString* erreur)
{
    QString pourquoi;
    if (MoteurFilm* m = moteur(&pourquoi)) return m->ecritFilm(p, avance, erreur);
    if (erreur) *erreur = pourquoi;
    return false;
}

} // namespace recording
