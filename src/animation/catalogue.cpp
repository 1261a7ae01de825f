// The parameter dimension catalogue and the choice of the driving dimension.
#include "animation.h"
#include "choix_dialog.h"
#include "commun.h"
#include "form1.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRadioButton>
#include <QCheckBox>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace animation {

namespace {

// True only for these three exact face names; the grid gives names in them 11-point text instead
// of 9.
bool grecque(const QString& police)
{
    return police == "QorFontGrec" || police == "Symbol" || police == "SWgrekc";
}

} // namespace

// The list is emptied first, so a failed connection or a document that is not a drawing leaves it
// empty. While it is refilled, catalogueCharge_ stays false, so choisitDansListe ignores the index
// changes that addItem and setCurrentIndex cause, and the first entry is shown without becoming
// the driving dimension.
void Animation::LitCotesParam()
{
    f_.ListCotpar->clear();
    if (f_.ConnecteSW() != 0 || e_.swDessin->GetType() != host::docDrawing) return;
    catalogueCharge_ = false;
    modele::litCatalogue(e_);
    for (const app::FicheCote& f : e_.CotesParam) f_.ListCotpar->addItem(f.nom);
    if (!e_.CotesParam.empty()) f_.ListCotpar->setCurrentIndex(0);
    catalogueCharge_ = true;
}

void Animation::ouvreChoix()
{
    // With an empty catalogue only the message shows, and the tool window stays enabled.
    if (e_.CotesParam.empty()) {
        f_.services().messages.affiche("Aucune cote paramètre dans le dessin actif.",
                                       app::Icone::Information, "Attention");
        f_.parqueFocus();
        return;
    }
    f_.parqueFocus();
    // The tool window stays disabled until the dialog's clic, close or Escape enables it again.
    // Any earlier dialog is deleted, so the grid is always built from the current catalogue.
    f_.setEnabled(false);
    delete choix_;
    choix_ = new ChoixCoteParam(*this, &f_);
    const QPoint coin = f_.pos() + f_.ChoixCOtpil->pos() + QPoint(0, app::px(300));
    f_.placeDialogue(choix_, coin);
    choix_->show();
}

void Animation::choisitFiche(int index)
{
    // The entry's displayed annotation is selected in the host, and SelByanot then reads that
    // selection back as the chosen dimension. Without an annotation, SelByanot works on whatever
    // the host already has selected.
    if (auto affichee = modele::afficheeDe(e_, index))
        if (auto a = affichee->GetAnnotation()) a->Select3(false, 0);
    SelByanot();
}

void Animation::choisitDansListe(int index)
{
    // Only what the list shows: emptied with its drawing, it picks nothing.
    if (!catalogueCharge_ || index < 0 || index >= f_.ListCotpar->count()) return;
    changePilote(index);
    f_.parqueFocus();
}

void Animation::changePilote(int index)
{
    // Full names before and after tell apart a real change from a refused pick or the same
    // dimension picked again; in those two cases the results are left as they are.
    const QString avant = e_.CotePilote ? e_.CotePilote->FullName() : QString();
    choisitFiche(index);
    if (!e_.CotePilote || e_.CotePilote->FullName() == avant) return;  // refused, or the same one again
    // Another driving dimension: no position of its table shown yet, and the results of
    // the previous one are no more. Picked where there was none (a drawing whose variation
    // was not remembered), the results beside it are judged by the variation typed.
    m_.entrainement.placeA(-1);
    // With no previous driving dimension, only the shown position is reset: the results file stays
    // and the variation is not evaluated again.
    if (avant.isEmpty()) return;
    DelFitempo();
    e_.ResultatsEnMemoire = false;
    MajVariation();
}

int Animation::InitSwpart()
{
    e_.swApp = f_.connexion();
    // -2 when there is no connection; otherwise 0, even when the active document is null.
    if (!e_.swApp) return -2;
    e_.swDessin = e_.swApp->ActiveDoc();
    return 0;
}

