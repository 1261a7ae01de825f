/*
 * Resizes the drawing window's graphics area to a typed or standard size, and hides or restores
 * the side panel. Form2 measures the active view into its boxes (MesureFenetre), writes width and
 * height through the view, then measures again to show the result. Enter or leaving a size box
 * applies it. Dimensionnement opens one Form2 at a time from Form1's Modifen button and disables
 * the main form until the dialog closes.
 */
#include "dimensionnement.h"
#include "commun.h"
#include "dialogue.h"
#include "form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace sizing {

namespace {


// A box's number of pixels; an empty or non-numeric box counts as 0.
int valeur(const QLineEdit* b) { return app::entierDeTexte(b->text()); }

} // namespace

Form2::Form2(app::Form1& form) : QDialog(nullptr), f_(form)
{
    app::prepareDialogue(*this, "Form2", "Dimensionnement fenêtre");
    using app::nomme;
    auto lecture = [](QLineEdit* b) {
        b->setReadOnly(true);
        b->setStyleSheet("background: #d4d0c8;");
        return b;
    };
    auto* g = new QGridLayout(this);
    Label1 = nomme(new QLabel(" L x H (pixels)"), "Label1");
    ZgL = nomme(new QLineEdit, "ZgL");
    ZgH = nomme(new QLineEdit, "ZgH");
    Label6 = nomme(new QLabel("Tailles standard"), "Label6");
    Combo1 = nomme(new QComboBox, "Combo1");
    Combo1->setEditable(true);
    for (const auto& t : app::TailleStd) Combo1->addItem(QString("%1 x %2").arg(t.largeur).arg(t.hauteur));
    Combo1->setCurrentIndex(0);
    Toolbar1 = nomme(new QToolBar, "Toolbar1");
    Swout = Toolbar1->addAction("Mesurer");
    Swout->setObjectName("Swout");
    Swout->setToolTip("Visualiser la fenêtre de dessin active");
    Det = Toolbar1->addAction("Détails");
    Det->setObjectName("Det");
    Det->setCheckable(true);
    Vue = Toolbar1->addAction("Dessus");
    Vue->setObjectName("Vue");
    Vue->setCheckable(true);
    Vue->setChecked(true);
    Vue->setToolTip("Mode toujours visible");
    Label5 = nomme(new QLabel("Largeur du panneau latéral"), "Label5");
    ZaL = nomme(new QLineEdit, "ZaL");
    ZaGrand = nomme(new QToolButton, "ZaGrand");
    ZaGrand->setText("»");
    ZaGrand->setToolTip("Rétablir le panneau latéral");
    Zazero = nomme(new QToolButton, "Zazero");
    Zazero->setText("«");
    Zazero->setToolTip("Cacher le panneau latéral");
    ViewName = lecture(nomme(new QLineEdit, "ViewName"));
    Command1 = nomme(new QPushButton("Quitter"), "Command1");
    Command1->setAutoDefault(false);  // Enter applies a size, it does not quit
    g->addWidget(Label1, 0, 0);
    g->addWidget(ZgL, 0, 1);
    g->addWidget(ZgH, 0, 2);
    g->addWidget(Label6, 1, 0);
    g->addWidget(Combo1, 1, 1, 1, 2);
    g->addWidget(Label5, 2, 0);
    g->addWidget(ZaL, 2, 1);
    g->addWidget(ZaGrand, 2, 2);
    // ZaGrand and Zazero share one cell; MesureFenetre shows Zazero when the panel is open and
    // ZaGrand when it is hidden.
    g->addWidget(Zazero, 2, 2);
    g->addWidget(ViewName, 3, 0, 1, 3);
    g->addWidget(Toolbar1, 4, 0, 1, 2);
    g->addWidget(Command1, 4, 2);
    Frame1 = nomme(new QGroupBox("Détails de la fenêtre de dessin"), "Frame1");
    auto* d = new QGridLayout(Frame1);
    Label3 = nomme(new QLabel("Point haut-gauche"), "Label3");
    FsT = lecture(nomme(new QLineEdit, "FsT"));
    FsG = lecture(nomme(new QLineEdit, "FsG"));
    Label4 = nomme(new QLabel("L x H (pixels)"), "Label4");
    FsL = lecture(nomme(new QLineEdit, "FsL"));
    FsH = lecture(nomme(new QLineEdit, "FsH"));
    // x, then y, as the sizes beneath.
    d->addWidget(Label3, 0, 0);
    d->addWidget(FsG, 0, 1);
    d->addWidget(FsT, 0, 2);
    FsG->setToolTip("x (pixels)");
    FsT->setToolTip("y (pixels)");
    d->addWidget(Label4, 1, 0);
    d->addWidget(FsL, 1, 1);
    d->addWidget(FsH, 1, 2);
    // Opwin[0] is never put in the layout and stays hidden. Of the others, MesureFenetre checks 2
    // when minimised, 3 when maximised or full screen, and 1 otherwise. All are disabled, for
    // display only.
    const char* etats[4] = {"Maxi", "Normale", "Réduite", "Maxi"};
    for (int i = 0; i < 4; ++i) {
        Opwin[i] = new QRadioButton(etats[i]);
        Opwin[i]->setObjectName(QString("Opwin%1").arg(i));
        Opwin[i]->setEnabled(false);
        if (i > 0) d->addWidget(Opwin[i], 2, i - 1);
    }
    Opwin[0]->setParent(Frame1);
    Opwin[0]->hide();
    g->addWidget(Frame1, 5, 0, 1, 3);
    Frame1->hide();

    // Enter and focus loss in these boxes apply their value through eventFilter.
    for (QLineEdit* b : {ZgL, ZgH, ZaL}) b->installEventFilter(this);
    connect(Combo1, &QComboBox::activated, this, [this](int i) { choisitTaille(i); });
    connect(Swout, &QAction::triggered, this, [this] {
        // The panel width is remembered only after a successful measure.
        if (MesureFenetre() == 0) largArbre_ = valeur(ZaL);
    });
    connect(Det, &QAction::toggled, this, [this](bool on) {
        Frame1->setVisible(on);
        adjustSize();
    });
    connect(Vue, &QAction::toggled, this, [this](bool on) {
        // Changing a window flag hides the window, so it is shown again.
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        show();
    });
    connect(ZaGrand, &QToolButton::clicked, this, [this] { montreArbre(); });
    connect(Zazero, &QToolButton::clicked, this, [this] { cacheArbre(); });
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);

    if (MesureFenetre() == 0) largArbre_ = valeur(ZaL);
}

