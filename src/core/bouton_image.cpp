/*
 * A label that shows one of two icons, keyed by its prefix plus "ON" or "OFF", and hands each
 * press, move and release to the tool window, with move positions turned from pixels into twips.
 * montre records the key and draws it only while the label is visible; showEvent draws the
 * recorded key on first show.
 */
#include "bouton_image.h"
#include "form1.h"
#include "icones.h"

#include <QIcon>
#include <QMouseEvent>

namespace app {

BoutonImage::BoutonImage(Form1* form, QString prefixe, QWidget* parent)
    : QLabel(parent), form_(form), prefixe_(std::move(prefixe))
{
    // Object name from the prefix, for example "QUIT" gives "BoutQuit".
    setObjectName("Bout" + prefixe_.left(1) + prefixe_.mid(1).toLower());
    setAlignment(Qt::AlignCenter);
    montre(false);
}

void BoutonImage::montre(bool enfonce)
{
    image_ = prefixe_ + (enfonce ? "ON" : "OFF");
    // Drawn when it can be seen: a window never shown draws none.
    if (isVisible()) setPixmap(icone(image_).pixmap(28, 28));
    else setPixmap({});
}

void BoutonImage::showEvent(QShowEvent* e)
{
    // An empty picture here means montre ran while hidden, so the recorded key is drawn now.
    if (pixmap().isNull()) setPixmap(icone(image_).pixmap(28, 28));
    QLabel::showEvent(e);
}

void BoutonImage::mousePressEvent(QMouseEvent*) { form_->boutonImagePresse(this); }

void BoutonImage::mouseMoveEvent(QMouseEvent* e)
{
    form_->boutonImageBouge(this, QPoint(twips(e->position().x()), twips(e->position().y())));
}

void BoutonImage::mouseReleaseEvent(QMouseEvent*) { form_->boutonImageRelache(this); }

} // namespace app
