// What every dialog of the tool window shares: a named, floating tool window above the
// others, gone when closed, and controls found by the names the commands use.
#pragma once

#include <QDialog>
#include <QString>

namespace app {

// The standard frame sizes: the capture size dialog and the view sizing dialog list them.
struct TailleImage {
    int largeur, hauteur;
};
inline constexpr TailleImage TailleStd[24] = {
    {80, 90},   {96, 72},   {120, 90},  {160, 120}, {176, 120}, {176, 144}, {192, 144}, {240, 180},
    {320, 200}, {320, 240}, {352, 240}, {352, 288}, {352, 480}, {352, 576}, {384, 288}, {640, 480},
    {640, 576}, {704, 480}, {704, 576}, {720, 480}, {720, 486}, {720, 576}, {768, 576}, {800, 600}};

inline void prepareDialogue(QDialog& d, const char* nom, const QString& titre)
{
    d.setObjectName(nom);
    d.setWindowTitle(titre);
    d.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d.setAttribute(Qt::WA_DeleteOnClose);
}

template <class W> W* nomme(W* w, const char* nom)
{
    w->setObjectName(nom);
    return w;
}

} // namespace app
