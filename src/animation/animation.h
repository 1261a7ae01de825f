// Dimension animation in the tool window: the parameter catalogue, the choice of the
// driving dimension, its variation and memory in the drawing, the drive of one position, and
// the player. The window's controls bound to the run model, which holds the variation and
// drives the drawing.
#pragma once

#include "etat.h"
#include "modele.h"

#include <QObject>

#include <functional>
#include <vector>

class QLineEdit;

namespace app {
class Form1;
}

namespace animation {

class ChoixCoteParam;

class Animation : public QObject {
    Q_OBJECT
public:
    // Wires itself into the window's commands and refresh.
    Animation(app::Form1& form, modele::Modele& m);
    ~Animation() override;

    // Parameter dimension catalogue.
    void LitCotesParam();
    bool catalogueCharge() const { return catalogueCharge_; }

    // Driving dimension selection.
    void ouvreChoix();
    ChoixCoteParam* choix() const { return choix_; }
    void choisitDansListe(int index);  // hidden list ListCotpar, entry index from 0
    void choisitFiche(int index);      // catalogue entry from 0: selected, then read back
    // The user's pick of catalogue entry index (the grid or the hidden list): another
    // dimension than the driving one starts from no position and no results.
    void changePilote(int index);
    void SelByanot();
    int InitSwpart();
    void indicateur(modele::Genre genre);  // the unit kind shown and kept

    // Variation and results file.
    // The boxes read into the model, the variation worked out, and shown.
    void MajVariation();
    // The variation as the model holds it shown in the boxes, the controls it enables
    // enabled, and remembered in the drawing.
    void montreVariation();
    void majSiChangee();  // MajVariation; the results dropped when a value changed
    void resultatsSansVariation();  // no driving dimension: the tabs lit by the drawing's own results
    // The whole variation set at once on the model (a test's way, a benchmark's): the results
    // of another variation dropped, and shown as if typed.
    void fixeVariation(const QString& ini, const QString& finOuIncrement, const QString& divisions,
                       modele::Saisie saisie);
    void valideBoite(QLineEdit* boite);
    // The driving speed typed: kept in the state and the drawing's properties, or the box
    // emptied with the reason when it is not a speed of the driving dimension's kind.
    void valideVitesse();
    void modeIncrement();
    void photoValin();
    void photoValfin();
    int CheminFichierCalculs();
    bool ValidFitempo();
    void DelFitempo();

    // Memory in the drawing.
    void RecupParam();
    void effaceMemoire();   // "MC"
    void rappelleMemoire(); // "MR"

    // Drive of one position. False when the host refused the value (the user was told).
    // `montre`: the position's value and number shown in the tool window.
    bool ModifCote(int k, bool montre = true);
    // Position k for a picture of it: driven, the markers and the dimensions' texts following.
    bool amenePourImage(int k);
    // The drawing brought back to a value of the driving dimension that is not one of the
    // table's (metres or radians): the value it had before a run, say.
    bool remetValeur(double systeme);
    int positionAtteinte() const { return m_.entrainement.position(); }  // -1: none of the table's
    // The sheet's box (metres: xmin, ymin, xmax, ymax) covered by what the drawing shows at
    // every position of the variation, the drawing left where it was; empty when there is
    // no variation.
    std::vector<double> boiteMouvement();
    // Frames the drawing window on that box ("Ajuster"); false when there is none.
    bool cadreMecanisme();
    void montreTextes(int k);
    // The drawing moved by the user in its window: the value box, the counter and the
    // slider show where it stands, one of the table's positions or none.
    void suitDessin();
    void montreReel(double valeurFeuille);  // a scaled length's real size beside it

    // Player.
    // A step of a play: drive, slider, notes, frame; `montre`: the position shown in the
    // tool window now (else the slider moves unseen and the texts wait).
    bool pasAPas(int i, bool montre = true);
    void toucheCliquee(const QString& key);
    void montrePosition(bool avant);  // shows the slider's position
    bool enLecture() const { return enLecture_; }
    void arrete();  // a play in progress stops at its next position
    // The command line keeps the drawing's results file until a run replaces it.
    bool conserveResultats = false;

    // Filled by the relations and recording modules.
    std::function<void()> debutSerie;  // a play or a shown position begins
    std::function<void()> EnregImage;
    bool calculPossible = false;  // the calculation run is wired: a complete set enables it

signals:
    void positionEcrite(int k);  // every position the drive wrote

protected:
    bool eventFilter(QObject* o, QEvent* e) override;  // boxes validated when left

private:
    void litBoites();  // the variation's boxes and input mode into the model
    // The results file and the results in memory dropped: they were another variation's.
    void oublieResultats();
    void joue(bool avant);
    void finNormale();
    void finArret();

    app::Form1& f_;
    modele::Modele& m_;
    app::Etat& e_;
    ChoixCoteParam* choix_ = nullptr;
    bool catalogueCharge_ = false;
    bool enLecture_ = false;
    bool enAvant_ = false;  // the play in progress goes forward
    bool montreEcriture_ = false;  // the position driven now shows its value first
    bool suiviPrevu_ = false;  // a slider move waits to be shown
};

} // namespace animation
