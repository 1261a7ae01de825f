// The tool window's two tracing modes: the tab strip's modes, the layer frame, the view
// check boxes, the point list and the style buttons, the Trace button, the layer tools and
// the layer chooser. Works on the window's controls and the program-wide state.
#pragma once

#include "choix_calque.h"
#include "etat.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>

namespace app {
class Form1;
}

namespace tracing {

// Pictures of the layer frame's panels: "STYLE1".."STYLE7", "EPAIS1".."EPAIS8".
QPixmap imageLigne(const QString& cle, QSize taille = QSize(36, 14));
// The picture of a trajectory style's button (0 points ... 4 closed spline).
QPixmap imageStyle(int style, QSize taille = QSize(18, 16));

class Tracage : public QObject {
    Q_OBJECT
public:
    // Wires itself into the window's tab strip and tracing controls.
    explicit Tracage(app::Form1& form);
    ~Tracage() override;

    // Modes.
    void entreMode();              // the tab strip's click: enters the selected tab's mode
    void EtatCalquesVues();        // positions layer at entry
    void AffichCalc(const QString& nom);
    void EtatBoutonsVues();        // view check boxes read from the drawing
    host::Ptr<host::View> ActiveVueCour();
    QString cleOnglet() const;     // "ANIME", "POSI", "TRAJ" of the selected tab
    QString vueDuMode() const;     // "Trajectoires" in trajectories mode, else "Positions"
    QString prefixeDuMode() const; // "Traject_" in trajectories mode, else "Position_"
    int modeCourant() const { return modeCour_; }
    bool majVuesEnCours() const { return majVuesEnCours_; }
    void retourAnimation();        // back to the animation tab (another drawing, none)

    // Trajectories and positions.
    void InitListpoints();
    void choisitPoint();           // the point list's click
    void Trace_click();
    void TraceTraj();
    void TracePosi();
    int style() const;             // the selected Optraj button

    // Layer tools.
    void vueActiveClic();
    void vueCacheeClic();
    void calqueCacheClic();
    void effaceCalque();
    void figeCalque();

    // Layer chooser.
    void ouvreChoix();
    ChoixCalque* choix() const { return choix_; }

private:
    void montreControles(const QString& mode);
    host::Ptr<host::Sketch> esquisseVue();  // the mode view activated, its sketch

    app::Form1& f_;
    app::Etat& e_;
    int modeCour_ = 0;             // 1 animation, 2 positions; 0 before any
    bool majVuesEnCours_ = false;
    QPointer<ChoixCalque> choix_;
};

} // namespace tracing
