#include "enregistrement.h"
#include "capture.h"
#include "dialogues.h"
#include "film.h"
#include "form1.h"

#include <QAction>

namespace recording {

Enregistrement::Enregistrement(app::Form1& form) : QObject(&form), f_(form)
{
    connect(f_.touche("Camera"), &QAction::triggered, this, [this](bool presse) {
        if (presse) cameraPressee();
        else cameraRelachee();
    });
}

Enregistrement::~Enregistrement()
{
    delete init_.data();
    delete film_.data();
}

void Enregistrement::EnregImage()
{
    recording::EnregImage(f_.etat(), [this](const QString& texte) {
        f_.services().messages.affiche(texte, app::Icone::Exclamation, "Enregistrement interrompu");
    });
}

void Enregistrement::place(QWidget* dialogue)
{
    f_.parqueFocus();
    f_.setEnabled(false);
    f_.placeDialogue(dialogue, f_.pos() + f_.Toolbar3->pos() + QPoint(0, app::px(300)));
    dialogue->show();
}

void Enregistrement::cameraPressee()
{
    // No frame is recorded for a film that could not be made.
    if (const QString pourquoi = moduleFilmAbsent(); !pourquoi.isEmpty()) {
        f_.touche("Camera")->setChecked(false);
        f_.services().messages.affiche(pourquoi, app::Icone::Critique, "Enregistrement");
        return;
    }
    if (init_) init_->close();
    f_.relitCheminProduit();  // where the frames will go
    init_ = new InitCamera(f_);
    place(init_);
}

void Enregistrement::cameraRelachee()
{
    if (!f_.etat().EnregEnCours) return;
    if (film_) film_->close();
    // While the film dialog is open the recording stays on and the key pressed: no frame
    // is added (the tool window is disabled).
    f_.touche("Camera")->setChecked(true);
    f_.relitCheminProduit();  // the film itself is made from the frames where they were recorded
    film_ = new EnregCamera(f_);
    place(film_);
}

} // namespace recording