// Returns 0, -1 with no connection, or -2 with no graphics area. swApp, swDessin and swVue are
// refreshed on each call, so later writes target the document active now.
int Form2::MesureFenetre()
{
    auto& messages = f_.services().messages;
    auto app = f_.connexion();
    if (!app) {
        messages.affiche("La fenêtre de dessin n'est pas accessible.", app::Icone::Critique, "Abandon");
        return -1;
    }
    auto& e = f_.etat();
    e.swApp = app;
    e.swDessin = app->ActiveDoc();
    e.swVue = e.swDessin ? e.swDessin->ActiveView() : nullptr;
    QWidget* graphique = e.swVue ? e.swVue->GetViewHWnd() : nullptr;
    if (!graphique) {
        messages.affiche("Aucun dessin ouvert.", app::Icone::Critique, "Erreur critique");
        return -2;
    }
    ViewName->setText(e.swDessin->GetTitle());
    ZgL->setText(QString::number(e.swVue->FrameWidth()));
    ZgH->setText(QString::number(e.swVue->FrameHeight()));
    // The drawing window holding the graphics area.
    QWidget* fenetre = graphique->window();
    const QRect cadre = fenetre->frameGeometry();
    FsL->setText(QString::number(cadre.width()));
    FsH->setText(QString::number(cadre.height()));
    FsG->setText(QString::number(cadre.left()));
    FsT->setText(QString::number(cadre.top()));
    const Qt::WindowStates s = fenetre->windowState();
    Opwin[s & Qt::WindowMinimized ? 2 : s & (Qt::WindowMaximized | Qt::WindowFullScreen) ? 3 : 1]->setChecked(true);
    const int arbre = e.swDessin->GetFeatureManagerWidth();
    ZaL->setText(QString::number(arbre));
    Zazero->setVisible(arbre != 0);
    ZaGrand->setVisible(arbre == 0);
    // For example, a frame 1200 wide with a graphics area of 900 and a panel of 250 gives margeL_
    // = 50.
    margeL_ = cadre.width() - valeur(ZgL) - arbre;
    margeH_ = cadre.height() - valeur(ZgH);
    return 0;
}

