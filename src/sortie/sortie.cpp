/*
 * Handouts are built around the printing module's engine, which moteurSortie loads on demand.
 * exporteDessin and exportePlanche are the file-writing core: they hand the engine a callback that
 * paints the drawing's sheet. The Sortie menu entries first check for an open drawing with
 * dessin(), ask for a file, and show any error through the message service. For the sheet of
 * positions, planche spreads positions with positionsPlanche and drives the mechanism to each
 * through the Liens callbacks while painting. Afterwards it brings the drawing back to the
 * player's position or to the driving value it had, then puts the wheels back.
 */
#include "sortie.h"
#include "commun.h"
#include "modules.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

ANIMACALC_ENTREE_LIEE(impression);

namespace sortie {

namespace {

// Twelve positions by default; planche proposes fewer when the variation has fewer.
constexpr int kPlancheParDefaut = 12;
// The light grey used for every position except the chosen one.
const QColor kGris(0xC8, 0xC8, 0xC8);

QString titre() { return QStringLiteral("Exporter le dessin"); }

} // namespace

MoteurSortie* moteurSortie(QString* pourquoi)
{
    // The module's engine is cast back to MoteurSortie, the type the printing module registers it
    // as.
    return static_cast<MoteurSortie*>(
        app::moteurDuModule("impression", animacalc_impression, "d'impression", pourquoi));
}

std::vector<int> positionsPlanche(int nbPos, int n)
{
    std::vector<int> out;
    // An empty list for n < 1 or a negative count. A single position, 0, when only one is asked
    // for or the variation has no divisions.
    if (n < 1 || nbPos < 0) return out;
    if (n == 1 || nbPos == 0) return {0};
    // Never more than the nbPos + 1 positions that exist.
    if (n > nbPos + 1) n = nbPos + 1;
    for (int j = 0; j < n; ++j) {
        // For example, nbPos 10 and n 4 give j · 10 / 3 = 0, 3.33, 6.67, 10, which round to 0, 3,
        // 7, 10.
        const int k = int(std::lround(double(j) * nbPos / (n - 1)));
        if (out.empty() || out.back() != k) out.push_back(k);
    }
    return out;
}

QSize pixelsParDefaut(QSizeF pageMm)
{
    // At 150 dpi, 210 mm becomes 210 × 150 / 25.4 ≈ 1240 pixels. Each side is at least one pixel.
    return QSize(std::max(1, int(std::lround(pageMm.width() * 150 / 25.4))),
                 std::max(1, int(std::lround(pageMm.height() * 150 / 25.4))));
}

bool exporteDessin(host::Document& doc, const QString& chemin, QSize pixels, QString* erreur)
{
    MoteurSortie* m = moteurSortie(erreur);
    if (!m) return false;
    // The drawing is painted once, with the flag that exportePlanche sets only for its first
    // layer, so the sheet gets its paper.
    return m->ecrit(chemin, doc.SheetSize(), pixels, [&doc](QPainter& p, const QRectF& cible) {
        doc.PaintSheet(p, cible, {}, true, {});
    }, erreur);
}

bool exportePlanche(host::Document& doc, const QString& chemin, QSize pixels, const std::vector<int>& positions,
                    int choisie, const std::function<bool(int)>& amene, QString* erreur)
{
    MoteurSortie* m = moteurSortie(erreur);
    if (!m) return false;
    // Whether the mechanism reaches them, first: a sheet with none of them is no sheet.
    std::vector<int> refusees;
    std::vector<int> toutes = positions;
    // The chosen position is tried too, even when the spread leaves it out. The list is sorted so
    // that refused positions are reported in order.
    if (std::find(toutes.begin(), toutes.end(), choisie) == toutes.end()) toutes.push_back(choisie);
    std::sort(toutes.begin(), toutes.end());
    // Each position is driven here before anything is written, only to learn which can be reached.
    // Driving moves the mechanism, which is left at the last one tried.
    for (int k : toutes)
        if (!amene(k)) refusees.push_back(k);
    // If positions 0, 5, 10 and the chosen 3 are all refused, nothing is written. If only 5 is
    // refused, the sheet is written without it and 5 is reported.
    if (refusees.size() == toutes.size()) {
        if (erreur) *erreur = "Aucune position de la planche ne peut être atteinte par le mécanisme : rien n'est écrit.";
        return false;
    }
    auto atteinte = [&](int k) { return std::find(refusees.begin(), refusees.end(), k) == refusees.end(); };
    const bool ecrit = m->ecrit(chemin, doc.SheetSize(), pixels, [&](QPainter& p, const QRectF& cible) {
        // Only the first painted layer gets the paper, so later layers draw over it rather than
        // covering it.
        bool papier = true;
        for (int k : positions) {
            // The chosen position is skipped here so it can be painted last, on top. Each grey
            // position is driven again for painting; one that fails at this point is skipped
            // without a message.
            if (k == choisie || !atteinte(k) || !amene(k)) continue;
            doc.PaintSheet(p, cible, {}, papier, kGris);
            papier = false;
        }
        // If no grey layer was painted, papier is still true and the chosen position gets the
        // paper.
        if (atteinte(choisie) && amene(choisie)) doc.PaintSheet(p, cible, {}, papier, {});
    }, erreur);
    // The message is set after a successful write too. A non-empty message with true means the
    // sheet was written with omissions, and planche shows it as information.
    if (ecrit && !refusees.empty() && erreur) {
        QStringList n;
        for (int k : refusees) n << QString::number(k);
        *erreur = (n.size() == 1 ? "La position " + n[0] + " ne peut pas être atteinte"
                                 : "Les positions " + n.join(", ") + " ne peuvent pas être atteintes") +
                  " par le mécanisme : la planche est écrite sans " + (n.size() == 1 ? "elle." : "elles.");
    }
    return ecrit;
}

host::Ptr<host::Document> Sortie::dessin()
{
    // Only a document of the drawing type counts; any other active document gets the message and
    // null.
    if (!e_.swDessin || e_.swDessin->GetType() != host::docDrawing) {
        s_.messages.affiche("Aucun dessin ouvert à imprimer ou à exporter.", app::Icone::Information, titre());
        return nullptr;
    }
    return e_.swDessin;
}

void Sortie::imprime()
{
    auto doc = dessin();
    if (!doc) return;
    QString pourquoi;
    MoteurSortie* m = moteurSortie(&pourquoi);
    if (!m) {
        s_.messages.affiche(pourquoi, app::Icone::Critique, "Imprimer le dessin");
        return;
    }
    // The preview is top-level, and the paper flag is false for printing. The result is not used.
    m->imprime(nullptr, doc->SheetSize(), [doc](QPainter& p, const QRectF& cible) {
        doc->PaintSheet(p, cible, {}, false, {});
    });
}

namespace {

// The file asked of the user, proposed beside the drawing; empty when cancelled.
QString demandeFichier(app::Services& s, const host::Ptr<host::Document>& doc, const QString& titre,
                       const QString& suffixe)
{
    const QFileInfo d(doc->GetPathName());
    // For a drawing saved as /plans/bielle.dessin with the suffix "-positions", the proposal is
    // /plans/bielle-positions.pdf. A drawing never saved has no file name, so nothing is proposed.
    const QString propose =
        d.fileName().isEmpty() ? QString() : d.absolutePath() + "/" + d.completeBaseName() + suffixe + ".pdf";
    return s.choisisseur.enregistrer(titre, propose, "PDF (*.pdf);;SVG (*.svg);;Image PNG (*.png)");
}

} // namespace

void Sortie::exporte()
{
    auto doc = dessin();
    if (!doc) return;
    const QString chemin = demandeFichier(s_, doc, titre(), {});
    if (chemin.isEmpty()) return;
    QString pourquoi;
    // The pixel size is passed whatever the format; only a PNG uses it.
    if (!exporteDessin(*doc, chemin, pixelsParDefaut(doc->SheetSize()), &pourquoi))
        s_.messages.affiche(pourquoi, app::Icone::Exclamation, titre());
}

void Sortie::planche()
{
    const QString t = "Planche des positions";
    auto doc = dessin();
    if (!doc) return;
    if (!e_.CotePilote || e_.NbPos < 1) {
        s_.messages.affiche("Choisissez d'abord la cote pilote et sa variation : la planche montre le mécanisme à "
                            "des positions de la variation.",
                            app::Icone::Information, t);
        return;
    }
    // Without a way to ask, the default 12 is used as it stands; positionsPlanche caps it at NbPos
    // + 1 anyway.
    const int n = demandeNombre ? demandeNombre(std::min(kPlancheParDefaut, e_.NbPos + 1)) : kPlancheParDefaut;
    if (n < 1) return;
    const QString chemin = demandeFichier(s_, doc, t, "-positions");
    if (chemin.isEmpty()) return;
    // The chosen position: the player's, else the first; the drawing brought back after.
    const int courante = l_.positionCourante ? l_.positionCourante() : -1;
    // Read before any position is driven, so that it can be restored afterwards.
    const double valeurAvant = e_.CotePilote->SystemValue();
    const std::function<void()> retablit = l_.memoriseRoues ? l_.memoriseRoues() : nullptr;
    // Not yet at a position of the variation: the drawing as it stands is the one in colour.
    auto amene = [&](int k) { return k >= 0 ? l_.amene(k) : l_.remetValeur && l_.remetValeur(valeurAvant); };
    QString pourquoi;
    const bool ecrit = exportePlanche(*doc, chemin, pixelsParDefaut(doc->SheetSize()),
                                      positionsPlanche(e_.NbPos, n), courante, amene, &pourquoi);
    // Whatever position the painting left the mechanism at, the drawing goes back to the player's
    // position or the old value, and the wheels are put back.
    if (e_.CotePilote) {
        if (courante >= 0) l_.amene(courante);
        else if (l_.remetValeur) l_.remetValeur(valeurAvant);
        if (retablit) retablit();
    }
    // The message is also non-empty after a successful write that left positions out; that case is
    // shown as information.
    if (!pourquoi.isEmpty())
        s_.messages.affiche(pourquoi, ecrit ? app::Icone::Information : app::Icone::Exclamation, t);
}

} // namespace sortie
