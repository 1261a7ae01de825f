/*
 * Turns a calculation's results into flat plot series, each with a key, a legend name, a unit, a
 * colour and one value per position. seriesDe() lists dimensions first, then point coordinates and
 * part angles, and then velocities and accelerations where they were computed; trouve() looks a
 * series up by its key.
 */
#include "series.h"
#include "commun.h"

#include <cmath>

namespace courbes {

QColor couleurDessin(double couleur)
{
    // Red is the low byte: 65280 gives red 0, green 255, blue 0.
    const int c = app::couleurEntiere(couleur);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::vector<Serie> seriesDe(const app::Etat& e)
{
    std::vector<Serie> out;
    for (const auto& c : e.CotesCalcul) out.push_back({c.nom, c.nom, c.unite, couleurDessin(c.couleur), c.valeurs});
    for (const auto& p : e.ReperesPoints) {
        const QColor c = couleurDessin(p.couleur);
        out.push_back({p.libelle + ".x", p.libelle + " (x)", p.unite, c, p.x});
        // The y series, like the second of each velocity or acceleration pair, is drawn darker so
        // it stands apart from x in the same colour.
        out.push_back({p.libelle + ".y", p.libelle + " (y)", p.unite, c.darker(150), p.y});
    }
    for (const auto& p : e.ReperesPieces)
        out.push_back({p.libelle + ".angle", "pièce " + p.libelle, p.unite, couleurDessin(p.couleur), p.angles});
    // Velocities and accelerations, when the driving speed was given.
    auto module = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> m(a.size());
        // The magnitude is taken point by point: vx 3 and vy 4 give 5.
        for (size_t i = 0; i < a.size(); ++i) m[i] = std::hypot(a[i], b[i]);
        return m;
    };
    for (const auto& p : e.ReperesPoints) {
        // Markers without speeds, or whose speeds do not have one value per position, get no
        // kinematic series.
        if (p.vx.empty() || p.vx.size() != p.x.size()) continue;
        const QColor c = couleurDessin(p.couleur);
        const QString l = p.libelle;
        out.push_back({l + ".vx", l + " (vx)", "m/s", c, p.vx});
        out.push_back({l + ".vy", l + " (vy)", "m/s", c.darker(150), p.vy});
        out.push_back({l + ".v", l + " (|v|)", "m/s", c.lighter(130), module(p.vx, p.vy)});
        out.push_back({l + ".ax", l + " (ax)", "m/s²", c, p.ax});
        out.push_back({l + ".ay", l + " (ay)", "m/s²", c.darker(150), p.ay});
        out.push_back({l + ".a", l + " (|a|)", "m/s²", c.lighter(130), module(p.ax, p.ay)});
    }
    for (const auto& p : e.ReperesPieces) {
        if (p.omega.empty() || p.omega.size() != p.angles.size()) continue;
        const QColor c = couleurDessin(p.couleur);
        out.push_back({p.libelle + ".omega", "pièce " + p.libelle + " (ω)", "rad/s", c, p.omega});
        out.push_back({p.libelle + ".alpha", "pièce " + p.libelle + " (α)", "rad/s²", c.darker(150), p.alpha});
    }
    return out;
}

const Serie* trouve(const std::vector<Serie>& series, const QString& cle)
{
    // The first series with that key wins; the returned pointer stays valid only while the vector
    // is unchanged.
    for (const auto& s : series)
        if (s.cle == cle) return &s;
    return nullptr;
}

} // namespace courbes
