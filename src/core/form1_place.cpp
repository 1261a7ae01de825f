// Where the tool window stands: beside the drawing window, or where the user last left it,
// always on a screen and never over the drawing window's menu.
#include "form1.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>

namespace app {

namespace {

QSettings reglages() { return QSettings("animacalc", "animacalc"); }
const char* const kCle = "fenetreOutils/position";

// The screen area that holds most of r, or the primary one.
QRect ecranDe(const QRect& r)
{
    QRect meilleur;
    int aire = -1;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect commun = s->availableGeometry().intersected(r);
        if (commun.width() * commun.height() > aire) aire = commun.width() * commun.height(), meilleur = s->availableGeometry();
    }
    if (aire <= 0 && QGuiApplication::primaryScreen()) meilleur = QGuiApplication::primaryScreen()->availableGeometry();
    return meilleur;
}

// r moved as little as possible to lie on that area (its top-left corner first).
QPoint surEcran(QRect r, const QRect& ecran)
{
    if (ecran.isEmpty()) return r.topLeft();
    if (r.right() > ecran.right()) r.moveRight(ecran.right());
    if (r.bottom() > ecran.bottom()) r.moveBottom(ecran.bottom());
    if (r.left() < ecran.left()) r.moveLeft(ecran.left());
    if (r.top() < ecran.top()) r.moveTop(ecran.top());
    return r.topLeft();
}

// The drawing window's moves and resizes (a window manager places it after it is shown):
// the tool window placed again when it would then cover the menu.
class SuitDessin : public QObject {
public:
    SuitDessin(Form1& f, std::function<void()> replace) : QObject(&f), replace_(std::move(replace)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto t = e->type();
        if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::WindowStateChange)
            QTimer::singleShot(0, this, replace_);
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> replace_;
};

} // namespace

void Form1::PlaceFenetre(QWidget* fenetre)
{
    QWidget* arbre = e_.swDessin ? e_.swDessin->GetFeatureMgrViewHWnd() : nullptr;
    QWidget* dessin = arbre ? arbre->window() : fenetreDessin.data();
    if (!dessin) return;
    if (fenetre == this && dessinSuivi_ != dessin) {
        if (!suitDessin_) suitDessin_ = new SuitDessin(*this, [this] { PlaceFenetre(this); });
        if (dessinSuivi_) dessinSuivi_->removeEventFilter(suitDessin_);
        dessin->installEventFilter(suitDessin_);
        dessinSuivi_ = dessin;
    }
    QRect menu;
    if (auto* principale = qobject_cast<QMainWindow*>(dessin); principale && principale->menuWidget())
        menu = QRect(principale->menuWidget()->mapToGlobal(QPoint(0, 0)), principale->menuWidget()->size());
    const QSize taille = fenetre->frameGeometry().size().expandedTo(fenetre->size());
    // Placed once, the window stays where the user leaves it, unless it covers the menu.
    if (fenetre == this && place_ && !frameGeometry().intersects(menu)) return;
    QPoint coin;
    const QPoint retenu = fenetre == this ? reglages().value(kCle).toPoint() : QPoint();
    const QRect cadre = dessin->frameGeometry();
    const QRect ecran = ecranDe(cadre);
    if (fenetre == this && !place_ && reglages().contains(kCle) && !QRect(retenu, taille).intersects(menu)) {
        coin = retenu;  // where the user left it last time
    } else if (cadre.right() + 1 + taille.width() <= ecran.right() + 1) {
        coin = QPoint(cadre.right() + 1, cadre.top());  // beside, on the right
    } else if (cadre.left() - taille.width() >= ecran.left()) {
        coin = QPoint(cadre.left() - taille.width(), cadre.top());  // beside, on the left
    } else {
        // No room beside: over the graphics area's right-hand side, below the menu and the
        // tool bar, leaving the tree pane on the left free.
        QWidget* dessous = arbre;  // what stands below the menu and the tool bars
        if (auto* principale = qobject_cast<QMainWindow*>(dessin); !dessous && principale)
            dessous = principale->centralWidget();
        const QPoint haut = (dessous ? dessous : dessin)->mapToGlobal(QPoint(0, 0));
        coin = QPoint(cadre.right() - taille.width(), std::max(haut.y(), menu.bottom() + 1));
    }
    coin = surEcran(QRect(coin, taille), ecranDe(QRect(coin, taille)));
    placeEnCours_ = true;
    fenetre->move(coin);
    placeEnCours_ = false;
    if (fenetre == this) place_ = true;
}

void Form1::placeDialogue(QWidget* dialogue, QPoint coin)
{
    // Not shown yet, the dialog takes the size it asks for; its frame, the one this
    // window has.
    dialogue->ensurePolished();
    const QSize taille = dialogue->testAttribute(Qt::WA_Resized) ? dialogue->size() : dialogue->sizeHint();
    const QSize cadre = taille + (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    dialogue->move(surEcran(QRect(coin, cadre), ecranDe(QRect(coin, cadre))));
}

void Form1::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (!placeEnCours_ && place_ && isVisible()) reglages().setValue(kCle, pos());
}

} // namespace app
