/*
 * A button whose menu holds three checkable actions drawing overlays on the drawing window:
 * velocity vectors and acceleration vectors at point markers, and a cross at each part's instant
 * centre. Toggling an action calls suit. suit erases what was drawn, reads the mechanism's rates
 * and driving speed, finds the markers among the sheet's notes, and draws each requested overlay.
 * dessines_ tells efface and the final redraw whether anything may still be on screen.
 */
#include "vecteurs.h"
#include "cinematique.h"
#include "commun.h"
#include "icones.h"
#include "mesures.h"
#include "notes.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>

namespace calculs {

namespace {

const char* const kVitesses = "Vecteurs_vitesses";
const char* const kAccelerations = "Vecteurs_accélérations";
const char* const kCentres = "Centres_instantanés";
// Each stroke of the cross spans 2 × 0.0015 = 0.003 along x and along y.
constexpr double kCroix = 0.0015;  // half a cross, metres of the sketch
constexpr double kEchelleParDefaut = 10;  // mm for a m/s or a m/s²

// Packs red into the low byte: couleur(0,128,0) = 32768.
int couleur(int r, int g, int b) { return r + 256 * g + 65536 * b; }

} // namespace

Vecteurs::Vecteurs(app::Form1& form) : QObject(&form), f_(form)
{
    bouton_ = new QToolButton(f_.CadreVariation);
    bouton_->setObjectName("Vecteurs");
    bouton_->setGeometry(app::px(1860), app::px(1400), app::px(285), app::px(285));
    bouton_->setIcon(app::icone("Vecteurs"));
    bouton_->setIconSize(QSize(app::px(285) - 4, app::px(285) - 4));
    bouton_->setAutoRaise(true);
    // InstantPopup makes a click open the menu directly instead of triggering an action.
    bouton_->setPopupMode(QToolButton::InstantPopup);
    bouton_->setToolTip("Vecteurs vitesse et accélération des repères, centres instantanés de rotation des pièces");
    auto* menu = new QMenu(bouton_);
    vitesses_ = menu->addAction("Vecteurs vitesse");
    accelerations_ = menu->addAction("Vecteurs accélération");
    centres_ = menu->addAction("Centres instantanés de rotation");
    for (QAction* a : {vitesses_, accelerations_, centres_}) {
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, a](bool on) {
            // Vectors are drawn at the driving speed: without one, the user is told.
            double w = 0;
            app::Etat& e = f_.etat();
            const double s = echelle(e, "ECHSF", "ECHSR");
            // Switching on a vector overlay without a readable driving speed gives a notice; the
            // centres need no speed. The overlays are redrawn whatever the outcome.
            if (on && a != centres_ &&
                !litVitesse(e.VitessePilote, f_.Option1->isChecked(), s > 0 ? s : 1, w, nullptr))
                f_.services().messages.affiche("Donnez la vitesse de la cote pilote (case « Vitesse ») : les vecteurs "
                                               "sont tracés à cette vitesse.",
                                               app::Icone::Information, "Vecteurs");
            suit();
        });
    }
    bouton_->setMenu(menu);
}

void Vecteurs::efface()
{
    app::Etat& e = f_.etat();
    // Each named overlay is replaced by an empty one, and only when something was drawn.
    if (dessines_ && e.swDessin)
        for (const char* nom : {kVitesses, kAccelerations, kCentres}) e.swDessin->SetOverlay(nom, nom, 0, {}, false);
    dessines_ = false;
}

