// The capture size dialog: the drawing window's graphics area as the frames' size, or a
// standard size, or a typed one.
#include "capture.h"
#include "dialogues.h"
#include "commun.h"
#include "dialogue.h"
#include "form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QFontMetrics>
#include <QPushButton>

#include <cmath>

namespace recording {

// Sets a minimum width so the whole title fits. The title is measured in a bold font at 1.15 times
// the dialog's size, and app::px(1500) is added for the title bar's buttons and margins. The
// layout's own size hint wins when it is wider.
void elargitPourTitre(QDialog& d)
{
    QFont gras = d.font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.15);  // title bars often use a larger font
    const int titre = QFontMetrics(gras).horizontalAdvance(d.windowTitle().trimmed());
    d.setMinimumWidth(std::max(d.sizeHint().width(), titre + app::px(1500)));  // buttons and margins
}

// The dialog has no parent. The three size boxes are filled from the active view's frame size, and
// recording is switched off with the "Camera" button unchecked before the user picks anything.
InitCamera::InitCamera(app::Form1& form) : QDialog(nullptr), f_(form)
{
    app::prepareDialogue(*this, "InitCamera", " Enregistrement de l'animation");
    auto* grille = new QGridLayout(this);
    Frame1 = new QGroupBox("Dimension des images enregistrées", this);
    auto* g = new QGridLayout(Frame1);
    using app::nomme;
    Label1 = nomme(new QLabel(" L x H (pixels)"), "Label1");
    Lfen = nomme(new QLineEdit, "Lfen");
    Hfen = nomme(new QLineEdit, "Hfen");
    Label6 = nomme(new QLabel("Tailles standard (DivX)"), "Label6");
    Combo1 = nomme(new QComboBox, "Combo1");
    Label2 = nomme(new QLabel("Fenêtre de dessin"), "Label2");
    Lsol = nomme(new QLineEdit, "Lsol");
    Hsol = nomme(new QLineEdit, "Hsol");
    // Lsol and Hsol only show the graphics area's size for reference; enregistre reads Lfen and
    // Hfen alone.
    for (QLineEdit* b : {Lsol, Hsol}) {
        b->setReadOnly(true);
        b->setStyleSheet("background: #d4d0c8;");
    }
    g->addWidget(Label1, 0, 0);
    g->addWidget(Lfen, 0, 1);
    g->addWidget(Hfen, 0, 2);
    g->addWidget(Label6, 1, 0);
    g->addWidget(Combo1, 1, 1, 1, 2);
    g->addWidget(Label2, 2, 0);
    g->addWidget(Lsol, 2, 1);
    g->addWidget(Hsol, 2, 2);
    grille->addWidget(Frame1, 0, 0, 1, 2);
    // What the frames show: the window is framed so before the first one.
    auto* cadrage = new QGroupBox("Cadrage des images", this);
    auto* c = new QGridLayout(cadrage);
    Cadrage = nomme(new QComboBox, "Cadrage");
    Cadrage->addItems({"Le mécanisme dans tout son mouvement", "La feuille entière", "La fenêtre de dessin telle quelle"});
    c->addWidget(Cadrage, 0, 0);
    grille->addWidget(cadrage, 1, 0, 1, 2);
    Annuler = nomme(new QPushButton("Annuler"), "Annuler");
    Enregistrer = nomme(new QPushButton("Enregistrer"), "Enregistrer");
    grille->addWidget(Annuler, 2, 0);
    grille->addWidget(Enregistrer, 2, 1);
    Enregistrer->setDefault(true);  // Enter confirms the size typed

    // On load: the standard sizes, the graphics area's size proposed, recording off.
    for (const auto& t : app::TailleStd) Combo1->addItem(QString("%1 x %2").arg(t.largeur).arg(t.hauteur));
    Combo1->setCurrentIndex(0);
    auto& e = f_.etat();
    // With no drawing or no active view, every size box starts at 0, which enregistre refuses
    // until a size is typed or chosen.
    auto vue = e.swDessin ? e.swDessin->ActiveView() : nullptr;
    const int l = vue ? vue->FrameWidth() : 0, h = vue ? vue->FrameHeight() : 0;
    Lsol->setText(QString::number(l));
    Lfen->setText(QString::number(l));
    Hsol->setText(QString::number(h));
    Hfen->setText(QString::number(h));
    // Recording stays off while the dialog is open. ferme or closeEvent sets the button's state
    // again when it goes.
    e.EnregEnCours = false;
    f_.touche("Camera")->setChecked(false);

    // activated fires only on a user's choice, so setCurrentIndex(0) above leaves the proposed
    // graphics-area size in place. Only indices 0 to 23 are read from TailleStd.
    connect(Combo1, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= 24) return;
        Lfen->setText(QString::number(app::TailleStd[i].largeur));
        Hfen->setText(QString::number(app::TailleStd[i].hauteur));
    });
    connect(Annuler, &QPushButton::clicked, this, [this] { ferme(false); });
    connect(Enregistrer, &QPushButton::clicked, this, [this] { enregistre(); });
    elargitPourTitre(*this);
}

// Steps in order: check the typed size, start the recording, frame the drawing by the Cadrage
// choice, then close with the button checked. A failed check or start shows a message and leaves
// the dialog open, so the user can correct it.
void InitCamera::enregistre()
{
    auto& messages = f_.services().messages;
    const int l = app::entierDeTexte(Lfen->text()), h = app::entierDeTexte(Hfen->text());
    // Both sizes must lie from 1 to kTailleMax. For example, 0 x 480 shows the warning and nothing
    // is started.
    if (l < 1 || h < 1 || l > kTailleMax || h > kTailleMax) {
        messages.affiche(QString("La taille des images doit être donnée en pixels par deux nombres entiers de 1 à %1.")
                             .arg(kTailleMax),
                         app::Icone::Exclamation, "Attention");
        return;
    }
    QString erreur;
    if (!demarreEnregistrement(f_.etat(), l, h, &erreur)) {
        messages.affiche(erreur, app::Icone::Critique, "Attention");
        return;
    }
    auto& e = f_.etat();
    // Index 0: the cadreMecanisme hook frames the drawing when it is set and returns true;
    // otherwise the view is zoomed to its visible box. Index 1 ("La feuille entière") passes an
    // empty box. Index 2 leaves the view as it is.
    if (Cadrage->currentIndex() == 0) {
        // Without a variation yet, framed on what the drawing shows.
        if ((!f_.modules.cadreMecanisme || !f_.modules.cadreMecanisme()) && e.swDessin)
            e.swDessin->ZoomToBox(e.swDessin->GetVisibleBox());
    } else if (Cadrage->currentIndex() == 1 && e.swDessin) {
        e.swDessin->ZoomToBox({});
    }
    ferme(true);
}

// fini_ is set before close(), so closeEvent does not take the cancel path and uncheck the button
// after a successful start.
void InitCamera::ferme(bool enregistre)
{
    fini_ = true;
    f_.touche("Camera")->setChecked(enregistre);
    f_.setEnabled(true);
    f_.show();
    close();
}

// Covers closing from the window frame. Unlike ferme, this path does not call show() on the main
// form.
void InitCamera::closeEvent(QCloseEvent* e)
{
    if (!fini_) {  // closed by its frame: as "Annuler"
        fini_ = true;
        f_.touche("Camera")->setChecked(false);
        f_.setEnabled(true);
    }
    QDialog::closeEvent(e);
}

} // namespace recording
