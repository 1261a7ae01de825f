/*
 * A small tool window lists the layers of the current tracing mode; the user picks one by hovering
 * over a row and releasing the mouse. The rows are filled from calquesDuMode. A filter on the
 * grid's viewport turns mouse moves into highlighting (survole) and a release on the highlighted
 * row into a choice (clique). A choice makes the layer current when the active-view option is
 * checked, shows it through Tracage, stores it as the mode's default and closes the window. The
 * tool window is enabled again in done, however the list closes, and the dialog then deletes
 * itself.
 */
#include "choix_calque.h"
#include "form1.h"
#include "habillage.h"
#include "tracage.h"
#include "vues_calques.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>

namespace tracing {

namespace {

constexpr int kColonnes = 8;
// A zero width hides the column, so only Nom, Description and Couleur are shown; the other titles
// stay hidden.
const int kLargeurs[kColonnes] = {0, 0, 1400, 0, 1800, 0, 0, 700};  // twips

} // namespace

ChoixCalque::ChoixCalque(Tracage& tracage, app::Form1& form)
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      t_(tracage), f_(form)
{
    // A window of its own: the tool window is disabled while it is open, and it is not.
    setObjectName("Listcalcs");
    setWindowTitle("Choix du calque");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(f_.font());
    setFixedSize(app::px(4140), app::px(4515) - app::px(315));  // the frame's title bar is the window system's
    FG = new QTableWidget(this);
    FG->setObjectName("FG");
    FG->setGeometry(0, 0, app::px(4095), app::px(4200));
    FG->setMouseTracking(true);
    FG->viewport()->setMouseTracking(true);
    // The viewport receives the mouse events, so the filter sees them before the table does.
    FG->viewport()->installEventFilter(this);
    FG->setSelectionBehavior(QAbstractItemView::SelectRows);
    FG->setSelectionMode(QAbstractItemView::SingleSelection);
    FG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FG->setFocusPolicy(Qt::NoFocus);  // no focus rectangle
    FG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FG->verticalHeader()->hide();
    RempliGrilleCalcs();
}

void ChoixCalque::InitGrilleCalcs()
{
    FG->clear();
    FG->setColumnCount(kColonnes);
    // One row is always there, so the grid is not empty when there are no layers;
    // RempliGrilleCalcs adds rows only after the first.
    FG->setRowCount(1);
    QStringList titres(kColonnes);
    titres[1] = "Ac";
    titres[2] = "Nom";
    titres[3] = "Vu";
    titres[4] = "Description";
    titres[7] = "Couleur";
    FG->setHorizontalHeaderLabels(titres);
    for (int c = 0; c < kColonnes; ++c) {
        FG->setColumnWidth(c, app::px(kLargeurs[c]));
        FG->setColumnHidden(c, kLargeurs[c] == 0);
    }
    FG->horizontalHeader()->setFixedHeight(app::px(240));
}

void ChoixCalque::RempliGrilleCalcs()
{
    InitGrilleCalcs();
    // lignes_ and surlignee_ count rows from 1, with 0 meaning none; both are reset on every fill.
    lignes_ = 0;
    surlignee_ = 0;
    app::Etat& e = f_.etat();
    for (const QString& nom : calquesDuMode(e, t_.prefixeDuMode())) {
        // The first layer uses the row InitGrilleCalcs left; each later layer adds one.
        if (lignes_ > 0) FG->setRowCount(FG->rowCount() + 1);
        const int r = lignes_++;
        FG->setRowHeight(r, app::px(280));
        // When the layer list or the layer is missing, the name is still shown, with an empty
        // description and the colour for 0.
        auto calque = e.swCalques ? e.swCalques->GetLayer(nom) : nullptr;
        FG->setItem(r, 2, new QTableWidgetItem(nom));
        FG->setItem(r, 4, new QTableWidgetItem(calque ? calque->Description() : QString()));
        auto carre = new QTableWidgetItem(QString(QChar(0x25A0)));  // a filled square
        QFont f = carre->font();
        f.setPointSize(16);
        carre->setFont(f);
        carre->setTextAlignment(Qt::AlignCenter);
        carre->setForeground(app::Habillage::couleur(calque ? calque->Color() : 0));
        FG->setItem(r, 7, carre);
    }
    // With no layers, the single empty row still gets the row height.
    if (lignes_ == 0) FG->setRowHeight(0, app::px(280));
}

void ChoixCalque::place()
{
    const QPoint b = f_.BoutGescalc->pos();  // inside its parent, not added to a frame's
    // The window is placed 300 twips below the button, measured from the form's geometry.
    move(f_.geometry().left() + b.x(), f_.geometry().top() + b.y() + app::px(300));
}

void ChoixCalque::survole(int ligne)
{
    sousPointeur_ = ligne;
    // Grid row r is ligne r + 1. Zero, or anything beyond lignes_, is no layer, but sousPointeur_
    // is recorded even then.
    if (ligne <= 0 || ligne > lignes_ || ligne == surlignee_) return;
    FG->setCurrentCell(ligne - 1, 2);
    FG->selectRow(ligne - 1);
    surlignee_ = ligne;
}

void ChoixCalque::clique()
{
    // A choice is made only when the pointer is still on the highlighted row; releasing over an
    // empty area chooses nothing.
    if (surlignee_ == 0 || sousPointeur_ != surlignee_) return;
    const QTableWidgetItem* item = FG->item(surlignee_ - 1, 2);
    const QString nom = item ? item->text() : QString();
    app::Etat& e = f_.etat();
    if (f_.VueActive->isChecked()) rendCourant(e, nom);
    t_.AffichCalc(nom);
    f_.setEnabled(true);
    // The POSI tab stores CALCPOSIDEFAUT and any other tab CALCTRAJDEFAUT. The value is read from
    // Calcnom after AffichCalc.
    ecritPropriete(e, t_.cleOnglet() == "POSI" ? "CALCPOSIDEFAUT" : "CALCTRAJDEFAUT", f_.Calcnom->text());
    close();
}

bool ChoixCalque::eventFilter(QObject* o, QEvent* ev)
{
    if (o == FG->viewport()) {
        if (ev->type() == QEvent::MouseMove) {
            // The grid's own row under the pointer, scrolled or not.
            const int r = FG->rowAt(static_cast<QMouseEvent*>(ev)->position().toPoint().y());
            // rowAt gives -1 below the last row, and that is passed as 0.
            survole(r < 0 ? 0 : r + 1);
            return true;
        }
        // Presses are swallowed so the table's own selection never changes; the choice happens on
        // release.
        if (ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::MouseButtonDblClick) return true;
        if (ev->type() == QEvent::MouseButtonRelease) {
            const int r = FG->rowAt(static_cast<QMouseEvent*>(ev)->position().toPoint().y());
            // The row is also updated at the release point, in case no move came before it.
            survole(r < 0 ? 0 : r + 1);
            clique();
            return true;
        }
    }
    return QDialog::eventFilter(o, ev);
}

void ChoixCalque::done(int r)
{
    // Closed by a choice, its close box or Escape: the tool window is given back.
    f_.setEnabled(true);
    // Closing triggers this as well, so the tool window is enabled again whichever way the list
    // closes.
    QDialog::done(r);
    deleteLater();
}

} // namespace tracing
