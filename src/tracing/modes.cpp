// The tab strip's three modes, the layer frame and the view check boxes.
#include "choix_calque.h"
#include "commun.h"
#include "form1.h"
#include "habillage.h"
#include "tracage.h"
#include "vues_calques.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

namespace tracing {

namespace {

// Index of the first tab whose data list starts with the key; -1 when no tab has it.
int ongletDe(QTabBar* t, const QString& cle)
{
    for (int i = 0; i < t->count(); ++i)
        if (t->tabData(i).toStringList().value(0) == cle) return i;
    return -1;
}

} // namespace

QString Tracage::cleOnglet() const
{
    // The key is the first entry of the current tab's data list; value(0) gives an empty string
    // when there is none, and an empty key matches no mode.
    return f_.TabStrip1->tabData(f_.TabStrip1->currentIndex()).toStringList().value(0);
}

QString Tracage::vueDuMode() const { return cleOnglet() == "TRAJ" ? kVueTrajectoires : kVuePositions; }

QString Tracage::prefixeDuMode() const { return cleOnglet() == "TRAJ" ? kPrefixeTrajectoire : kPrefixePositions; }

// Animation controls show only in "ANIME", the tracing ones in both other modes, the point list
// and style buttons only in "TRAJ"; titles and tooltips are rewritten only for the tracing modes.
void Tracage::montreControles(const QString& mode)
{
    const bool anime = mode == "ANIME", traj = mode == "TRAJ";
    for (QWidget* w : std::initializer_list<QWidget*>{f_.ChoixCOtpil, f_.LanceCalculs, f_.SauveSeq, f_.SauveSeqXL,
                                                      f_.Deroul, f_.Cadrcopil})
        w->setVisible(anime);
    // The keys other subsystems put on the animation tab's row.
    for (const char* nom : {"Courbes", "VerifConstruction"})
        if (auto* w = f_.findChild<QWidget*>(nom, Qt::FindDirectChildrenOnly)) w->setVisible(anime);
    for (QWidget* w : std::initializer_list<QWidget*>{f_.VueActive, f_.VueCachMontre, f_.Cadrcalc, f_.Trace,
                                                      f_.EffCalcTraj, f_.Figent, f_.BoutGescalc})
        w->setVisible(!anime);
    f_.ListPoints->setVisible(traj);
    for (auto o : f_.Optraj) o->setVisible(traj);
    if (anime) return;
    const QString quoi = traj ? "trajectoires" : "positions";
    f_.Cadrcalc->setTitle(" Calque '" + quoi + "'");
    f_.VueActive->setToolTip("Activer/désactiver la vue '" + quoi + "'");
    f_.VueCachMontre->setToolTip("Montrer/cacher la vue '" + quoi + "'");
    f_.BoutGescalc->setToolTip("Choix du calque de tracé des " + quoi);
}

// A refused tracing tab is left by setting another index, which fires currentChanged and runs this
// method again for that tab. Trajectories never sets modeCour_, so a refused trajectories tab goes
// back to positions only if positions was the last mode entered.
void Tracage::entreMode()
{
    app::ActiveFeuille(e_);
    const QString cle = cleOnglet();
    if (cle == "ANIME") {
        montreControles(cle);
        if (e_.swDessin) rendCourant(e_, e_.swDessin->CustomInfo("CALSCHEMDEFAUT"));
        modeCour_ = 1;
    } else if (cle == "POSI") {
        if (f_.imageOnglet("POSI") == "POSI") {
            montreControles(cle);
            // The layer frame is filled first: EtatBoutonsVues reads the layer name from Calcnom
            // when the view is active.
            EtatCalquesVues();
            EtatBoutonsVues();
            modeCour_ = 2;
        } else {
            f_.TabStrip1->setCurrentIndex(ongletDe(f_.TabStrip1, "ANIME"));
        }
    } else if (cle == "TRAJ") {
        if (f_.imageOnglet("TRAJ") == "TRAJON") {
            // The point list sets Calcnom, through choisitPoint, before EtatBoutonsVues reads it.
            InitListpoints();
            montreControles(cle);
            EtatBoutonsVues();
        } else {
            // Back to the mode last entered; animation before any.
            f_.TabStrip1->setCurrentIndex(ongletDe(f_.TabStrip1, modeCour_ == 2 ? "POSI" : "ANIME"));
        }
    }
    f_.parqueFocus();
}

void Tracage::retourAnimation()
{
    if (choix_) choix_->close();
    // The tab is only changed when not on animation already, since each change runs entreMode.
    if (cleOnglet() != "ANIME") f_.TabStrip1->setCurrentIndex(ongletDe(f_.TabStrip1, "ANIME"));
}

void Tracage::EtatCalquesVues()
{
    const QString memo = e_.swDessin ? e_.swDessin->CustomInfo("CALCPOSIDEFAUT") : QString();
    // The layer remembered in the drawing's "CALCPOSIDEFAUT" property wins; otherwise the first
    // positions layer, or an empty name shown as "- aucun -" when the drawing has none.
    if (!memo.isEmpty()) return AffichCalc(memo);
    AffichCalc(calquesDuMode(e_, kPrefixePositions).value(0));
}

// Fills the layer frame from the drawing; any name unchecks "all layers", so the hide box then
// acts on that one layer.
void Tracage::AffichCalc(const QString& nom)
{
    host::Ptr<host::Layer> calque;
    if (!nom.isEmpty() && e_.swDessin) {
        e_.swCalques = e_.swDessin->GetLayerManager();
        calque = e_.swCalques ? e_.swCalques->GetLayer(nom) : nullptr;
    }
    auto fond = [&](const QColor& c) {
        QPalette p = f_.Stacoul->palette();
        p.setColor(QPalette::Window, c);
        f_.Stacoul->setPalette(p);
    };
    if (!nom.isEmpty()) f_.TousCalques->setChecked(false);
    f_.Calcnom->setText(nom.isEmpty() ? QString("- aucun -") : nom);
    if (calque) {
        f_.CalcDescr->setText(calque->Description());
        fond(app::Habillage::couleur(calque->Color()));
        // The host's width and style are zero-based: width 2 gives "EPAIS3", a 3-pixel line in
        // imageLigne.
        f_.PanneauEPEL->setPixmap(imageLigne("EPAIS" + QString::number(calque->Width() + 1)));
        f_.PanneauTYPL->setPixmap(imageLigne("STYLE" + QString::number(calque->Style() + 1)));
        f_.CachCalc->setEnabled(true);
        f_.CachCalc->setChecked(!calque->Visible());
        return;
    }
    // No layer, or a name the drawing has no layer of: nothing to show or hide.
    f_.CalcDescr->setText(nom.isEmpty() ? QString() : QString("(calque absent du dessin)"));
    fond(Qt::black);
    f_.PanneauEPEL->clear();
    f_.PanneauTYPL->clear();
    f_.CachCalc->setEnabled(false);
    f_.CachCalc->setChecked(false);
}

void Tracage::EtatBoutonsVues()
{
    // When the view is missing the early return leaves this true, which is what makes both view
    // click handlers refuse their clicks.
    majVuesEnCours_ = true;
    auto vue = trouveVue(e_, vueDuMode());
    if (!vue) {
        // The view check boxes do nothing until a later reading finds the view.
        f_.services().messages.affiche("vue inexistante", app::Icone::Critique);
        return;
    }
    QString calque;
    // An active view makes the frame's tracing layer current; an inactive one the "CALSCHEMDEFAUT"
    // layer, with Trace enabled.
    if (vue->Activated()) {
        f_.VueActive->setChecked(true);
        calque = f_.Calcnom->text();
    } else {
        f_.VueActive->setChecked(false);
        f_.Trace->setEnabled(true);
        calque = e_.swDessin->CustomInfo("CALSCHEMDEFAUT");
    }
    rendCourant(e_, calque);
    f_.VueCachMontre->setChecked(vue->Hidden());
    majVuesEnCours_ = false;
}

host::Ptr<host::View> Tracage::ActiveVueCour()
{
    // No mode view in animation; else the mode's view is activated by name, failures reported
    // through the window's messages.
    if (cleOnglet() == "ANIME") return nullptr;
    return activeVue(e_, f_.services().messages, vueDuMode());
}

} // namespace tracing
