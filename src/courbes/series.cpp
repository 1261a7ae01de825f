#include "series.h"

namespace courbes {

QColor couleurDessin(double couleur)
{
    const long c = long(couleur);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::vector<Serie> seriesDe(const app::Etat& e)
{
    std::vector<Serie> out;
    for (const auto& c : e.CotesCalcul) out.push_back({c.nom, c.nom, c.unite, couleurDessin(c.couleur), c.valeurs});
    for (const auto& p : e.ReperesPoints) {
        const QColor c = couleurDessin(p.couleur);
        out.push_back({p.libelle + ".x", p.libelle + " (x)", p.unite, c, p.x});
        out.push_back({p.libelle + ".y", p.libelle + " (y)", p.unite, c.darker(150), p.y});
    }
    for (const auto& p : e.ReperesPieces)
        out.push_back({p.libelle + ".angle", "pièce " + p.libelle, p.unite, couleurDessin(p.couleur), p.angles});
    return out;
}

const Serie* trouve(const std::vector<Serie>& series, const QString& cle)
{
    for (const auto& s : series)
        if (s.cle == cle) return &s;
    return nullptr;
}

} // namespace courbes
