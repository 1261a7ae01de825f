// The plots of the results, opened from the tool window's "Courbes" key.
#pragma once

#include <QObject>
#include <QPointer>

#include "fenetre_courbes.h"

class QToolButton;

namespace courbes {

class Courbes : public QObject {
    Q_OBJECT
public:
    explicit Courbes(app::Form1& form);
    ~Courbes() override;

    // Opens the window on the results in memory, or on the results file beside the drawing;
    // false (the user told) when there are none.
    bool ouvre();
    void positionMontree(int k);
    FenetreCourbes* fenetre() const { return fenetre_; }
    QToolButton* bouton() const { return bouton_; }

private:
    app::Form1& f_;
    QToolButton* bouton_;
    QPointer<FenetreCourbes> fenetre_;
};

} // namespace courbes