void Vecteurs::suit()
{
    app::Etat& e = f_.etat();
    const bool v = vitesses_->isChecked(), a = accelerations_->isChecked(), c = centres_->isChecked();
    // Kept before efface resets dessines_, so fin still redraws to clear old overlays when nothing
    // new is drawn.
    const bool avant = dessines_;
    efface();
    auto fin = [&] {
        if ((avant || dessines_) && e.swDessin) e.swDessin->GraphicsRedraw();
    };
    if ((!v && !a && !c) || !e.swDessin || !e.CotePilote) return fin();
    // The rates of the mechanism where it stands.
    std::vector<double> d1, d2;
    const bool lus = litTaux(e, d1, d2);
    const std::vector<host::Ptr<host::SketchPoint>> pts = pointsFeuille(e);
    // d1 must hold one x and one y rate per sketch point, or nothing is drawn.
    if (!lus || d1.size() != 2 * pts.size()) return fin();
    const Echelles s = litEchelles(e);
    const double schema = s.schema > 0 ? s.schema : 1;
    double w = 0;
    // An empty or unreadable speed leaves vitesse false and w at 0: no vectors, though centres can
    // still be drawn.
    const bool vitesse = !e.VitessePilote.isEmpty() &&
                         litVitesse(e.VitessePilote, f_.Option1->isChecked(), schema, w, nullptr);
    // A negative increment flips the speed, so vectors point the way the mechanism moves.
    if (e.Increment < 0) w = -w;
    // The markers: each point marker's point, each part marker's two points.
    std::vector<int> points;
    std::vector<std::pair<int, int>> pieces;
    auto feuille = e.swDessin->GetFirstView();
    for (auto note = feuille ? feuille->GetFirstNote() : nullptr; note; note = note->GetNext()) {
        auto annotation = note->GetAnnotation();
        if (!annotation) continue;
        const QString calque = app::CalqueAnnotation(e, *annotation);
        // Only the first attached entity of the matching kind counts; a part marker's first
        // segment ends the search even when its points are not in pts.
        for (const auto& o : annotation->GetAttachedEntities()) {
            if (calque == "Rep_points")
                if (auto p = std::dynamic_pointer_cast<host::SketchPoint>(o); p && indexDe(pts, p) >= 0) {
                    points.push_back(indexDe(pts, p));
                    break;
                }
            if (calque == QString::fromUtf8("Rep_pièces"))
                if (auto seg = std::dynamic_pointer_cast<host::SketchSegment>(o)) {
                    const bool ligne = seg->GetType() == host::segLine;
                    const int pa = indexDe(pts, ligne ? seg->GetStartPoint2() : seg->GetCenterPoint2());
                    const int pb = indexDe(pts, ligne ? seg->GetEndPoint2() : seg->GetStartPoint2());
                    if (pa >= 0 && pb >= 0) pieces.emplace_back(pa, pb);
                    break;
                }
        }
    }
    auto X = [&](int i) { return pts[size_t(i)]->X(); };
    auto Y = [&](int i) { return pts[size_t(i)]->Y(); };
    // Vectors at the drawing's scales: mm for a m/s, mm for a m/s².
    auto vecteurs = [&](const char* nom, const std::vector<double>& d, double k, double echelle, int teinte) {
        std::vector<double> traits;
        for (int i : points) {
            // Rate × k (w for velocity, w² for acceleration) ÷ schema, × mm per unit, ÷1000 back
            // to sketch metres. For example, 0.1 × 2 ÷ 1 × 10 ÷ 1000 = 0.002.
            const double dx = d[2 * size_t(i)] * k / schema * echelle / 1000, dy = d[2 * size_t(i) + 1] * k / schema * echelle / 1000;
            if (dx == 0 && dy == 0) continue;
            traits.insert(traits.end(), {X(i), Y(i), X(i) + dx, Y(i) + dy});
        }
        e.swDessin->SetOverlay(nom, nom, teinte, traits, true);
        dessines_ = true;
    };
    // A drawing without its scales has those "Propriétés du dessin" offers: 10 mm for a m/s
    // and for a m/s².
    if (v && vitesse) vecteurs(kVitesses, d1, w, s.vitesses > 0 ? s.vitesses : kEchelleParDefaut, couleur(0, 128, 0));
    if (a && vitesse) {
        const double ea = echelle(e, "ECHAF", "ECHAR");
        vecteurs(kAccelerations, d2, w * w, ea > 0 ? ea : kEchelleParDefaut, couleur(192, 0, 0));
    }
    if (c) {
        std::vector<double> traits;
        for (const auto& [pa, pb] : pieces) {
            const size_t a = size_t(pa), b = size_t(pb);
            double ix = 0, iy = 0;
            // Parts whose instant centre centreInstantane cannot give are left out.
            if (!centreInstantane(X(pa), Y(pa), X(pb), Y(pb), d1[2 * a], d1[2 * a + 1], d1[2 * b], d1[2 * b + 1], ix, iy))
                continue;
            // Two diagonal strokes through (ix, iy) form an X.
            traits.insert(traits.end(), {ix - kCroix, iy - kCroix, ix + kCroix, iy + kCroix, ix - kCroix, iy + kCroix,
                                         ix + kCroix, iy - kCroix});
        }
        e.swDessin->SetOverlay(kCentres, kCentres, couleur(128, 0, 128), traits, false);
        dessines_ = true;
    }
    fin();
}

} // namespace calculs
