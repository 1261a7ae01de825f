// Start-up, refresh, the host's events, and the unload of the tool window.
#include "bouton_image.h"
#include "commun.h"
#include "form1.h"
#include "habillage.h"
#include "icones.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace app {

// A refresh or a drawing closed during a play or a run decides the controls' state: the
// lock is lifted while it works, and taken again on what it left enabled, so that the end
// of the play or run gives back the refresh's state, not the one from before.
struct Form1::Decision {
    Form1& f;
    const bool occupee, lecteur;
    explicit Decision(Form1& form) : f(form), occupee(form.occupee_), lecteur(form.lecteurOccupe_)
    {
        if (occupee) f.occupe(false);
    }
    ~Decision()
    {
        if (occupee) f.occupe(true, lecteur);
    }
    Decision(const Decision&) = delete;
    Decision& operator=(const Decision&) = delete;
};

Form1::Form1(Etat& etat, Services services, Connexion connexion, QString cheminProduit)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                           Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      e_(etat), s_(services), connexion_(std::move(connexion)), habillage_(new Habillage)
{
    e_.CheminPlandrix = std::move(cheminProduit);
    setAttribute(Qt::WA_ShowWithoutActivating);
    construit();
    connecte();
}

Form1::~Form1()
{
    if (appEcoutee_) appEcoutee_->removeHandler(jetonApp_), appEcoutee_->removeHandler(jetonAjuste_);
    if (dessinEcoute_) dessinEcoute_->removeHandler(jetonDessin_), dessinEcoute_->removeHandler(jetonModif_);
    delete habillage_;
}

void Form1::relitCheminProduit()
{
    if (lisCheminProduit) e_.CheminPlandrix = lisCheminProduit();
}

void Form1::connecte()
{
    connect(Refresh, &QToolButton::clicked, this, [this] {
        Rafraichit();
        parqueFocus();
    });
    connect(Rafraichit_, &QPushButton::clicked, this, [this] { Rafraichit(); });
    connect(Option5, &QRadioButton::clicked, this, [this] { modeValeurFinale(); });
    connect(Boutonfix, &QToolButton::clicked, this, [this](bool coche) {
        fixe(coche);
        parqueFocus();
    });
    connect(Calculette, &QToolButton::clicked, this, [this] {
        ExecExt("Calc.exe", QString());
        parqueFocus();
    });
    connect(Aide, &QPushButton::clicked, this, [this] { ouvreAide(); });
}

void Form1::demarre(bool montrer)
{
    // Above the drawing window, shown without taking the focus from it (the command line
    // shows nothing).
    if (montrer) fixe(true);
    // The constant values of the results file's header, as every results file carries them;
    // the window is painted anew at the first refresh.
    habillageFait_ = false;
    e_.EnteteEntier = 4;
    e_.EnteteDrapeau = false;
    e_.EnteteReel = 1.0;
    // The "always on top" button shows the state just set.
    Boutonfix->setChecked(true);
    Boutonfix->setIcon(icone("FIXON"));
    // Trajectories are drawn with segments until the user picks another style.
    Optraj[1]->setChecked(true);
    // No results are held yet: nothing may be played back or exported before a run.
    e_.ResultatsEnMemoire = false;
    // (The product folder was read from the settings store when the window was made.)
    // The first refresh connects to the host and takes up its active drawing.
    Rafraichit();
}

int Form1::ConnecteSW() { return Connecte(e_, connexion_ ? connexion_() : nullptr); }