void Animation::SelByanot()
{
    auto& messages = f_.services().messages;
    const int status = InitSwpart();
    if (status == -2) {
        messages.affiche("La fenêtre de dessin n'est pas ouverte.", app::Icone::Critique, "Abandon");
        f_.close();
        return;
    }
    if (status < 0) {
        messages.affiche("La fenêtre de dessin n'est pas accessible.", app::Icone::Critique, "Abandon");
        f_.close();
        return;
    }
    // A null document or active view closes the tool window.
    e_.swVue = e_.swDessin ? e_.swDessin->ActiveView() : nullptr;
    if (!e_.swVue) {
        messages.affiche("Aucun dessin ouvert.", app::Icone::Critique, "Erreur critique");
        f_.close();
        return;
    }
    auto selection = e_.swDessin->SelectionManager();
    if (!selection) return;
    // Only the first selected object is looked at, and it must be a dimension.
    if (selection->GetSelectedObjectCount() == 0 || selection->GetSelectedObjectType(1) != host::selDimension) {
        messages.affiche("Aucune cote sélectionnée.", app::Icone::Critique, "Erreur critique");
        return;
    }
    auto D = std::dynamic_pointer_cast<host::Dimension>(selection->GetSelectedObject(1));
    host::Ptr<host::DisplayDimension> affichee;
    auto feuille = e_.swDessin->GetFirstView();
    // Searches the first view's display dimensions for one with the same full name; the last match
    // wins. If the cast gave no dimension, the loop does not run and affichee stays null.
    for (auto d = feuille ? feuille->GetFirstDisplayDimension3() : nullptr; d && D; d = d->GetNext())
        if (auto dim = d->GetDimension(); dim && dim->FullName() == D->FullName()) affichee = d;
    // A refusal leaves every text of the window as it was.
    if (!modele::choisitCote(m_.variation, D, affichee)) {
        messages.affiche("La cote sélectionnée n'est pas une cote paramètre.", app::Icone::Critique, "Attention");
        return;
    }
    auto format = affichee->GetTextFormat();
    const QString police = format ? format->TypeFaceName() : QString();
    f_.Nom->setText(D->FullName());
    QFont font(police);
    font.setPointSize(police == "QorFontGrec" ? 9 : 8);
    f_.Nomcourt->setFont(font);
    f_.Nomcourt->setText(e_.NomCourtPilote);
    // The tooltip carries the full name as plain text, since the short name may be in a symbol
    // font.
    f_.Nomcourt->setToolTip(app::textePlat(f_.Nom->text()));
    f_.ValSel->setText(app::texteNombre(D->Value()));
    indicateur(m_.variation.genre);
    f_.LecSeule->setChecked(D->ReadOnly());
    f_.Pilotee->setChecked(D->DrivenState() == host::stateDriven);
    montreVariation();
    f_.PhotoValin->setEnabled(true);
    f_.PhotoValfin->setEnabled(true);
}

void Animation::indicateur(modele::Genre genre)
{
    m_.variation.genre = genre;
    QRadioButton* options[] = {f_.Option1, f_.Option2, f_.Option3};
    // The genre's value must be 1 to 3: value 2 gives index 1, so Option2 is checked and every
    // unit label reads "(mm)".
    const int i = int(genre) - 1;
    options[i]->setChecked(true);
    static const char* legendes[] = {"( ° )", "(mm)", ""};
    for (QLabel* u : f_.Unite) u->setText(legendes[i]);
    // The real-size line is shown again for the new genre, from the driving value, or from 0 when
    // there is none.
    montreReel(e_.CotePilote ? e_.CotePilote->Value() : 0);
}

// --- the dialog -----------------------------------------------------------------------

