// The tool window " Animation et calculs": a narrow palette floating above the host
// window. Widgets carry the names the program's commands use (ValIni, Curs, Toolbar3...).
#pragma once

#include "etat.h"
#include "services.h"

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

#include <cmath>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabBar;
class QToolBar;
class QToolButton;
class QAction;

namespace app {

class Habillage;
class BoutonImage;

// Positions and sizes are given in twips (15 per pixel).
constexpr int kTwips = 15;
// The screen's font scaling (its logical dots per inch over 96): a window laid out in twips
// grows with the system's fonts, as its texts do.
double echelleEcran();
inline int px(int twips) { return int(twips * echelleEcran() / kTwips + 0.5); }
// A distance on the window in pixels, given back in twips of its layout.
inline int twips(double pixels) { return int(std::lround(pixels * kTwips / echelleEcran())); }
// Tests lay the window out at another scale; 0 goes back to the screen's.
void fixeEchelleEcran(double echelle);
// The width a window needs for the window manager to show its title whole: the title in a
// common title bar's bold font, centred between the bar's buttons.
int largeurPourTitre(const QString& titre);

struct Services {
    Messages& messages;
    Choisisseur& choisisseur;
    Plateforme& plateforme;
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    // connexion gives the running host, or nothing when no host can be had.
    using Connexion = std::function<host::Ptr<host::Application>()>;
    Form1(Etat& etat, Services services, Connexion connexion, QString cheminProduit);
    ~Form1() override;

    // Start-up: topmost without activation (unless montrer is false: no window at all, as
    // in the command-line mode), first refresh.
    void demarre(bool montrer = true);
    int ConnecteSW();
    void Rafraichit();
    void LitOrigine();
    void PlaceFenetre(QWidget* fenetre);
    // A dialog of this window moved to coin (its frame's corner), as little as needed for
    // the whole of it to stand on the screen.
    void placeDialogue(QWidget* dialogue, QPoint coin);
    bool termine() const { return termine_; }

    // Final-value mode: increment locked, variation evaluated again.
    void modeValeurFinale();
    // What an incomplete variation disables: player, slider, run, exports, tracing tabs.
    void variationIncomplete();

    // Main window behaviour.
    void ExecExt(const QString& fichexe, const QString& commande);
    void ouvreAide();
    void montreAide(const QString& page);  // the program's own help window, beside this one
    QWidget* fenetreAide() const { return aide_; }
    void parqueFocus();
    void boutonImagePresse(BoutonImage* b);
    void boutonImageBouge(BoutonImage* b, QPoint twips);
    void boutonImageRelache(BoutonImage* b);

    // The picture key shown by a tab ("ANIME", "POSIOFF", ...): the record of whether
    // its mode may be entered.
    QString imageOnglet(const QString& key) const;
    void setImageOnglet(const QString& key, const QString& image);

    // Steps of the refresh that the animation, relation and drive-module subsystems fill.
    struct Modules {
        std::function<void()> litCotesParam, recupParam, litCotesRSG, litRelationsRSG, majVariation;
        std::function<bool()> processusRSGActif;
        std::function<bool()> cadreMecanisme;  // "Ajuster" of the drawing window; false: not done
        bool exportBranche = false;  // the sequence saves are wired: results enable them
        std::function<void()> retourAnimation;  // the tracing modes left for animation
        // The results file beside the drawing is the drawing's: it reads whole, its driving
        // dimension and its point markers are in the drawing.
        std::function<bool()> resultatsDuDessin;
        // The user moved or changed the working drawing in the drawing window: the driving
        // dimension's value shows where the mechanism now stands.
        std::function<void()> dessinModifie;
    } modules;

    // A control of the window's own at left, top, width, height twips (moved with the
    // others when the window is wider than its layout).
    QRect geometrieTwips(int left, int top, int width, int height) const
    {
        return QRect(px(left) + decalage_, px(top), px(width), px(height));
    }

    Etat& etat() { return e_; }
    host::Ptr<host::Application> connexion() const { return connexion_ ? connexion_() : nullptr; }
    Services& services() { return s_; }
    bool habillageFait() const { return habillageFait_; }

