// The view sizing dialog "Dimensionnement fenêtre": the drawing window's graphics area and
// tree pane measured in pixels, and the window resized so that the graphics area gets the
// size asked for, with the tree pane at its width, hidden or restored.
#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace app {
class Form1;
}

namespace sizing {

class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(app::Form1& form);

    QLabel *Label1, *Label6, *Label5, *Label3, *Label4;
    QLineEdit *ZgL, *ZgH, *ZaL, *ViewName, *FsT, *FsG, *FsL, *FsH;
    QComboBox* Combo1;
    QToolBar* Toolbar1;
    QAction *Swout, *Det, *Vue;
    QToolButton *ZaGrand, *Zazero;
    QPushButton* Command1;
    QGroupBox* Frame1;
    QRadioButton* Opwin[4];  // 1 "Normale", 2 "Réduite", 3 "Maxi"; 0 outside the visible area

    // 0 measured; -1 no drawing window; -2 no drawing open (the user was told).
    int MesureFenetre();
    void choisitTaille(int ligne);  // a row of Combo1
    void valideLargeur();           // ZgL left
    void valideHauteur();           // ZgH left
    void valideArbre();             // ZaL left
    void cacheArbre();              // Zazero
    void montreArbre();             // ZaGrand
    int margeL() const { return margeL_; }
    int margeH() const { return margeH_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool metLargeur();  // the graphics area at ZgL, the tree at ZaL
    bool metHauteur();
    void memeDocument();  // measured again when another drawing became active
    app::Form1& f_;
    int margeL_ = 0, margeH_ = 0, largArbre_ = 0;
};

} // namespace sizing

#include <QPointer>

namespace sizing {

// The "Modifen" key of the tool window opens the dialog.
class Dimensionnement : public QObject {
    Q_OBJECT
public:
    explicit Dimensionnement(app::Form1& form);
    ~Dimensionnement() override;
    Form2* ouvre();
    Form2* dialogue() const { return dialogue_; }

private:
    app::Form1& f_;
    QPointer<Form2> dialogue_;
};

} // namespace sizing
