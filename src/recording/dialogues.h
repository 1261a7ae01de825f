// The recording's two dialogs: the capture size dialog, when the "Camera" key is pressed,
// and the film dialog, when it is released.
#pragma once

#include "film.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace app {
class Form1;
}

namespace recording {

// Wide enough for its title in a window manager's title bar (a bold title, the close
// button and the margins): no title elided.
void elargitPourTitre(QDialog& d);

class InitCamera : public QDialog {
    Q_OBJECT
public:
    explicit InitCamera(app::Form1& form);

    QGroupBox* Frame1;
    QLabel *Label1, *Label6, *Label2;
    QLineEdit *Lfen, *Hfen, *Lsol, *Hsol;
    QComboBox* Combo1;
    QComboBox* Cadrage;  // the mechanism over its motion, the whole sheet, or the window as it is
    QPushButton *Annuler, *Enregistrer;

    void enregistre();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ferme(bool enregistre);
    app::Form1& f_;
    bool fini_ = false;
};

class EnregCamera : public QDialog {
    Q_OBJECT
public:
    explicit EnregCamera(app::Form1& form);

    QLabel *Label1, *Label2, *Label3, *LabelFormat;
    QLineEdit *Nomavi, *RepAvi, *txtFPS, *Nbimg, *ChemFichAvi;
    QToolButton* Modif;
    QComboBox* Format;  // the four compressions, then MP4 (H.264) and animated GIF
    QRadioButton* OpCompr[4];
    QLabel* Iml;
    QProgressBar* Progression;
    QPushButton *Annuler, *Enregistrer;

    // Choice 3 asks which encoder; the answer is its name, empty when cancelled.
    std::function<QString(const QList<QPair<QString, QString>>&)> choisitCodec;

    void propose();      // the film named after the drawing, the frame count
    void choisitFichier();  // "Modif"
    bool enregistre();   // writes the film, the dialog staying for another; true when done
    FormatFilm format() const;
    int ips();  // the frame rate, "24" put back when out of 1 to 30

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool admet(ParametresFilm& p);  // the format's constraints met, or a cut size accepted
    void metExtension();
    void ferme();
    void termine();  // recording off, the tool window back
    app::Form1& f_;
    bool fini_ = false, enCours_ = false, annule_ = false;
};

} // namespace recording