void Form1::Rafraichit()
{
    const Decision decide(*this);
    // The host and its active drawing; without a host there is nothing to work on, and the
    // window closes.
    const int status = ConnecteSW();
    if (status == 1) {
        s_.messages.affiche("La fenêtre de dessin n'est pas disponible.");
        close();
        return;
    }
    // The host's events: the application's, listened to once per host; the old drawing's are
    // dropped, and the new drawing's are listened to only once it is accepted below.
    if (appEcoutee_ != e_.swApp) {
        if (appEcoutee_) appEcoutee_->removeHandler(jetonApp_), appEcoutee_->removeHandler(jetonAjuste_);
        appEcoutee_ = e_.swApp;
        jetonApp_ = appEcoutee_->onActiveDocChange([this] { Rafraichit(); });
        jetonAjuste_ = appEcoutee_->onFitRequest([this] { return modules.cadreMecanisme && modules.cadreMecanisme(); });
    }
    if (dessinEcoute_) dessinEcoute_->removeHandler(jetonDessin_), dessinEcoute_->removeHandler(jetonModif_);
    dessinEcoute_ = nullptr;
    // The host's background colour, so that the window looks part of it.
    e_.CouleurFond = e_.swApp->GetUserPreferenceIntegerValue(host::prefBackgroundColour);
    const QColor fond = Habillage::couleur(e_.CouleurFond);
    for (QWidget* w : std::initializer_list<QWidget*>{this, Text2, BoutHelp, BoutQuit}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, fond);
        p.setColor(QPalette::Base, w == Text2 ? fond : p.color(QPalette::Base));
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    // The window's painting, once: it does not change with the drawing.
    if (!habillageFait_) {
        habillage_->installe({TabStrip1, CorpsOnglets, Curs, Toolbar3}, e_.CouleurFond);
        habillageFait_ = true;
    }
    // Whatever the drawing, the previous one's driving dimension and variation go (nothing
    // may move another drawing), and the tabs are locked until it is accepted; it starts in
    // animation mode.
    if (modules.retourAnimation) modules.retourAnimation();
    videPilote();
    TabStrip1->setEnabled(false);
    setImageOnglet("ANIME", "ANIMOFF");
    setImageOnglet("POSI", "POSIOFF");
    setImageOnglet("TRAJ", "TRAJOFF");
    // Only a drawing prepared for the program is taken: a drawing (not a part or an
    // assembly) with a schema scale.
    const bool accepte = status == 0 && e_.swDessin->GetType() == host::docDrawing &&
                         !ConvDecimal(e_.swDessin->CustomInfo("ECHSF")).isEmpty();
    if (accepte) {
        // Accepted: the window follows the drawing's window, the drawing's events are
        // listened to, the animation tab opens, and the drawing's origin, parameter
        // dimensions and rolling relations are read. With rolling relations, a drive module
        // still running has its run mark cleared and the user is told it was closed;
        // otherwise the program makes them follow itself. The default layer is made current
        // and nothing stays selected, so that what the user draws next lands on it.
        PlaceFenetre(this);
        dessinEcoute_ = e_.swDessin;
        jetonDessin_ = dessinEcoute_->onDestroy([this] { finDeDessin(); });
        jetonModif_ = dessinEcoute_->onChange([this] {
            if (modules.dessinModifie) modules.dessinModifie();
        });
        TabStrip1->setEnabled(true);
        setImageOnglet("ANIME", "ANIME");
        activeVariation(true);
        LitOrigine();
        if (modules.litCotesParam) modules.litCotesParam();
        if (modules.recupParam) modules.recupParam();
        if (modules.litCotesRSG) modules.litCotesRSG();
        if (modules.litRelationsRSG) modules.litRelationsRSG();
        if (e_.NbRelationsRSG > 0) {
            if (modules.processusRSGActif && modules.processusRSGActif()) {
                e_.swDessin->DeleteCustomInfo("RSGRUN");
                s_.messages.affiche("Le module d'entrainement a été fermé.", Icone::Exclamation, "Attention");
            } else {
                e_.ModuleRSGPresent = false;
            }
        }
        e_.swCalques = e_.swDessin->GetLayerManager();
        if (e_.swCalques) e_.swCalques->SetCurrentLayer(e_.swDessin->CustomInfo("CALSCHEMDEFAUT"));
        e_.swDessin->ClearSelection2(true);
        modeValeurFinale();
    } else {
        // Refused: nothing can be varied or run; the tabs stay locked.
        PlaceFenetre(this);  // beside the drawing window all the same, off its menu
        LanceCalculs->setEnabled(false);
        variationIncomplete();
        activeVariation(false);
        TabStrip1->setEnabled(false);
        setImageOnglet("ANIME", "ANIME");
    }
    // The keyboard focus off the boxes, so that no key typed next changes a value.
    parqueFocus();
}

void Form1::videPilote()
{
    // The driving dimension goes with its name: nothing may move another drawing.
    e_.CotePilote = nullptr;
    e_.NomCourtPilote.clear();
    for (QLineEdit* b : {Nom, ValSel, ValIni, ValFin, ValNpos, ValIncr}) b->clear();
    Nomcourt->clear();
    ReelSel->clear();
    Unite[1]->clear();
    Unite[2]->clear();
    Option1->setEnabled(false);
    Option2->setEnabled(false);
    Option5->setChecked(true);
    ListCotpar->clear();
}

