// The layer chooser "Choix du calque": a grid of the mode's layers with their description
// and colour; the row under the pointer is highlighted, a click chooses its layer as the
// tracing layer and remembers it in the drawing.
#pragma once

#include <QDialog>

class QTableWidget;

namespace app {
class Form1;
}

namespace tracing {

class Tracage;

class ChoixCalque : public QDialog {
    Q_OBJECT
public:
    ChoixCalque(Tracage& tracage, app::Form1& form);
    void RempliGrilleCalcs();
    void place();                // under the chooser's button of the tool window
    void survole(int ligne);     // the pointer over a data row (from 1; 0: the header)
    void clique();               // a click on the grid
    int nombreLignes() const { return lignes_; }
    int ligneSurlignee() const { return surlignee_; }
    QTableWidget* FG;

protected:
    bool eventFilter(QObject* o, QEvent* ev) override;
    void done(int r) override;

private:
    void InitGrilleCalcs();
    Tracage& t_;
    app::Form1& f_;
    int lignes_ = 0, sousPointeur_ = 0, surlignee_ = 0;
};

} // namespace tracing