// Sets the panel width first, because it changes the graphics area. It then tries SetFrameWidth up
// to 3 times until FrameWidth equals l. A width outside 1 to 32767 returns false and changes
// nothing.
bool Form2::metLargeur()
{
    auto& e = f_.etat();
    if (!e.swVue || !e.swDessin) return false;
    const int l = valeur(ZgL);
    if (l < 1 || l > 32767) return false;
    e.swDessin->SetFeatureManagerWidth(std::clamp(valeur(ZaL), 0, 32767));
    // The window is resized by what the graphics area lacks; once more if a constraint of
    // the window system took some of it.
    for (int essai = 0; essai < 3 && e.swVue->FrameWidth() != l; ++essai) e.swVue->SetFrameWidth(l);
    return true;
}

bool Form2::metHauteur()
{
    auto& e = f_.etat();
    if (!e.swVue) return false;
    const int h = valeur(ZgH);
    if (h < 1 || h > 32767) return false;
    for (int essai = 0; essai < 3 && e.swVue->FrameHeight() != h; ++essai) e.swVue->SetFrameHeight(h);
    return true;
}

// The height is set only if the width was accepted; the window is then measured again.
void Form2::choisitTaille(int ligne)
{
    if (ligne < 0 || ligne >= 24) return;
    ZgL->setText(QString::number(app::TailleStd[ligne].largeur));
    ZgH->setText(QString::number(app::TailleStd[ligne].hauteur));
    if (!metLargeur()) return;
    metHauteur();
    MesureFenetre();
}

void Form2::valideLargeur()
{
    // An empty box is ignored. Non-numeric text reads as 0, which metLargeur refuses.
    if (!ZgL->text().isEmpty() && metLargeur()) MesureFenetre();
}

void Form2::valideHauteur()
{
    if (!ZgH->text().isEmpty() && metHauteur()) MesureFenetre();
}

void Form2::valideArbre()
{
    // For example, "-5" is shown as 0 before the width is applied.
    if (valeur(ZaL) < 0) ZaL->setText("0");
    metLargeur();
    MesureFenetre();
    largArbre_ = valeur(ZaL);
}

// If another document has become active, it is measured first, so largArbre_ holds that document's
// panel width before hiding or restoring the panel.
void Form2::memeDocument()
{
    auto app = f_.connexion();
    auto doc = app ? app->ActiveDoc() : nullptr;
    if (doc && doc->GetTitle() != ViewName->text() && MesureFenetre() == 0) largArbre_ = valeur(ZaL);
}

void Form2::cacheArbre()
{
    memeDocument();
    ZaL->setText("0");
    metLargeur();
    MesureFenetre();
}

void Form2::montreArbre()
{
    memeDocument();
    // Restores the remembered width, or 200 when none is remembered.
    ZaL->setText(QString::number(largArbre_ != 0 ? largArbre_ : 200));
    metLargeur();
    MesureFenetre();
}

bool Form2::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // Enter applies the box's value and keeps the dialog.
        const int touche = static_cast<QKeyEvent*>(e)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            if (o == ZgL) valideLargeur();
            else if (o == ZgH) valideHauteur();
            else if (o == ZaL) valideArbre();
            // Enter is consumed, so it reaches neither keyPressEvent nor a default button.
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut) {
        // Focus loss applies the value but is still passed on.
        if (o == ZgL) valideLargeur();
        else if (o == ZgH) valideHauteur();
        else if (o == ZaL) valideArbre();
    }
    return QDialog::eventFilter(o, e);
}

void Form2::keyPressEvent(QKeyEvent* e)
{
    // Enter elsewhere applies the size typed; only "Quitter" and Escape close the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Both boxes are applied: width first, then height.
        valideLargeur();
        valideHauteur();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Form2::closeEvent(QCloseEvent* e)
{
    // Re-enables the main form that ouvre disabled.
    f_.setEnabled(true);
    QDialog::closeEvent(e);
}

} // namespace sizing

namespace sizing {

Dimensionnement::Dimensionnement(app::Form1& form) : QObject(&form), f_(form)
{
    f_.Modifen->setEnabled(true);
    connect(f_.Modifen, &QToolButton::clicked, this, [this] { ouvre(); });
}

// The dialog is made without a parent, so it is deleted here.
Dimensionnement::~Dimensionnement() { delete dialogue_.data(); }

Form2* Dimensionnement::ouvre()
{
    f_.parqueFocus();
    // Closing the old dialog re-enables the main form through its closeEvent, so the form is
    // disabled only after that.
    if (dialogue_) dialogue_->close();
    f_.setEnabled(false);
    dialogue_ = new Form2(f_);
    // Placed below Toolbar3, offset by app::px(300).
    f_.placeDialogue(dialogue_, f_.pos() + f_.Toolbar3->pos() + QPoint(0, app::px(300)));
    dialogue_->show();
    return dialogue_;
}

} // namespace sizing