void Form1::activeVariation(bool oui)
{
    for (QWidget* w : std::initializer_list<QWidget*>{ListCotpar, ValIni, ValFin, ValNpos, ValIncr})
        w->setEnabled(oui);
    // The commands of the choice and of the current value wait for the animation module.
    for (QWidget* w : std::initializer_list<QWidget*>{ChoixCOtpil, PhotoValin, PhotoValfin})
        w->setEnabled(oui && modules.litCotesParam != nullptr);
}

void Form1::modeValeurFinale()
{
    if (!Option5->isChecked()) return;
    const QColor verrou = palette().color(QPalette::Button), libre = palette().color(QPalette::Base);
    auto fond = [](QLineEdit* b, const QColor& c) {
        QPalette p = b->palette();
        p.setColor(QPalette::Base, c);
        b->setPalette(p);
    };
    ValIncr->setReadOnly(true);
    fond(ValIncr, verrou);
    ValFin->setReadOnly(false);
    fond(ValFin, libre);
    if (modules.majVariation) {
        modules.majVariation();
    } else {
        variationIncomplete();  // without the animation module no variation is ever complete
    }
    if (!Nom->text().isEmpty()) PhotoValfin->setEnabled(true);
}

void Form1::LitOrigine() { app::LitOrigine(e_); }

void Form1::finDeDessin()
{
    emit dessinFerme();
    const Decision decide(*this);
    // Another document follows: its activation will refresh the window.
    if (e_.swApp) {
        auto premier = e_.swApp->GetFirstDocument();
        if (premier && premier->GetNext()) return;
    }
    if (modules.retourAnimation) modules.retourAnimation();
    videPilote();
    ListCotpar->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{ValIni, ValFin, ValNpos, ValIncr, PhotoValin, PhotoValfin})
        w->setEnabled(false);
    variationIncomplete();
    for (QWidget* w : std::initializer_list<QWidget*>{ChoixCOtpil, Rapmem, Effmem}) w->setEnabled(false);
    setImageOnglet("ANIME", "ANIMOFF");
    TabStrip1->setEnabled(false);
    Ismem->clear();
}

void Form1::variationIncomplete()
{
    for (QAction* a : touches) a->setEnabled(false);
    Curs->setEnabled(false);
    Text2->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{LanceCalculs, SauveSeq, SauveSeqXL, VisuExcel, MenuTraj, MenuPos})
        w->setEnabled(false);
    setImageOnglet("TRAJ", "TRAJOFF");
    setImageOnglet("POSI", "POSIOFF");
}

void Form1::decharge()
{
    if (dechargee_) return;
    dechargee_ = true;
    ActiveFeuille(e_);
    habillage_->retire();
}

void Form1::occupe(bool oui, bool avecLecteur)
{
    // A play or a run owns the window: the variation, the choice, the tabs, the run and
    // the tools wait (a run's, the player too); what they were is given back after.
    if (oui) {
        if (occupee_) return;
        occupee_ = true;
        lecteurOccupe_ = avecLecteur;
        for (QWidget* w : std::initializer_list<QWidget*>{ValIni, ValFin, ValIncr, ValNpos, VitPilote, Option4, Option5, ChoixCOtpil,
                                                          PhotoValin, PhotoValfin, Rapmem, Effmem, Selection, TabStrip1,
                                                          LanceCalculs, SauveSeq, SauveSeqXL, Refresh, Modifen,
                                                          VueActive, VueCachMontre, Trace, ListPoints, CachCalc,
                                                          TousCalques, EffCalcTraj, Figent, BoutGescalc, ListCotpar})
            if (w->isEnabled()) occupes_.push_back(w), w->setEnabled(false);
        if (avecLecteur) {
            if (Curs->isEnabled()) occupes_.push_back(Curs), Curs->setEnabled(false);
            for (QAction* a : touches)
                if (a->isEnabled()) touchesOccupees_.push_back(a), a->setEnabled(false);
        }
    } else {
        for (QWidget* w : occupes_) w->setEnabled(true);
        for (QAction* a : touchesOccupees_) a->setEnabled(true);
        occupes_.clear();
        touchesOccupees_.clear();
        occupee_ = lecteurOccupe_ = false;
    }
}

void Form1::closeEvent(QCloseEvent* e)
{
    emit arretDemande();  // a play stops before the program ends, then the questions
    if (!termine_ && avantFermeture && !avantFermeture()) {
        e->ignore();
        return;
    }
    if (aide_) aide_->close();  // nothing outlives the last window
    decharge();
    termine_ = true;
    e->accept();
    emit programmeTermine();
}

} // namespace app
