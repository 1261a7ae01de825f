/*
 * Recolours the window and button roles of a set of widgets with one host colour. Each widget's
 * own palette and fill flag are saved first, so that retire can put them back.
 */
#include "habillage.h"

#include <QWidget>

namespace app {

void Habillage::installe(const std::vector<QWidget*>& widgets, int rgb)
{
    // Calling it again while installed does nothing, so the saved originals are never replaced by
    // palettes that are already recoloured. An empty list saves nothing and so leaves it
    // uninstalled.
    if (installe()) return;
    const QColor c = couleur(rgb);
    for (QWidget* w : widgets) {
        anciens_.push_back({w, w->palette(), w->autoFillBackground()});
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Button, c);
        w->setPalette(p);
        // Without auto-fill, a widget would not paint the Window colour behind itself.
        w->setAutoFillBackground(true);
        w->update();
    }
}

void Habillage::retire()
{
    for (const auto& a : anciens_) {
        a.widget->setPalette(a.palette);
        a.widget->setAutoFillBackground(a.autoFill);
    }
    anciens_.clear();
}

} // namespace app