    // --- controls ---
    QTabBar* TabStrip1;
    QWidget* CorpsOnglets;
    QToolButton *ChoixCOtpil, *LanceCalculs, *SauveSeq, *SauveSeqXL;
    QProgressBar* Deroul;
    QGroupBox* Cadrcopil;
    QLabel* Nomcourt;
    QLineEdit *ValSel, *Nom;
    QLabel* ReelSel;  // a length drawn to a scale: its real size
    QLabel* Unite[3];
    QRadioButton *Option1, *Option2, *Option3;
    QCheckBox *LecSeule, *Pilotee;
    QLabel* Ismem;
    QPushButton *Effmem, *Rapmem, *Selection;
    QGroupBox* CadreVariation;
    QLineEdit *ValIni, *ValFin, *ValIncr, *ValNpos;
    QRadioButton *Option4, *Option5;
    QLineEdit* VitPilote = nullptr;  // the driving dimension's speed: velocities and accelerations worked out
    QToolButton *PhotoValin, *PhotoValfin;
    QSlider* Curs;
    QWidget* Toolbar3;
    QAction* touches[10];  // Joue, Stop, JoueI, Remb, Avan, Apre, Debo, AlRet, Boucle, Camera
    QAction* touche(const QString& key) const;
    QLineEdit* Text2;
    QComboBox* Vitesse;  // positions per second of the player
    QGroupBox* CadreOutils;
    QToolButton *Refresh, *Modifen, *VisuExcel, *Calculette;
    QToolButton* Boutonfix;
    BoutonImage *BoutHelp, *BoutQuit;
    QLineEdit *TBQuit, *TBHelp;
    // Tracing modes.
    QToolButton *VueActive, *VueCachMontre, *Trace;
    QComboBox* ListPoints;
    QRadioButton* Optraj[5];
    QGroupBox* Cadrcalc;
    QLineEdit *Calcnom, *CalcDescr;
    QLabel *Stacoul, *PanneauTYPL, *PanneauEPEL;
    QWidget* Statcalc;
    QToolButton *CachCalc, *TousCalques, *EffCalcTraj, *Figent, *BoutGescalc;
    // Holders of state, outside the visible area.
    QComboBox* ListCotpar;
    QPushButton *Rafraichit_, *Aide, *MenuPos, *MenuTraj, *bid, *Command1;
    QCheckBox* SuitRep;

    // A play or a run owns the window while it lasts (see occupe in the source). A run
    // also takes the player's keys and the slider (avecLecteur).
    void occupe(bool oui, bool avecLecteur = false);
    bool occupee() const { return occupee_; }
    // The product folder as the system settings give it now; read again into the state
    // wherever the frames or the sequence copies go, so that a change is seen.
    std::function<QString()> lisCheminProduit;
    void relitCheminProduit();
    // The drawing window, stood beside even when no drawing is open in it (the program
    // started without one); unset, the drawing's own window is looked for.
    QPointer<QWidget> fenetreDessin;
    // Asked when the window closes, once a play has stopped: false keeps the program
    // (the user cancelled a question about an unsaved drawing).
    std::function<bool()> avantFermeture;

signals:
    void programmeTermine();
    void arretDemande();  // the window closes: a play in progress stops
    void dessinFerme();   // the working drawing is being closed

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;  // where the user leaves it is remembered

private:
    bool place_ = false;          // placed once: from then on where the user leaves it
    QPointer<QWidget> dessinSuivi_;  // the drawing window whose moves may put it over its menu
    QObject* suitDessin_ = nullptr;  // the watch on those moves
    bool placeEnCours_ = false;   // moved by the program, not by the user
    void construit();
    void construitAnimation();
    void construitTrace();
    void construitBas();
    void connecte();
    void finDeDessin();  // the working drawing is being closed
    void videPilote();   // driving dimension and variation boxes emptied
    void activeVariation(bool oui);
    void decharge();
    void fixe(bool dessus);
    void placeAide();

    Etat& e_;
    Services s_;
    Connexion connexion_;
    Habillage* habillage_ = nullptr;
    bool habillageFait_ = false;
    bool termine_ = false;
    bool dechargee_ = false;
    int jetonApp_ = 0, jetonAjuste_ = 0, jetonDessin_ = 0, jetonModif_ = 0;
    host::Ptr<host::Application> appEcoutee_;
    host::Ptr<host::Document> dessinEcoute_;
    // What occupe(true) disabled, given back by occupe(false).
    std::vector<QWidget*> occupes_;
    std::vector<QAction*> touchesOccupees_;
    bool occupee_ = false, lecteurOccupe_ = false;
    int decalage_ = 0;  // pixels the controls are moved right when the title widens the window
    struct Decision;  // a refresh decides the controls' state even while the window is owned
    QPointer<QTextBrowser> aide_;  // disabled by occupe(true), given back after
};

} // namespace app
