// The velocity and acceleration vectors of the point markers, and the instant centre of
// rotation of each part marker's part, drawn over the drawing where it stands and following
// it as it moves: marks of the drawing window (in the colours of the layers
// "Vecteurs_vitesses", "Vecteurs_accélérations" and "Centres_instantanés" when the drawing
// has them), never part of the drawing.
#pragma once

#include "form1.h"

#include <QObject>

class QAction;
class QToolButton;

namespace calculs {

class Vecteurs : public QObject {
public:
    // Adds its key, beside the driving speed, to the window.
    explicit Vecteurs(app::Form1& form);
    // Drawn again for where the drawing stands now; removed when nothing is asked.
    void suit();
    QAction* vitesses() const { return vitesses_; }
    QAction* accelerations() const { return accelerations_; }
    QAction* centres() const { return centres_; }

private:
    void efface();
    app::Form1& f_;
    QToolButton* bouton_ = nullptr;
    QAction *vitesses_ = nullptr, *accelerations_ = nullptr, *centres_ = nullptr;
    bool dessines_ = false;
};

} // namespace calculs
