/*
 * Wires the tool window's tracing controls to Tracage and runs the trajectory point list, the
 * Trace button and the layer chooser. The constructor connects each control to its handler and
 * installs two module hooks: return to animation, and a check that the drawing's results file fits
 * it. InitListpoints reads and checks the results when none are in memory, fills the list and lets
 * choisitPoint show the point's layer. Trace_click then hands the layer shown in Calcnom to
 * traceTrajectoire or tracePositions, depending on the tab.
 */
#include "tracage.h"
#include "choix_calque.h"
#include "commun.h"
#include "fichier_resultats.h"
#include "form1.h"
#include "positions.h"
#include "trajectoire.h"
#include "vues_calques.h"

#include <QButtonGroup>
#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace tracing {

// Parented to the window, so it is destroyed with it; e_ is the window's own state.
Tracage::Tracage(app::Form1& form) : QObject(&form), f_(form), e_(form.etat())
{
    connect(f_.TabStrip1, &QTabBar::currentChanged, this, [this] { entreMode(); });
    connect(f_.ListPoints, &QComboBox::activated, this, [this] { choisitPoint(); });
    connect(f_.Trace, &QToolButton::clicked, this, [this] { Trace_click(); });
    // Graphical option buttons: a picture of the style, the chosen one sunk.
    for (int i = 0; i < 5; ++i) {
        QRadioButton* o = f_.Optraj[i];
        o->setIcon(imageStyle(i));
        o->setIconSize(QSize(18, 16));
        o->setStyleSheet("QRadioButton::indicator { width: 0; height: 0; border: none; background: none; image: none; }"
                         "QRadioButton { border: 1px solid transparent; border-radius: 3px; padding-left: 3px; }"
                         "QRadioButton:checked { border: 1px solid palette(dark); background: palette(midlight); }");
        // A style click only parks the focus: the style is read by style() when tracing.
        connect(o, &QRadioButton::clicked, &f_, &app::Form1::parqueFocus);
    }
    connect(f_.VueActive, &QToolButton::clicked, this, [this] { vueActiveClic(); });
    connect(f_.VueCachMontre, &QToolButton::clicked, this, [this] { vueCacheeClic(); });
    connect(f_.CachCalc, &QToolButton::clicked, this, [this] { calqueCacheClic(); });
    connect(f_.TousCalques, &QToolButton::clicked, &f_, &app::Form1::parqueFocus);
    connect(f_.EffCalcTraj, &QToolButton::clicked, this, [this] { effaceCalque(); });
    connect(f_.Figent, &QToolButton::clicked, this, [this] { figeCalque(); });
    connect(f_.BoutGescalc, &QToolButton::clicked, this, [this] { ouvreChoix(); });
    f_.modules.retourAnimation = [this] { retourAnimation(); };
    f_.modules.resultatsDuDessin = [this] {
        app::Etat lu = e_;  // read aside: what the window holds stays as it is
        // No pilot and -1 divisions: only the file's pilot still existing and its point markers
        // are checked.
        return calculs::LitFichierCalculs(lu) == 0 && resultatsInadaptes(lu, {}, -1).isEmpty();
    };
}

Tracage::~Tracage()
{
    // The QPointer is null once the dialog is gone, so only a live one is deleted.
    if (choix_) delete choix_.data();
}

int Tracage::style() const
{
    for (int i = 0; i < 5; ++i)
        if (f_.Optraj[i]->isChecked()) return i;
    // None checked: segments.
    return Segments;
}

