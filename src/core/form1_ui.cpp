// Construction of the tool window's controls, at their places in twips.
#include "bouton_image.h"
#include "form1.h"
#include "icones.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

// The icons live in a resource file of this library: load them explicitly.
static void chargeIcones() { Q_INIT_RESOURCE(icones); }

namespace app {

namespace {
// Zero means no scale is fixed, so echelleEcran falls back to the screen's; only fixeEchelleEcran
// changes it.
double echelleFixee = 0;
}

// A fixed scale, when set, wins at every call. Otherwise the primary screen's logical dots per
// inch over 96, kept between 1 and 3. For example, 144 dpi gives 1.5, 72 dpi gives 1.0 rather than
// 0.75, and with no screen the 96 fallback gives 1.0.
double echelleEcran()
{
    if (echelleFixee > 0) return echelleFixee;
    // The screen's scale is worked out once, on the first call that has no fixed scale. Later
    // screen changes do not alter it, though a fixed scale set afterwards still takes precedence.
    static const double echelle = [] {
        const QScreen* ecran = QGuiApplication::primaryScreen();
        const double dpi = ecran ? ecran->logicalDotsPerInch() : 96;
        return std::clamp(dpi / 96, 1.0, 3.0);
    }();
    return echelle;
}

// The pixel width a title needs in the title bar: the application font made bold and at least 11
// points, plus room for the bar's buttons. The title is trimmed, so the leading space of "
// Animation et calculs" adds nothing.
int largeurPourTitre(const QString& titre)
{
    QFont police = QApplication::font();
    police.setBold(true);
    if (police.pointSizeF() < 11) police.setPointSizeF(11);
    constexpr int boutons = 2 * 48;  // room for the bar's buttons, on either side of a centred title
    return QFontMetrics(police).horizontalAdvance(titre.trimmed()) + boutons;
}

// A positive value is clamped to 1..3 and overrides the screen's scale, so 0.5 becomes 1.0 and 4
// becomes 3.0. Zero or a negative value clears the override.
void fixeEchelleEcran(double echelle) { echelleFixee = echelle > 0 ? std::clamp(echelle, 1.0, 3.0) : 0; }

namespace {

// Names the widget and gives it its rectangle, each of the four values passed through px. It
// returns the same pointer, so the caller keeps the widget's exact type.
template <class W>
W* place(W* w, const char* nom, int left, int top, int width, int height)
{
    w->setObjectName(nom);
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

// A square tool button whose icon is 4 pixels smaller than its side, so it stays inside the frame.
// Checkable buttons keep their frame (no auto-raise) so that their on or off state shows; the
// others stay flat until hovered.
QToolButton* image(QWidget* parent, const char* nom, const QString& icon, const QString& bulle, int left,
                   int top, int size = 310, bool check = false)
{
    auto b = place(new QToolButton(parent), nom, left, top, size, size);
    b->setIcon(icone(icon));
    b->setIconSize(QSize(px(size) - 4, px(size) - 4));
    b->setToolTip(bulle);
    b->setCheckable(check);
    b->setAutoRaise(!check);
    return b;
}

// A line edit with centred text, 285 twips high unless told otherwise.
QLineEdit* boite(QWidget* parent, const char* nom, int left, int top, int width, int height = 285)
{
    auto b = place(new QLineEdit(parent), nom, left, top, width, height);
    b->setAlignment(Qt::AlignCenter);
    return b;
}

// Unlike place, the label gets no object name; callers that need one set it themselves.
QLabel* etiquette(QWidget* parent, const QString& texte, int left, int top, int width, int height = 255)
{
    auto l = new QLabel(texte, parent);
    l->setGeometry(px(left), px(top), px(width), px(height));
    return l;
}

// State holders lie beyond the window's width, as their frame or window clips them.
constexpr int kDehors = 4000;

} // namespace

// Order matters here. The icons are loaded before the first icone call, and the tabs carry their
// keys before setImageOnglet looks for them. All children exist before the centring shift at the
// end, because any child made after it would stay unshifted.
void Form1::construit()
{
    chargeIcones();
    setObjectName("Form1");
    setWindowTitle(" Animation et calculs");
    // Laid out on 2685 twips; wider when the title needs it, the controls centred.
    const int largeur = std::max(px(2685), largeurPourTitre(windowTitle()));
    // The width is already in pixels, as largeurPourTitre returns pixels; only the height goes
    // through px.
    setFixedSize(largeur, px(7905));
    setFocusPolicy(Qt::ClickFocus);  // a click on the window leaves the box being typed in
    QFont f = font();
    f.setPointSizeF(7);
    setFont(f);

    // The tab body is made first, at the same corner as the tab bar, so the bar lies above it.
    // WA_StyledBackground lets a style sheet paint its background.
    CorpsOnglets = place(new QWidget(this), "CorpsOnglets", 120, 120, 2415, 3135);
    CorpsOnglets->setAttribute(Qt::WA_StyledBackground);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName("TabStrip1");
    TabStrip1->setGeometry(px(120), px(120), px(2415), px(420));
    TabStrip1->setExpanding(false);
    TabStrip1->setIconSize(QSize(22, 22));
    // Tabs are found by key, not by index: each tab's data is a list holding its key and its
    // current picture name, which stays empty until setImageOnglet fills it.
    const struct { const char* key; const char* bulle; } onglets[] = {
        {"ANIME", "Paramètres d'animation et calculs"},
        {"POSI", "Tracé de positions"},
        {"TRAJ", "Tracé de trajectoires"}};
    for (const auto& o : onglets) {
        // The tabs have no text; only their icon and tooltip identify them.
        const int i = TabStrip1->addTab(QString());
        TabStrip1->setTabToolTip(i, o.bulle);
        TabStrip1->setTabData(i, QStringList{o.key, QString()});
    }
    setImageOnglet("ANIME", "ANIMOFF");
    setImageOnglet("POSI", "POSIOFF");
    setImageOnglet("TRAJ", "TRAJOFF");

    construitAnimation();
    construitTrace();
    construitBas();

    // Holders of state.
    ListCotpar = place(new QComboBox(this), "ListCotpar", kDehors, 600, 1200, 315);
    // These widgets are used for their state and their clicked signals (Rafraichit_ and Aide are
    // connected in connecte). They sit at kDehors, beyond the window's width, and are hidden
    // below.
    Rafraichit_ = place(new QPushButton(this), "Rafraichit", kDehors, 1000, 300, 300);
    Aide = place(new QPushButton(this), "Aide", kDehors, 1400, 300, 300);
    MenuPos = place(new QPushButton(this), "MenuPos", kDehors, 1800, 300, 300);
    MenuTraj = place(new QPushButton(this), "MenuTraj", kDehors, 2200, 300, 300);
    Command1 = place(new QPushButton(this), "Command1", kDehors, 2600, 300, 300);
    // bid is where parqueFocus sends the keyboard focus. It is left out of the hide list because a
    // hidden widget cannot take focus; it stays shown but is clipped beyond the edge.
    bid = place(new QPushButton(this), "bid", kDehors, 3000, 300, 300);
    SuitRep = place(new QCheckBox("Faire suivre les notes", this), "SuitRep", kDehors, 3400, 1500, 255);
    SuitRep->setChecked(true);
    // Each box holds "ON" while its image button is pressed with the pointer inside, and "OFF"
    // otherwise. boutonImageBouge and boutonImageRelache read it to decide whether a release is a
    // click.
    TBQuit = place(new QLineEdit("OFF", this), "TBQuit", kDehors, 3800, 500, 285);
    TBHelp = place(new QLineEdit("OFF", this), "TBHelp", kDehors, 4200, 500, 285);
    for (QWidget* w : std::initializer_list<QWidget*>{ListCotpar, Rafraichit_, Aide, MenuPos, MenuTraj, Command1,
                                                      SuitRep, TBQuit, TBHelp})
        w->hide();
    bid->setFlat(true);  // takes the focus, shows nothing: it lies beyond the window's edge
    // Wider than its layout for its title: every control moves to the middle.
    decalage_ = std::max(0, (width() - px(2685)) / 2);
    // Only direct children are moved; the controls inside group boxes and the tool bar move with
    // their parents.
    if (decalage_ > 0)
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            w->move(w->pos() + QPoint(decalage_, 0));
    // Labels show names from the drawing as they are written, never as rich text.
    for (QLabel* l : findChildren<QLabel*>()) l->setTextFormat(Qt::PlainText);
}

void Form1::construitAnimation()
{
    ChoixCOtpil = image(this, "ChoixCOtpil", "ChoixCOtpil", "Choix de la cote paramètre pilote", 240, 600);
    LanceCalculs = image(this, "LanceCalculs", "LanceCalculs", "Lancement des calculs", 600, 600, 310, true);
    SauveSeq = image(this, "SauveSeq", "SauveSeq", "Sauvegarder une séquence", 1680, 600);
    SauveSeqXL = image(this, "SauveSeqXL", "SauveSeqXL", "Sauvegarder une séquence - classeur du tableur", 2040, 600);
    // The progress bar starts empty and shows no percentage text.
    Deroul = place(new QProgressBar(this), "Deroul", 240, 1080, 2175, 255);
    Deroul->setTextVisible(false);
    Deroul->setValue(0);

    Cadrcopil = place(new QGroupBox("Cote pilotée du dessin", this), "Cadrcopil", 240, 1560, 2175, 1860);
    Nomcourt = new QLabel(Cadrcopil);
    Nomcourt->setObjectName("Nomcourt");
    Nomcourt->setGeometry(px(120), px(300), px(1935), px(285));
    Nomcourt->setAlignment(Qt::AlignCenter);
    Nomcourt->setFrameShape(QFrame::StyledPanel);
    ValSel = boite(Cadrcopil, "ValSel", 120, 660, 1300);
    ValSel->setReadOnly(true);
    ReelSel = etiquette(Cadrcopil, {}, 120, 1520, 1935);
    ReelSel->setObjectName("ReelSel");
    ReelSel->setToolTip("La cote est mesurée sur le dessin, à l'échelle du schéma ; les résultats donnent la taille réelle.");
    // Three unit labels: only Unite[2] shows, inside the frame at 1480 twips. Unite[0] and
    // Unite[1] lie beyond the frame and are hidden, and videPilote clears Unite[1] and Unite[2].
    for (int i = 0; i < 3; ++i) {
        Unite[i] = etiquette(Cadrcopil, {}, i == 2 ? 1480 : kDehors, 680, 575);
        Unite[i]->setObjectName(QString("Unite%1").arg(i));
        if (i != 2) Unite[i]->hide();
    }
    Option1 = place(new QRadioButton("cote angulaire", Cadrcopil), "Option1", 120, 1020, 1935, 220);
    Option2 = place(new QRadioButton("cote linéaire", Cadrcopil), "Option2", 120, 1260, 1935, 220);
    Option3 = place(new QRadioButton("autre cote", Cadrcopil), "Option3", kDehors, 1020, 1000, 220);
    // The group makes the three kinds exclusive. Option2 starts checked, but both visible choices
    // stay disabled until a dimension is taken. Option3 is never shown.
    auto genre = new QButtonGroup(this);
    for (auto o : {Option1, Option2, Option3}) genre->addButton(o);
    Option2->setChecked(true);
    Option1->setEnabled(false);
    Option2->setEnabled(false);
    Option3->hide();
    // These controls lie beyond the frame's width at kDehors and are hidden as well, so they hold
    // state without ever being seen.
    Nom = boite(Cadrcopil, "Nom", kDehors, 300, 1500);
    LecSeule = place(new QCheckBox("lecture seule", Cadrcopil), "LecSeule", kDehors, 600, 1000, 220);
    Pilotee = place(new QCheckBox("pilotée", Cadrcopil), "Pilotee", kDehors, 900, 1000, 220);
    Ismem = etiquette(Cadrcopil, {}, kDehors, 1200, 300);
    Ismem->setObjectName("Ismem");
    Ismem->setToolTip("Etat de la mémorisation des paramètres de pilotage");
    Effmem = place(new QPushButton("MC", Cadrcopil), "Effmem", kDehors, 1500, 400, 285);
    Effmem->setToolTip("Efface les paramètres de pilotage de la mémoire");
    Rapmem = place(new QPushButton("MR", Cadrcopil), "Rapmem", kDehors, 1800, 400, 285);
    Rapmem->setToolTip("Rappelle les paramètres de pilotage depuis la mémoire");
    Selection = place(new QPushButton(Cadrcopil), "Selection", kDehors, 2100, 400, 285);
    Selection->setToolTip("Importer la cote sélectionnée dans le dessin");
    for (QWidget* w : std::initializer_list<QWidget*>{Nom, LecSeule, Pilotee, Ismem, Effmem, Rapmem, Selection})
        w->hide();
    LecSeule->setEnabled(false);
    Pilotee->setEnabled(false);

    CadreVariation = place(new QGroupBox("Paramètres de variation", this), "CadreVariation", 240, 3500, 2175, 1695);
    // Five rows, 290 twips apart.
    etiquette(CadreVariation, "Valeur initiale", 60, 270, 1180);
    // The boxes' tops are 240, 530, 820, 1110 and 1400 twips; each label or radio sits about 20 to
    // 30 twips lower so that its text lines up with the box.
    ValIni = boite(CadreVariation, "ValIni", 1230, 240, 620);
    PhotoValin = image(CadreVariation, "PhotoValin", "PhotoVal", "Récupérer la valeur en cours", 1860, 240, 285);
    Option5 = place(new QRadioButton("Valeur finale", CadreVariation), "Option5", 40, 560, 1190, 255);
    ValFin = boite(CadreVariation, "ValFin", 1230, 530, 620);
    PhotoValfin = image(CadreVariation, "PhotoValfin", "PhotoVal", "Récupérer la valeur en cours", 1860, 530, 285);
    Option4 = place(new QRadioButton("Incrément ", CadreVariation), "Option4", 40, 850, 1190, 255);
    ValIncr = boite(CadreVariation, "ValIncr", 1230, 820, 620);
    etiquette(CadreVariation, "Nb divisions", 60, 1140, 1180);
    ValNpos = boite(CadreVariation, "ValNpos", 1230, 1110, 620);
    etiquette(CadreVariation, "Vitesse", 60, 1430, 640);
    VitPilote = boite(CadreVariation, "VitPilote", 700, 1400, 1150);
    VitPilote->setPlaceholderText("aucune");
    VitPilote->setToolTip("Vitesse constante de la cote pilote (60tr/min, 90°/s, 2rad/s ; 100mm/s réels) : le calcul "
                          "donne alors les vitesses et accélérations des repères.");
    // Option4 and Option5 choose which of ValFin and ValIncr is typed. With Option5 checked,
    // modeValeurFinale makes ValIncr read-only and ValFin editable.
    auto mode = new QButtonGroup(this);
    mode->addButton(Option4);
    mode->addButton(Option5);
    Option5->setChecked(true);
}

// These controls share the tab body with the animation controls; ChoixCOtpil and VueActive both
// stand at 240, 600. They are all hidden here, so the animation tab's controls are the ones seen
// at start.
void Form1::construitTrace()
{
    VueActive = image(this, "VueActive", "VueActive", "Activer/désactiver la vue 'positions'", 240, 600, 310, true);
    VueCachMontre =
        image(this, "VueCachMontre", "VueCachMontre", "Montrer/cacher la vue 'positions'", 600, 600, 310, true);
    Trace = image(this, "Trace", "Trace", "Tracer", 2040, 600);
    ListPoints = place(new QComboBox(this), "ListPoints", 240, 1020, 2175, 315);
    ListPoints->setToolTip("Choix du point de trajectoire");
    const char* styles[] = {"Trajectoire tracée avec des points", "Trajectoire tracée avec les segments",
                            "Trajectoire fermée tracée avec des segments",
                            "Trajectoire tracée avec une spline",
                            "Trajectoire fermée tracée avec une spline"};
    auto groupe = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        // The name given through place is replaced at once by Optraj0 to Optraj4. The buttons are
        // 435 twips apart, from 240 to 1980.
        Optraj[i] = place(new QRadioButton(this), "Optraj", 240 + i * 435, 1380, 420, 285);
        Optraj[i]->setObjectName(QString("Optraj%1").arg(i));
        Optraj[i]->setToolTip(styles[i]);
        // The group id equals the index into styles, so demarre's Optraj[1] is the segment style.
        groupe->addButton(Optraj[i], i);
    }
    Cadrcalc = place(new QGroupBox(" Calque 'positions'", this), "Cadrcalc", 240, 1740, 2175, 1395);
    Calcnom = boite(Cadrcalc, "Calcnom", 120, 270, 1500);
    Calcnom->setReadOnly(true);
    Calcnom->setText("- aucun -");
    Stacoul = place(new QLabel(Cadrcalc), "Stacoul", 1700, 270, 350, 285);
    Stacoul->setToolTip("Couleur du calque");
    Stacoul->setAutoFillBackground(true);
    CalcDescr = boite(Cadrcalc, "CalcDescr", 120, 600, 1930);
    CalcDescr->setReadOnly(true);
    Statcalc = place(new QWidget(Cadrcalc), "Statcalc", 120, 930, 1200, 300);
    // The two status labels sit side by side in Statcalc with no margins, so they fill its 1200 by
    // 300 twips.
    auto panneaux = new QHBoxLayout(Statcalc);
    panneaux->setContentsMargins(0, 0, 0, 0);
    PanneauTYPL = new QLabel(Statcalc);
    PanneauTYPL->setObjectName("TYPL");
    PanneauEPEL = new QLabel(Statcalc);
    PanneauEPEL->setObjectName("EPEL");
    panneaux->addWidget(PanneauTYPL);
    panneaux->addWidget(PanneauEPEL);
    CachCalc = image(Cadrcalc, "CachCalc", "CachCalc", "Cacher/montrer le calque", 1380, 930, 285, true);
    TousCalques = image(Cadrcalc, "TousCalques", "TousCalques", "Appliquer à : calque actif/tous les calques", 1700,
                        930, 285, true);
    EffCalcTraj = image(this, "EffCalcTraj", "EffCalcTraj", "effacer le contenu du calque trajectoire", 960, 600);
    Figent = image(this, "Figent", "Figent", "Fixer (contraindre) les entités du calque", 1320, 600);
    BoutGescalc = image(this, "BoutGescalc", "BoutGescalc", "Choix du calque de tracé des positions", 1680, 600);
    for (QWidget* w : std::initializer_list<QWidget*>{VueActive, VueCachMontre, Trace, ListPoints, Cadrcalc,
                                                      EffCalcTraj, Figent, BoutGescalc})
        w->hide();
    for (auto o : Optraj) o->hide();
}

void Form1::construitBas()
{
    Curs = place(new QSlider(Qt::Horizontal, this), "Curs", 30, 5400, 2535, 255);
    // A range of 0..0 leaves the slider with a single position; it also stays disabled until the
    // player may be used.
    Curs->setRange(0, 0);
    // The player's ten keys, in one row along the top of the toolbar.
    Toolbar3 = place(new QWidget(this), "Toolbar3", 105, 5700, 2520, 660);
    const struct { const char* key; const char* bulle; bool deuxEtats; } cles[] = {
        {"Joue", "mouvement marche avant", true},
        {"Stop", "Stopper le mouvement", true},
        {"JoueI", "mouvement marche arrière", false},
        {"Remb", "aller à la position initiale", false},
        {"Avan", "reculer d'une position", false},
        {"Apre", "avancer d'une position", false},
        {"Debo", "aller à la position finale", false},
        {"AlRet", "mode aller-retour", true},
        {"Boucle", "mode bouclage", true},
        {"Camera", "Démarrer/enregistrer une animation ", true}};
    for (int i = 0; i < 10; ++i) {
        touches[i] = new QAction(icone(cles[i].key), QString(), Toolbar3);
        auto bouton = new QToolButton(Toolbar3);
        bouton->setObjectName(QString("Bouton") + cles[i].key);
        bouton->setDefaultAction(touches[i]);
        bouton->setIconSize(QSize(12, 12));
        bouton->setAutoRaise(true);
        // Each button takes a tenth of the tool bar's pixel width, and the pixels left over are
        // split on both sides to centre the row. For example, a bar 168 wide gives buttons 16
        // wide, 8 left over, and a first button at x = 4.
        const int largeur = Toolbar3->width() / 10;
        bouton->setGeometry(i * largeur + (Toolbar3->width() - 10 * largeur) / 2, 1, largeur, 22);
        touches[i]->setObjectName(cles[i].key);
        touches[i]->setToolTip(cles[i].bulle);
        // Only Joue, Stop, AlRet, Boucle and Camera toggle; the other keys are single presses.
        touches[i]->setCheckable(cles[i].deuxEtats);
        // Every key starts disabled. occupe and variationIncomplete work on the same touches
        // array, and touche finds a key by its object name.
        touches[i]->setEnabled(false);
    }
    Curs->setEnabled(false);
    // The player's pace, left of the counter.
    Vitesse = place(new QComboBox(this), "Vitesse", 105, 6105, 1290, 300);
    Vitesse->setToolTip("Vitesse de lecture");
    // Each item's data is the pace in positions per second, with 0 standing for as fast as
    // possible.
    for (int v : {1, 2, 5, 10, 25, 50}) Vitesse->addItem(QString("%1 pos/s").arg(v), v);
    Vitesse->addItem("Au plus vite", 0);
    Text2 = place(new QLineEdit(this), "Text2", 1440, 6120, 1140, 285);
    Text2->setReadOnly(true);
    Text2->setAlignment(Qt::AlignCenter);
    Text2->setFrame(false);
    // The counter starts hidden; variationIncomplete hides it again, and Rafraichit paints its
    // background in the host's colour.
    Text2->hide();

    CadreOutils = place(new QGroupBox("Outils rapides", this), "CadreOutils", 240, 6500, 2175, 615);
    Refresh = image(CadreOutils, "Refresh", "Refresh", "Régénérer les données depuis le dessin", 120, 240);
    Modifen = image(CadreOutils, "Modifen", "Modifen", "Dimensionner la fenêtre de dessin", 600, 240);
    VisuExcel = image(CadreOutils, "VisuExcel", "VisuExcel", "Ouvrir le classeur dans le tableur", 1080, 240);
    Calculette = image(CadreOutils, "Calculette", "Calculette", "Utiliser la calculatrice", 1560, 240);

    Boutonfix = image(this, "Boutonfix", "FIXON", "Rendre la fenêtre toujours visible", 240, 7440, 310, true);
    // Two 480-twip image buttons. Their press, move and release go to boutonImagePresse,
    // boutonImageBouge and boutonImageRelache, which treat a pointer beyond 465 twips as having
    // left the button.
    BoutHelp = new BoutonImage(this, "HELP", this);
    BoutHelp->setGeometry(px(1440), px(7320), px(480), px(480));
    BoutQuit = new BoutonImage(this, "QUIT", this);
    BoutQuit->setGeometry(px(2040), px(7320), px(480), px(480));

    // Commands whose work is not wired yet stay disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{ChoixCOtpil, LanceCalculs, SauveSeq, SauveSeqXL, Modifen,
                                                      VisuExcel, PhotoValin, PhotoValfin})
        w->setEnabled(false);
}

// A linear search of the ten keys by object name; it returns nullptr for a key not in cles.
QAction* Form1::touche(const QString& key) const
{
    for (QAction* a : touches)
        if (a->objectName() == key) return a;
    return nullptr;
}

// The current picture name of the tab with that key, or an empty string when no tab has it.
QString Form1::imageOnglet(const QString& key) const
{
    for (int i = 0; i < TabStrip1->count(); ++i) {
        const QStringList d = TabStrip1->tabData(i).toStringList();
        if (d.value(0) == key) return d.value(1);
    }
    return {};
}

// Every tab carrying the key gets the new picture name in its data and the matching icon; an
// unknown key changes nothing.
void Form1::setImageOnglet(const QString& key, const QString& image)
{
    for (int i = 0; i < TabStrip1->count(); ++i) {
        const QStringList d = TabStrip1->tabData(i).toStringList();
        if (d.value(0) != key) continue;
        TabStrip1->setTabData(i, QStringList{key, image});
        TabStrip1->setTabIcon(i, icone(image));
    }
}

} // namespace app