ChoixCoteParam::ChoixCoteParam(Animation& animation, QWidget* form) : QDialog(nullptr), a_(animation), form_(form)
{
    setObjectName("ChoixCoteParam");
    setWindowTitle("Choix cote paramètre");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    // Closing only hides the dialog; ouvreChoix deletes it before building the next one.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(std::max(app::px(3255), app::largeurPourTitre(windowTitle())), app::px(1935));
    FG = new QTableWidget(this);
    FG->setObjectName("FG");
    FG->setGeometry(rect());
    FG->horizontalHeader()->hide();
    FG->verticalHeader()->hide();
    FG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FG->setFocusPolicy(Qt::NoFocus);
    FG->setSelectionMode(QAbstractItemView::SingleSelection);
    FG->setSelectionBehavior(QAbstractItemView::SelectRows);
    FG->setMouseTracking(true);
    FG->viewport()->setMouseTracking(true);
    // Mouse events on the cells reach eventFilter, which does the picking in place of the table's
    // own selection.
    FG->viewport()->installEventFilter(this);
    const auto& cotes = static_cast<app::Form1*>(form)->etat().CotesParam;
    // Row 0 is the header, and row r shows catalogue entry r-1.
    FG->setRowCount(int(cotes.size()) + 1);
    FG->setColumnCount(2);
    FG->setColumnWidth(0, app::px(800));
    FG->setColumnWidth(1, app::px(2300));
    FG->horizontalHeader()->setStretchLastSection(true);  // the description takes a wider dialog
    FG->setRowHeight(0, app::px(240));
    FG->setItem(0, 0, new QTableWidgetItem("Nom"));
    FG->setItem(0, 1, new QTableWidgetItem("Description"));
    // The header cells are only enabled, not selectable, so a click can never pick them.
    for (int c = 0; c < 2; ++c) FG->item(0, c)->setFlags(Qt::ItemIsEnabled), FG->item(0, c)->setBackground(palette().button());
    for (size_t i = 0; i < cotes.size(); ++i) {
        const int r = int(i) + 1;
        FG->setRowHeight(r, app::px(285));
        auto nom = new QTableWidgetItem(cotes[i].nom);
        QFont f(cotes[i].police);
        f.setPointSize(grecque(cotes[i].police) ? 11 : 9);
        nom->setFont(f);
        FG->setItem(r, 0, nom);
        FG->setItem(r, 1, new QTableWidgetItem(cotes[i].description));
    }
    // surlignee_ stays 0 here, so a click picks a row only after the pointer has moved onto it.
    if (!cotes.empty()) FG->selectRow(1);
}

void ChoixCoteParam::pointeur(int y)
{
    // Twips become pixels at the screen's scale and are rounded before rowAt is asked.
    surLigne(FG->rowAt(int(std::lround(y * app::echelleEcran() / app::kTwips))));
}

void ChoixCoteParam::surLigne(int r)
{
    // The row the grid shows under the pointer, its header row 0, -1 below the last: the
    // rows are laid out at the screen's scale, each rounded to whole pixels.
    sousPointeur_ = r;
    const int n = FG->rowCount() - 1;
    // The header, -1, and the row already highlighted leave the selection alone.
    if (r >= 1 && r <= n && r != surlignee_) {
        FG->setCurrentCell(r, 0);
        FG->selectRow(r);
        surlignee_ = r;
    }
}

void ChoixCoteParam::clic()
{
    const int r = sousPointeur_;
    // A click counts only on the highlighted row, and only if the pointer is still over it.
    if (r != surlignee_ || r < 1 || r > FG->rowCount() - 1) return;
    auto& e = static_cast<app::Form1*>(form_)->etat();
    // The host may have switched drawings while the grid was open: the catalogue it was
    // filled from is gone.
    if (r > int(e.CotesParam.size()) || e.CotesParam[r - 1].nom != FG->item(r, 0)->text()) {
        form_->setEnabled(true);
        hide();
        return;
    }
    // changePilote runs before the window is enabled again, so the window cannot be used while it
    // works.
    a_.changePilote(r - 1);
    form_->setEnabled(true);
    hide();
}

bool ChoixCoteParam::eventFilter(QObject*, QEvent* e)
{
    if (e->type() == QEvent::MouseMove) {
        // Moves go on to the table after the highlight follows the pointer.
        surLigne(FG->rowAt(int(static_cast<QMouseEvent*>(e)->position().y())));
    } else if (e->type() == QEvent::MouseButtonRelease) {
        clic();
        return true;
    } else if (e->type() == QEvent::MouseButtonPress) {
        // Presses are swallowed, so the table never moves its own selection; the release alone
        // picks.
        return true;
    }
    return false;
}

void ChoixCoteParam::closeEvent(QCloseEvent* e)
{
    // Closing by the title bar skips clic, so the tool window is enabled here.
    form_->setEnabled(true);
    QDialog::closeEvent(e);
}

void ChoixCoteParam::reject()
{
    form_->setEnabled(true);  // Escape
    QDialog::reject();
}

} // namespace animation