void Tracage::InitListpoints()
{
    auto& messages = f_.services().messages;
    {
        const QSignalBlocker bloque(f_.ListPoints);
        f_.ListPoints->clear();
    }
    // The pilot name and division count are only checked when a pilot dimension is set; -1 skips
    // the division test.
    if (!e_.ResultatsEnMemoire) {
        // The results file, which must be this drawing's and this variation's.
        const QString pilote = e_.CotePilote ? e_.NomCourtPilote : QString();
        QString pourquoi;
        const int lu = calculs::LitFichierCalculs(e_, &pourquoi);
        if (lu == 0) pourquoi = resultatsInadaptes(e_, pilote, e_.CotePilote ? e_.NbPos : -1);
        if (!pourquoi.isEmpty()) {
            // The window's pilot name is put back over the file's, and the markers emptied, so
            // nothing from a rejected file is traced.
            if (!pilote.isEmpty()) e_.NomCourtPilote = pilote;
            e_.CotesCalcul.clear();
            e_.ReperesPoints.clear();
            e_.ReperesPieces.clear();
            messages.affiche(pourquoi + " Aucune trajectoire ne peut être tracée.", app::Icone::Exclamation, "Attention");
            AffichCalc({});
            return;
        }
    }
    const QStringList centrodes = centrodesDuCalcul(e_);
    // Returns with the list empty: TraceTraj then refuses to trace.
    if (e_.ReperesPoints.empty() && centrodes.isEmpty()) {
        messages.affiche("Aucun repère de point défini dans le projet.", app::Icone::Information, "Attention");
        return;
    }
    QStringList noms;
    for (const auto& p : e_.ReperesPoints) noms << p.libelle;
    // In the order of the user's language: "Étau" among the E, not after "Z"; the parts'
    // centrodes after the points.
    QCollator ordre;
    ordre.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "P2" before "P10".
    ordre.setNumericMode(true);
    auto avant = [&ordre](const QString& a, const QString& b) { return ordre(a, b); };
    std::stable_sort(noms.begin(), noms.end(), avant);
    QStringList apres = centrodes;
    std::stable_sort(apres.begin(), apres.end(), avant);
    noms << apres;
    // Read before choisitPoint, which overwrites "POINTRAJDEFAUT" with the first item.
    const QString memo = e_.swDessin ? e_.swDessin->CustomInfo("POINTRAJDEFAUT") : QString();
    {
        const QSignalBlocker bloque(f_.ListPoints);
        f_.ListPoints->addItems(noms);
        f_.ListPoints->setCurrentIndex(0);
    }
    choisitPoint();
    if (memo.isEmpty()) return;
    const int i = f_.ListPoints->findText(memo, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // 0 is already chosen; -1 means the remembered point is no longer listed.
    if (i > 0) {
        {
            const QSignalBlocker bloque(f_.ListPoints);
            f_.ListPoints->setCurrentIndex(i);
        }
        choisitPoint();
    }
}

// The layer is the trajectory prefix plus the point's name; it is made current only while the view
// is active, as with an inactive view the default layer stays current.
void Tracage::choisitPoint()
{
    const QString point = f_.ListPoints->currentText();
    ecritPropriete(e_, "POINTRAJDEFAUT", point);
    const QString calque = kPrefixeTrajectoire + point;
    AffichCalc(calque);
    if (f_.VueActive->isChecked()) rendCourant(e_, calque);
}

void Tracage::Trace_click()
{
    const QString cle = cleOnglet();
    if (cle == "POSI") TracePosi();
    else if (cle == "TRAJ") TraceTraj();
    f_.parqueFocus();
}

void Tracage::TraceTraj()
{
    if (f_.ListPoints->count() == 0) {
        f_.services().messages.affiche("Aucun repère de point choisi : aucune trajectoire à tracer.",
                                       app::Icone::Information, "Attention");
        return;
    }
    traceTrajectoire(e_, f_.services().messages, f_.Calcnom->text(), f_.ListPoints->currentText(), style());
}

void Tracage::TracePosi()
{
    // No positions layer: the copies go on the current layer.
    const QString calque = f_.Calcnom->text() == "- aucun -" ? QString() : f_.Calcnom->text();
    tracePositions(e_, f_.services().messages, calque);
}

void Tracage::ouvreChoix()
{
    f_.parqueFocus();
    // A chooser still open is replaced; the window is disabled and show() returns at once.
    if (choix_) delete choix_.data();
    choix_ = new ChoixCalque(*this, f_);
    f_.setEnabled(false);
    choix_->place();
    choix_->show();
}

} // namespace tracing
