/*
 * Binds the tool window's animation controls to the run model. The constructor hands lambdas to
 * the model's drive callbacks and to the form's module hooks, and connects buttons, boxes, radios
 * and key actions to the matching members. The four variation boxes are validated on Return and,
 * through the event filter, when focus leaves them. The destructor withdraws the drive callbacks,
 * which capture this.
 */
#include "animation.h"
#include "preferences.h"
#include "choix_dialog.h"
#include "form1.h"
#include "notes.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace animation {

Animation::Animation(app::Form1& form, modele::Modele& m) : QObject(&form), f_(form), m_(m), e_(m.etat)
{
    // avantEcriture shows the texts for position k only while montreEcriture_ is set. refusee
    // shows the texts of the position the drive actually holds.
    m_.entrainement.avantEcriture = [this](int k) {
        if (montreEcriture_) montreTextes(k);
    };
    m_.entrainement.refusee = [this] { montreTextes(positionAtteinte()); };
    m_.entrainement.positionEcrite = [this](int k) { emit positionEcrite(k); };
    f_.modules.litCotesParam = [this] { LitCotesParam(); };
    f_.modules.recupParam = [this] { RecupParam(); };
    f_.modules.majVariation = [this] { MajVariation(); };
    f_.modules.dessinModifie = [this] { suitDessin(); };

    connect(f_.ChoixCOtpil, &QToolButton::clicked, this, [this] { ouvreChoix(); });
    connect(f_.ListCotpar, qOverload<int>(&QComboBox::activated), this, [this](int i) { choisitDansListe(i); });
    connect(f_.Selection, &QPushButton::clicked, this, [this] {
        SelByanot();
        f_.parqueFocus();
    });
    connect(f_.Option1, &QRadioButton::clicked, this, [this] { indicateur(modele::Genre::Angulaire); });
    connect(f_.Option2, &QRadioButton::clicked, this, [this] { indicateur(modele::Genre::Lineaire); });
    connect(f_.Option3, &QRadioButton::clicked, this, [this] { indicateur(modele::Genre::Autre); });
    connect(f_.Option4, &QRadioButton::clicked, this, [this] { modeIncrement(); });
    connect(f_.PhotoValin, &QToolButton::clicked, this, [this] { photoValin(); });
    connect(f_.PhotoValfin, &QToolButton::clicked, this, [this] { photoValfin(); });
    connect(f_.Effmem, &QPushButton::clicked, this, [this] { effaceMemoire(); });
    connect(f_.Rapmem, &QPushButton::clicked, this, [this] { rappelleMemoire(); });
    connect(f_.Command1, &QPushButton::clicked, this, [this] { calculs::SetTextAllcot(e_); });
    for (QLineEdit* b : {f_.ValIni, f_.ValFin, f_.ValIncr, f_.ValNpos}) {
        b->installEventFilter(this);  // left: validated, changed or not
        connect(b, &QLineEdit::returnPressed, this, [this, b] { valideBoite(b); });
    }
    connect(f_.VitPilote, &QLineEdit::editingFinished, this, [this] { valideVitesse(); });
    // Every key action except the one named Camera reaches toucheCliquee under its object name.
    for (QAction* a : f_.touches)
        if (a->objectName() != "Camera")
            connect(a, &QAction::triggered, this, [this, a] { toucheCliquee(a->objectName()); });
    connect(&f_, &app::Form1::arretDemande, this, [this] { arrete(); });
    connect(&f_, &app::Form1::dessinFerme, this, [this] { arrete(); });
    connect(f_.Curs, &QSlider::sliderReleased, this, [this] { montrePosition(false); });
    // Dragged, the slider moves the drawing as fast as the host follows: the positions
    // met meanwhile are passed over, the last one shown.
    connect(f_.Curs, &QSlider::actionTriggered, this, [this] {
        // At most one zero-delay timer is pending at a time, and moves made before it runs only
        // update the slider. When it runs, it shows the position if the slider left the reached
        // position or has been released.
        if (suiviPrevu_) return;
        suiviPrevu_ = true;
        QTimer::singleShot(0, this, [this] {
            suiviPrevu_ = false;
            if (f_.Curs->value() != positionAtteinte() || !f_.Curs->isSliderDown()) montrePosition(false);
        });
    });
    // The pace, remembered for the next time.
    const int i = f_.Vitesse->findData(settings::vitesseLecteur());
    // A saved pace that is not among the combo's data falls back to entry 3.
    f_.Vitesse->setCurrentIndex(i >= 0 ? i : 3);
    connect(f_.Vitesse, &QComboBox::activated, this,
            [this] { settings::setVitesseLecteur(f_.Vitesse->currentData().toInt()); });
}

Animation::~Animation()
{
    // choix_ is owned and deleted here. The drive callbacks are cleared so that the model never
    // calls into a destroyed Animation.
    delete choix_;
    m_.entrainement.avantEcriture = nullptr;
    m_.entrainement.refusee = nullptr;
    m_.entrainement.positionEcrite = nullptr;
}

bool Animation::eventFilter(QObject* o, QEvent* e)
{
    // Only enabled line boxes are validated when they lose focus. Returning false lets the event
    // still reach the box as usual.
    if (e->type() == QEvent::FocusOut)
        if (auto boite = qobject_cast<QLineEdit*>(o); boite && boite->isEnabled()) valideBoite(boite);
    return false;
}

} // namespace animation
