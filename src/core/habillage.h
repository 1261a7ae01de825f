// The tool window takes the host's background colour: the window, the band behind the
// tabs, the slider and the player toolbar. Installed once, removed when the window closes,
// and everything put back as it was.
#pragma once

#include <QColor>
#include <QPalette>

#include <vector>

class QWidget;

namespace app {

class Habillage {
public:
    // rgb: R + 256 G + 65536 B.
    void installe(const std::vector<QWidget*>& widgets, int rgb);
    void retire();
    bool installe() const { return !anciens_.empty(); }
    static QColor couleur(int rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }

private:
    struct Ancien {
        QWidget* widget;
        QPalette palette;
        bool autoFill;
    };
    std::vector<Ancien> anciens_;
};

} // namespace app
