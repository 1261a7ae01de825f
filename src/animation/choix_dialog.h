// The dialog "Choix cote paramètre": a grid of the parameter dimensions, a row picked by
// moving onto it and clicking.
#pragma once

#include <QDialog>

class QTableWidget;

namespace animation {

class Animation;

class ChoixCoteParam : public QDialog {
    Q_OBJECT
public:
    ChoixCoteParam(Animation& animation, QWidget* form);
    QTableWidget* FG;
    int ligneSurlignee() const { return surlignee_; }
    int ligneSousPointeur() const { return sousPointeur_; }
    // The pointer at y twips from the grid's top; a click where it is.
    void pointeur(int yTwips);
    void clic();
    void surLigne(int r);  // the pointer over row r of the grid (-1: none)
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    Animation& a_;
    QWidget* form_;
    int surlignee_ = 0, sousPointeur_ = 0;
};

} // namespace animation
