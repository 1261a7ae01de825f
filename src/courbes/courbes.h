// The plots of the results, opened from the tool window's "Courbes" key; the window is the
// plot module's, loaded with the first one.
#pragma once

#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace app {
class Form1;
struct Etat;
}

namespace courbes {

class Fenetre;
class MoteurCourbes;

// The plot module's engine, loaded; null with *pourquoi (in French) when it cannot be.
MoteurCourbes* moteurCourbes(QString* pourquoi);

class Courbes : public QObject {
    Q_OBJECT
public:
    explicit Courbes(app::Form1& form);
    ~Courbes() override;

    // Opens the window on the results in memory, or on the results file beside the drawing;
    // false (the user told) when there are none.
    bool ouvre();
    // Opens the window on these series (`choisies`: the keys plotted; none, the first).
    bool montre(const app::Etat& resultats, const QStringList& choisies);
    void positionMontree(int k);
    QWidget* fenetre() const { return fenetre_; }  // the window, once opened
    QToolButton* bouton() const { return bouton_; }

private:
    app::Form1& f_;
    QToolButton* bouton_;
    QPointer<QWidget> fenetre_;
    Fenetre* vue_ = nullptr;  // fenetre_, as the module made it
};

} // namespace courbes
